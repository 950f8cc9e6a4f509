// SPDX-License-Identifier: GPL-3.0-or-later
// The Host for a real terminal: curses for the screen and keys, SDL2 for sound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/console/host.h"

namespace korvanth {

struct ChronicleData;

struct TerminalOptions {
    bool mute = false;  // open no sound device at all
};

// Only one may exist at a time: it owns the terminal, stderr and the process's
// handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH and SIGCONT.
class TerminalHost final : public Host {
public:
    // Throws std::runtime_error (with stderr already restored) when standard
    // input and output are not a usable terminal.
    explicit TerminalHost(TerminalOptions options = {});
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // Gives the terminal back as it was, closes sound, restores stderr and the
    // signal handlers. Safe to call more than once; the destructor, an exit()
    // and std::terminate call it too. Afterwards the host draws nothing.
    void shutdown();

    void present(const Screen& screen) override;
    void placeCaret(const Caret& caret) override;
    void pollInput(std::vector<Key>& keys, bool idle) override;
    double now() override;
    void sleepUntil(double t) override;
    Audio& audio() override;
    bool audioAvailable() override;
    bool runProgram(const std::string& path, const std::vector<std::string>& args) override;
    void linger(const Screen& screen, double seconds) override;
    void finish(const Screen& screen) override;

    // The chronicle of the game being played (none: null): F1 opens it over
    // the game with the clock standing, and a terminal of 82 columns or more
    // shows its latest entries beside the game, which then stands at the left.
    void showChronicle(const ChronicleData* chronicle);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace korvanth
