// SPDX-License-Identifier: GPL-3.0-or-later
// The Host for a browser page (WebAssembly). The page's script does the
// drawing, the keyboard, the clock and Web Audio; this side hands it frames
// and tones and sleeps by giving control back to the browser.
#pragma once

#include "core/console/host.h"
#include "platform/screen_news.h"
#include "platform/web_frame.h"

namespace korvanth {

class WebAudio final : public Audio {
public:
    void playTone(double hz, double seconds) override;
    void stopAll() override;
    void bell() override;
};

class WebHost final : public Host {
public:
    void present(const Screen& screen) override;
    void placeCaret(const Caret& caret) override { caret_ = caret; }
    void pollInput(std::vector<Key>& keys, bool idle) override;
    // Stands still while the page is hidden, as the terminal's clock does
    // while the game cannot be seen.
    double now() override;
    // Yields to the browser until `t`, a key or the page's return from the
    // background; the game's state stays on the WebAssembly stack meanwhile.
    // A browser's timers run late (4 ms at the least when repeated), so the
    // page keeps each wait to its due time: a wait that fell due while the
    // last timer ran late ends at once, as the clock's ticks catch up.
    // A wait also wakes when news gathered for a screen reader falls due.
    void sleepUntil(double t) override;
    // The page draws a date that only ticks on in place twice a second, on
    // its beat, so a wait for ticks sleeps on until just before the beat:
    // an idle menu wakes twice a second rather than with every unit of the
    // date, and the date drawn is the same.
    double tickWake(double t) override;
    Audio& audio() override { return audio_; }
    bool audioAvailable() override;
    void finish(const Screen& screen) override;

private:
    // Hands the page's live region what is due to be announced.
    void announce(double now);

    WebFrame frame_;
    Caret caret_;
    WebAudio audio_;
    // What a screen reader is told, by the same rules as the line mode.
    ScreenNews news_;
    Announcements announcements_;
};

}  // namespace korvanth
