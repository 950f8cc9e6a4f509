// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless_host.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <sstream>

#include "core/console/screen.h"

namespace korvanth {

// Runs the game from a list of script steps and records its sounds and pauses instead of
// performing them. Input polling consumes the steps in order, and the host quits with HostQuit
// when they run out. The audio is built on the host's clock, so tones carry the script's time. A
// tone starts when the queue ends or now, whichever is later: two half-second tones asked for at
// 2.0 start at 2.0 and 2.5.
void HeadlessAudio::playTone(double hz, double seconds) {
    double start = std::max(queueEnd_, clock_);
    tones.push_back({start, hz, seconds});
    queueEnd_ = start + seconds;
}

void HeadlessAudio::stopAll() {
    // Pulling the end of the queue back to now lets the next tone start at once.
    queueEnd_ = clock_;
    tones.push_back({clock_, 0, 0});  // the stop, recorded as a zero-length rest
}

HeadlessHost::HeadlessHost(std::vector<ScriptStep> steps, std::ostream& out)
    : steps_(std::move(steps)), out_(out), audio_(clock_.clock()) {}

void HeadlessHost::PrintScreen(const Screen& screen, std::ostream& out) {
    out << "@screen\n";
    for (int r = 1; r <= kRows; ++r) out << screen.rowText(r) << '\n';
}

void HeadlessHost::pollInput(std::vector<Key>& keys, bool idle) {
    clock_.poll(keys, idle, [&] {
        for (;;) {
            if (next_ >= steps_.size()) throw HostQuit{0};
            // Chronicle and Screen steps only write output and are used up within this loop; other
            // kinds go back to the clock.
            const ScriptStep& step = steps_[next_++];
            if (step.kind == ScriptStep::Chronicle) {
                out_ << (chronicleText_ ? chronicleText_() : std::string("@chronicle\n@end\n"));
                continue;
            }
            if (step.kind != ScriptStep::Screen) return step;
            if (screen_) PrintScreen(*screen_, out_);
        }
    });
}

void HeadlessHost::sleepUntil(double t) {
    t = clock_.wake(t);
    if (std::isinf(t)) throw HostQuit{0};  // nothing left that could wake the game
    clock_.advance(t);
}

void HeadlessHost::linger(const Screen& screen, double seconds) {
    Linger l{clock_.now(), seconds, {}};
    for (int r = 1; r <= kRows; ++r) l.rows.push_back(screen.rowText(r));
    lingers.push_back(std::move(l));
}

void HeadlessHost::finish(const Screen& screen) {
    PrintScreen(screen, out_);
    out_.flush();
}

}  // namespace korvanth
