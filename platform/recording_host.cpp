// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recording_host.h"

#include <algorithm>
#include <cmath>

namespace korvanth {

RecordingHost::RecordingHost(Host& inner, std::ostream& out)
    : inner_(inner), script_([&out](const std::string& line) {
          out << line << '\n';
          out.flush();
      }) {
    lastInner_ = inner_.now();
}

RecordingHost::~RecordingHost() { script_.flush(); }

void RecordingHost::gather() {
    incoming_.clear();
    inner_.pollInput(incoming_, false);
    for (Key k : incoming_) held_.push_back(k);
}

void RecordingHost::pollInput(std::vector<Key>& keys, bool idle) {
    gather();
    lastPollIdle_ = idle;
    if (!KeyMayGo(idle)) return;
    // A replay gives a key at the first idle moment at or after its time. So
    // a key that came in after an idle moment of this same time waits for the
    // clock to move on: given now, the replay would give it one moment early.
    if (held_.empty() || (idleWithout_ && clock_ <= lastIdle_)) {
        idleWithout_ = true;
        lastIdle_ = clock_;
        return;
    }
    Key k = held_.front();
    held_.pop_front();
    if (clock_ > lastRelease_) script_.at(clock_);
    script_.key(k);
    lastRelease_ = clock_;
    idleWithout_ = false;
    keys.push_back(k);
}

void RecordingHost::sleepUntil(double t) {
    // The game waits for the player and a key is held back only until the
    // clock moves: move it by the least step there is and let the key go.
    if (lastPollIdle_ && !held_.empty()) {
        clock_ = std::min(t, std::nextafter(clock_, INFINITY));
        return;
    }
    double span = t - clock_;
    if (span > 0) inner_.sleepUntil(std::isinf(t) ? t : inner_.now() + span);
    double inner = inner_.now();
    double passed = std::max(0.0, inner - lastInner_);
    lastInner_ = inner;
    gather();
    // Time never runs past the moment asked for; a slow machine only makes
    // the game's time lag behind the wall clock, exactly as a replay would.
    clock_ = std::min(t, clock_ + passed);
}

void RecordingHost::finish(const Screen& screen) {
    script_.flush();
    inner_.finish(screen);
}

}  // namespace korvanth
