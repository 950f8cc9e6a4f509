// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/pty_game.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace korvanth::test {

namespace {
using Clock = std::chrono::steady_clock;

// Gives the place of the last match plus one, so that 0 can mean "not found": a match at the very
// start gives 1.
std::size_t Last(const std::string& s, const std::string& what) {
    std::size_t at = s.rfind(what);
    return at == std::string::npos ? 0 : at + 1;
}

}  // namespace

// What a player's terminal needs after the program is gone: echo, line
// editing and the signal keys on, as a new terminal has them; the alternate
// screen the program took left again, and the cursor it hid shown again
// after the last time it hid it.
void ExpectTerminalRestored(const PtyGame& game, const std::string& trial) {
    ExpectTerminalRestored(game.output(), game.modes(), trial);
}

void ExpectTerminalRestored(const std::string& out, const termios& after, const std::string& trial) {
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON | ISIG), tcflag_t{ECHO | ICANON | ISIG}) << trial;
    EXPECT_TRUE(after.c_iflag & ICRNL) << trial;
    EXPECT_TRUE(after.c_oflag & OPOST) << trial;
    // Only the last switch each way counts, as a program may leave and enter several times. Output
    // that never entered the alternate screen has nothing to leave and passes.
    std::size_t entered = Last(out, "\x1b[?1049h"), left = Last(out, "\x1b[?1049l");
    if (entered) {
        EXPECT_GT(left, entered) << trial << ": the alternate screen is not left";
    }
    std::size_t hidden = Last(out, "\x1b[?25l"), shown = Last(out, "\x1b[?25h");
    if (hidden) {
        EXPECT_GT(shown, hidden) << trial << ": the cursor is left hidden";
    }
}

PtyGame::PtyGame(std::vector<std::string> args, const std::string& term) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    // In the child forkpty returns 0, with the new terminal as its standard streams; in the parent
    // it returns the child's id, or -1 on failure, which started() reports.
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
        setenv("TERM", term.c_str(), 1);
        unsetenv("ESCDELAY");
        std::vector<char*> argv;
        static std::string binary = KORVANTH_BINARY;
        argv.push_back(binary.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers
        // copied from the test process, which exit would run and flush a second time.
        _exit(127);
    }
}

PtyGame::~PtyGame() {
    // Once finish() has reaped the child its id may belong to another process, so it must not be
    // signalled again.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

void PtyGame::drain(double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        pollfd p{master_, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        // A negative timeout would make poll wait for ever, hence the floor of 0. A timeout or an
        // interrupted call just goes back to the clock.
        if (poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) continue;
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return;  // the program has gone and the terminal with it
        output_.append(buf, static_cast<std::size_t>(n));
    }
}

// Searches all output since the start, so text shown earlier succeeds at once.
bool PtyGame::await(const std::string& text, double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!shows(text) && Clock::now() < until) drain(0.02);
    return shows(text);
}

void PtyGame::type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) < 0) ADD_FAILURE() << "cannot type";
}

void PtyGame::signal(int sig) { kill(pid_, sig); }

int PtyGame::finish(double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (Clock::now() < until) {
        // Keeps reading while it waits: a program blocked on a full terminal buffer would never
        // end.
        drain(0.02);
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            // Picks up what was written just before the exit.
            drain(0.05);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    // exited_ stays false here, so the destructor kills and reaps the program.
    return -1;
}

termios PtyGame::modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

}  // namespace korvanth::test
