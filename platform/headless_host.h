// SPDX-License-Identifier: GPL-3.0-or-later
// The headless Host: virtual time, keys from a script (platform/script.h,
// whose clock and key rule it plays by), screens printed as text. A scripted
// game runs as fast as the CPU allows and is exactly reproducible for a seed
// and a script.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/console/host.h"
#include "platform/script.h"

namespace korvanth {

struct ToneRecord {
    double start, hz, seconds;
};

class HeadlessAudio : public Audio {
public:
    explicit HeadlessAudio(const double& clock) : clock_(clock) {}
    void playTone(double hz, double seconds) override;
    void stopAll() override;
    void bell() override { bells.push_back(clock_); }
    std::vector<ToneRecord> tones;  // every tone and rest, with its start
    std::vector<double> bells;

private:
    const double& clock_;
    double queueEnd_ = 0;
};

class HeadlessHost : public Host {
public:
    HeadlessHost(std::vector<ScriptStep> steps, std::ostream& out);

    void present(const Screen& screen) override { screen_ = &screen; }
    void pollInput(std::vector<Key>& keys, bool idle) override;
    double now() override { return clock_.now(); }
    void sleepUntil(double t) override;
    Audio& audio() override { return audio_; }
    bool audioAvailable() override { return false; }
    // Virtual time passes for nothing a player could read: noted, no more.
    void linger(const Screen& screen, double seconds) override;
    void finish(const Screen& screen) override;

    HeadlessAudio& recordedAudio() { return audio_; }
    // What a script's "chronicle" line prints; without it the line prints
    // "@chronicle" and "@end" alone (the game keeps none).
    void showChronicleWith(std::function<std::string()> text) { chronicleText_ = std::move(text); }
    struct Linger {
        double at, seconds;
        std::vector<std::string> rows;  // the screen kept in view
    };
    std::vector<Linger> lingers;
    // Prints a screen in the script output's form: "@screen" and 25 rows.
    static void PrintScreen(const Screen& screen, std::ostream& out);

private:
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::ostream& out_;
    const Screen* screen_ = nullptr;
    ScriptClock clock_;
    HeadlessAudio audio_;
    std::function<std::string()> chronicleText_;
};

}  // namespace korvanth
