// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a pseudo-terminal, for tests that need a terminal:
// signals and the terminal's restoring, data files that vanish, replays.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace korvanth::test {

// The program running in a pseudo-terminal of 80 by 25, its output kept.
class PtyGame {
public:
    // TERM is `term` in the program's environment.
    explicit PtyGame(std::vector<std::string> args, const std::string& term = "xterm");
    ~PtyGame();
    PtyGame(const PtyGame&) = delete;
    PtyGame& operator=(const PtyGame&) = delete;
    bool started() const { return pid_ > 0 && master_ >= 0; }

    // Reads what the program writes for `seconds`.
    void drain(double seconds);
    bool shows(const std::string& text) const { return output_.find(text) != std::string::npos; }
    // Reads until `text` appears, at most `seconds`.
    bool await(const std::string& text, double seconds);
    void type(const std::string& keys);
    void signal(int sig);
    // Waits for the program to end, reading its output; the status as the
    // shell shows it (128 + the signal when killed), or -1 when it hangs.
    int finish(double seconds);
    // The terminal's line settings, which the program shares with us.
    termios modes() const;
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    bool exited_ = false;
    std::string output_;
};

// The terminal as a player needs it after the program is gone: echo, line
// editing and the signal keys on, the alternate screen left, the cursor shown.
// Adds a test failure naming `trial` for each thing not restored.
void ExpectTerminalRestored(const PtyGame& game, const std::string& trial);
// The same for any program's `output` and the line settings left `after` it.
void ExpectTerminalRestored(const std::string& output, const termios& after, const std::string& trial);

}  // namespace korvanth::test
