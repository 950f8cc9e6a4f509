// SPDX-License-Identifier: GPL-3.0-or-later
// The Host of the line mode (korvanth --lines), for screen readers and
// braille displays: the game's screens become plain lines of text on
// standard output (ScreenNews decides what is new, LineTranscript writes it),
// with the same keys, clock and sound as the full screen. It needs no
// terminal description: TERM=dumb does, and so does output into a pipe.
//
// Keys come from standard input. From a terminal they are read as typed (the
// terminal's own echo and line editing are off while the game runs; Ctrl-C,
// Ctrl-Z and the rest keep their meaning). From a file or a pipe they are
// handed to the game one at a time, only when it waits with nothing in its
// key buffer, as a script's are, so a list of keys plays the same game
// however fast it is read; when they run out the game ends at its next wait.
// Ctrl-T (byte 20) writes the date line at any moment; the game never sees it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/console/host.h"

namespace korvanth {

struct LinesOptions {
    bool mute = false;  // open no sound device at all
};

// Only one may exist at a time: it owns standard input's terminal modes, and
// the process's handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCONT,
// SIGTSTP and SIGPIPE.
class LinesHost final : public Host {
public:
    explicit LinesHost(LinesOptions options = {});
    ~LinesHost() override;
    LinesHost(const LinesHost&) = delete;
    LinesHost& operator=(const LinesHost&) = delete;

    // Gives the terminal its modes back, closes sound, restores standard
    // error and the signal handlers; safe to repeat.
    void shutdown();

    void present(const Screen& screen) override;
    void placeCaret(const Caret& caret) override;
    void pollInput(std::vector<Key>& keys, bool idle) override;
    double now() override;
    void sleepUntil(double t) override;
    Audio& audio() override;
    bool audioAvailable() override;
    bool runProgram(const std::string& path, const std::vector<std::string>& args) override;
    void finish(const Screen& screen) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace korvanth
