// SPDX-License-Identifier: GPL-3.0-or-later
// A Host that plays on another Host (the terminal) and writes the session in
// the script format, so that `korvanth --script` replays it exactly.
//
// To make the replay exact it gives the game its keys the way a script does
// (KeyMayGo in platform/script.h): one at a time, only when the game waits
// for the player with an empty key buffer; and it keeps the time the game sees on the same steps as the
// headless clock: time moves only while the game sleeps, and never past the
// moment the game asked to wake. Each key is written with the moment it was
// given ("at T"), which the headless clock reaches exactly.
#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "core/console/host.h"
#include "platform/script.h"

namespace korvanth {

class RecordingHost : public Host {
public:
    RecordingHost(Host& inner, std::ostream& out);
    ~RecordingHost() override;

    void present(const Screen& screen) override { inner_.present(screen); }
    void placeCaret(const Caret& caret) override { inner_.placeCaret(caret); }
    void pollInput(std::vector<Key>& keys, bool idle) override;
    double now() override { return clock_; }
    void sleepUntil(double t) override;
    Audio& audio() override { return inner_.audio(); }
    bool audioAvailable() override { return inner_.audioAvailable(); }
    bool runProgram(const std::string& path, const std::vector<std::string>& args) override {
        return inner_.runProgram(path, args);
    }
    void linger(const Screen& screen, double seconds) override { inner_.linger(screen, seconds); }
    void finish(const Screen& screen) override;

private:
    void gather();

    Host& inner_;
    ScriptWriter script_;
    std::deque<Key> held_;
    std::vector<Key> incoming_;
    double clock_ = 0;          // the time the game sees
    double lastInner_ = 0;      // the inner clock when clock_ last moved
    double lastRelease_ = 0;    // when the last key was given
    bool idleWithout_ = false;  // an idle moment passed with no key since then
    double lastIdle_ = 0;       // ... and this was the latest
    bool lastPollIdle_ = false;
};

}  // namespace korvanth
