// SPDX-License-Identifier: GPL-3.0-or-later
// Watching a recording: `korvanth --replay FILE` plays a recorded session in
// the terminal at the pace it was played, and stops, saying so, the moment
// the game on the screen is no longer the one recorded.
//
// A recording made with --record carries, beside its keys, fingerprints of
// the data files and saves it started with and a checkpoint at every moment
// a key was given: the time and a hash of the screen the player saw then. A
// replay gives the keys exactly as `korvanth --script` does (the same virtual
// clock), waits in real time between them, and compares each checkpoint; a
// different save, data file or program shows as a different screen.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/console/host.h"
#include "platform/headless_host.h"
#include "platform/script.h"

namespace korvanth {

// 64-bit FNV-1a of the screen's cells (characters and colours) and its width.
std::uint64_t ScreenHash(const Screen& screen);
// The same hash of a file's bytes as 16 hex digits, or "none" when it cannot
// be read: a recording's fingerprint of the file.
std::string FileHash(const std::string& path);

// Between the game and a RecordingHost: writes a checkpoint line
// ("# screen T HASH") for each new moment at which a key goes to the game.
class CheckpointHost : public Host {
public:
    CheckpointHost(Host& inner, std::ostream& out);

    void present(const Screen& screen) override {
        screen_ = &screen;
        inner_.present(screen);
    }
    void placeCaret(const Caret& caret) override { inner_.placeCaret(caret); }
    void pollInput(std::vector<Key>& keys, bool idle) override;
    double now() override { return inner_.now(); }
    void sleepUntil(double t) override { inner_.sleepUntil(t); }
    Audio& audio() override { return inner_.audio(); }
    bool audioAvailable() override { return inner_.audioAvailable(); }
    bool runProgram(const std::string& path, const std::vector<std::string>& args) override {
        return inner_.runProgram(path, args);
    }
    void linger(const Screen& screen, double seconds) override { inner_.linger(screen, seconds); }
    void finish(const Screen& screen) override { inner_.finish(screen); }

private:
    Host& inner_;
    ScriptWriter script_;
    const Screen* screen_ = nullptr;
    double last_ = -1;
};

// Thrown by a ReplayHost when a checkpoint's screen differs.
struct OutOfStep {
    double at;  // seconds into the recording
};

// Plays a recording on the terminal Host `shown`: the keys and the clock are
// the headless Host's, so the game is the recorded one; between its waits the
// replay sleeps in real time, `speed` times as fast as recorded. A key typed
// on the terminal is taken by the replay, not the game: Esc ends it (status
// 0). When the recording runs out, the last screen stays until a key.
class ReplayHost : public Host {
public:
    ReplayHost(Host& shown, Recording recording, double speed);
    ~ReplayHost() override;

    void present(const Screen& screen) override;
    void placeCaret(const Caret& caret) override { shown_.placeCaret(caret); }
    void pollInput(std::vector<Key>& keys, bool idle) override;
    double now() override { return clock_->now(); }
    void sleepUntil(double t) override;
    Audio& audio() override;
    bool audioAvailable() override { return false; }
    bool runProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    void linger(const Screen& screen, double seconds) override { shown_.linger(screen, seconds); }
    void finish(const Screen& screen) override { shown_.finish(screen); }

private:
    void watchTerminal();
    void keepPace();
    void check();
    [[noreturn]] void holdLastScreen(const HostQuit& end);

    Host& shown_;
    std::vector<Checkpoint> checkpoints_;
    std::size_t nextCheck_ = 0;
    double speed_;
    std::unique_ptr<std::ostream> discard_;
    std::unique_ptr<HeadlessHost> clock_;
    const Screen* screen_ = nullptr;
    std::uint64_t shownGeneration_ = 0;
    double shownStart_ = 0;
    std::vector<Key> typed_;
};

}  // namespace korvanth
