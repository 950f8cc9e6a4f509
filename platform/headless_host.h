// SPDX-License-Identifier: GPL-3.0-or-later
// The headless Host: virtual time, keys from a script, screens printed as
// text. A scripted game runs as fast as the CPU allows and is exactly
// reproducible for a seed and a script.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/console/host.h"

namespace korvanth {

// One line of a script.
struct ScriptStep {
    enum Kind { Key, Wait, At, Screen } kind;
    int key = 0;         // Key
    double seconds = 0;  // Wait: a span; At: a moment since the start
};

// Parses a script. On a malformed line returns false and sets `error` to a
// message naming the line.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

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
    double now() override { return now_; }
    void sleepUntil(double t) override;
    Audio& audio() override { return audio_; }
    bool audioAvailable() override { return false; }
    void finish(const Screen& screen) override;

    HeadlessAudio& recordedAudio() { return audio_; }
    // Prints a screen in the script output's form: "@screen" and 25 rows.
    static void PrintScreen(const Screen& screen, std::ostream& out);

private:
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::ostream& out_;
    const Screen* screen_ = nullptr;
    double now_ = 0;
    double waitUntil_ = 0;
    HeadlessAudio audio_;
};

}  // namespace korvanth
