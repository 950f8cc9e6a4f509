// SPDX-License-Identifier: GPL-3.0-or-later
// The soak's Host: the headless Host's virtual clock and key rule (a
// ScriptClock, platform/script.h), with keys chosen on the spot by a bot
// instead of read from a script. Every key and
// wait it hands over is written down in the script format, so `korvanth
// --script` replays the very same game: keys enter the buffer only when the
// game waits for the player with an empty buffer, and a wait lets its time
// pass at the game's waits before the next key, exactly as in a script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/console/host.h"
#include "platform/script.h"

namespace korvanth {
class Screen;
}

namespace korvanth::soak {

// One thing the player does: a key, or a span of seconds with no key.
struct Step {
    enum Kind { Key, Wait } kind = Key;
    int key = 0;
    double seconds = 0;
};

// The steps of a run as script text (platform/script.h writes it). With a
// trace file, every step is also written to it at once, so the script
// survives a crash of the run itself.
class SoakScript {
public:
    // With `screenEvery`, a "screen" line follows every so many steps, so the
    // script shows the game as it goes (a script for the regression games).
    explicit SoakScript(int traceFd = -1, int screenEvery = 0);
    SoakScript(const SoakScript&) = delete;
    SoakScript& operator=(const SoakScript&) = delete;
    void comment(const std::string& text);
    void seed(std::uint64_t seed);
    void speed(double speed);
    void add(const Step& step);
    // Extra lines after the steps (a moment and a screen).
    void line(const std::string& text);
    std::string text();
    std::size_t steps() const { return steps_; }

private:
    void each(const std::function<void(ScriptWriter&)>& write);

    int traceFd_;
    int screenEvery_;
    std::string text_;
    ScriptWriter script_;  // into text_, typing gathered
    ScriptWriter trace_;   // into the trace file, each key at once
    std::size_t steps_ = 0;
};

// Thrown from the Host when the game stops answering: it spins without
// sleeping, sleeps for ever without asking for a key, or runs on and on
// without ever asking the player.
struct SoakHang {
    std::string what;
};

class BotHost : public Host {
public:
    // `next` chooses the player's next step; `atWait` runs at every moment the
    // game waits for the player, before the bot acts (the invariant checks).
    BotHost(std::function<Step(const Screen*)> next, std::function<void()> atWait, SoakScript& script);

    void present(const Screen& screen) override { screen_ = &screen; }
    void pollInput(std::vector<Key>& keys, bool idle) override;
    double now() override { return clock_.now(); }
    void sleepUntil(double t) override;
    Audio& audio() override { return audio_; }
    bool audioAvailable() override { return false; }
    bool runProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    void finish(const Screen& screen) override;

    bool finished() const { return finished_; }
    const Screen* screen() const { return screen_; }
    // Between steps, while a wait's time runs, the checks run this often.
    double checkEvery = 2.0;

private:
    class Silent : public Audio {
    public:
        void playTone(double, double) override {}
        void stopAll() override {}
        void bell() override {}
    };
    void progress() { callsSinceProgress_ = 0; }

    std::function<Step(const Screen*)> next_;
    std::function<void()> atWait_;
    SoakScript& script_;
    const Screen* screen_ = nullptr;
    Silent audio_;
    ScriptClock clock_;
    double lastCheck_ = 0;
    double lastIdle_ = 0;
    std::uint64_t callsSinceProgress_ = 0;
    bool finished_ = false;
};

}  // namespace korvanth::soak
