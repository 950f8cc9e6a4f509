// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_host.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Implemented by web/korvanth_library.js, which hands each call to the page.
extern "C" {
void korvanth_present(const std::uint8_t* cells, int width, int cursorRow, int cursorCol, int cursorVisible,
                      const char* text);
int korvanth_take_key();
int korvanth_keys_waiting();
double korvanth_now();
// Nonzero when `t` is already due by the page's clock, which then reads at
// least `t`: a pause that fell due while the last timer ran late.
int korvanth_grant(double t);
// When a wait for the clock's ticks alone until `t` ends instead: just before
// the page next draws a ticking date, on its beat.
double korvanth_tick_wake(double t);
// Asynchronous: the WebAssembly stack is unwound while the browser runs.
void korvanth_wait_until(double t);
void korvanth_tone(double hz, double seconds);
void korvanth_stop_all();
void korvanth_bell();
int korvanth_audio_available();
void korvanth_finished();
// One announcement for the page's live region (lines parted by line ends).
void korvanth_announce(const char* text);
}

namespace korvanth {

void WebAudio::playTone(double hz, double seconds) { korvanth_tone(hz, seconds); }
void WebAudio::stopAll() { korvanth_stop_all(); }
void WebAudio::bell() { korvanth_bell(); }

void WebHost::present(const Screen& screen) {
    PackFrame(screen, caret_, frame_);
    korvanth_present(frame_.cells.data(), frame_.width, frame_.cursorRow, frame_.cursorCol,
                     frame_.cursorVisible ? 1 : 0, frame_.text.c_str());
    const double now = korvanth_now();
    announcements_.add(news_.look(screen, caret_, now));
    announce(now);
}

void WebHost::announce(double now) {
    if (news_.nextDue() <= now) announcements_.add(news_.due(now));
    const std::string text = announcements_.take(now);
    if (!text.empty()) korvanth_announce(text.c_str());
}

void WebHost::pollInput(std::vector<Key>& keys, bool /*idle*/) {
    for (int k = korvanth_take_key(); k >= 0; k = korvanth_take_key()) keys.push_back(k);
}

double WebHost::now() { return korvanth_now(); }

void WebHost::sleepUntil(double t) {
    for (;;) {
        const double now = korvanth_now();
        announce(now);
        if (!(t > now)) return;  // NaN too
        if (korvanth_keys_waiting()) return;
        if (korvanth_grant(t)) return;
        // News gathered falls due before the game's wait ends: wake for it,
        // then wait on.
        const double due = std::min(news_.nextDue(), announcements_.nextDue());
        if (due < t) {
            korvanth_wait_until(std::max(due, now));
            continue;
        }
        // A negative deadline stands for none: only a key ends the wait.
        korvanth_wait_until(std::isfinite(t) ? t : -1.0);
        return;
    }
}

double WebHost::tickWake(double t) { return std::isfinite(t) ? std::max(t, korvanth_tick_wake(t)) : t; }

bool WebHost::audioAvailable() { return korvanth_audio_available() != 0; }

void WebHost::finish(const Screen& screen) {
    // The game is over: no prompt waits, so no cursor shows under the ballad.
    caret_.visible = false;
    present(screen);
    // Nothing more will wake the page: everything left is said now.
    announcements_.add(news_.last(screen));
    const std::string text = announcements_.take(std::numeric_limits<double>::infinity());
    if (!text.empty()) korvanth_announce(text.c_str());
    korvanth_finished();
}

}  // namespace korvanth
