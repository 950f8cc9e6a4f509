// Faults from outside, played on the real program in a pseudo-terminal: a
// signal at any moment, a data file that goes away while the game runs. The
// terminal must come back as it was (echo, line editing, the cursor shown,
// the main screen) and the program must end with the status it documents.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/random.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The program running in a pseudo-terminal of 80 by 25, its output kept.
class PtyGame {
public:
    explicit PtyGame(std::vector<std::string> args) {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            setenv("TERM", "xterm", 1);
            unsetenv("ESCDELAY");
            std::vector<char*> argv;
            static std::string binary = KORVANTH_BINARY;
            argv.push_back(binary.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
    }
    ~PtyGame() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    bool started() const { return pid_ > 0 && master_ >= 0; }

    // Reads what the program writes for `seconds`.
    void drain(double seconds) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            pollfd p{master_, POLLIN, 0};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) continue;
            char buf[4096];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) return;  // the program has gone and the terminal with it
            output_.append(buf, static_cast<std::size_t>(n));
        }
    }
    bool shows(const std::string& text) const { return output_.find(text) != std::string::npos; }
    // Reads until `text` appears, at most `seconds`.
    bool await(const std::string& text, double seconds) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (!shows(text) && Clock::now() < until) drain(0.02);
        return shows(text);
    }
    void type(const std::string& keys) {
        if (write(master_, keys.data(), keys.size()) < 0) ADD_FAILURE() << "cannot type";
    }
    void signal(int sig) { kill(pid_, sig); }

    // Waits for the program to end, reading its output; the status as the
    // shell shows it (128 + the signal when killed), or -1 when it hangs.
    int finish(double seconds) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (Clock::now() < until) {
            drain(0.02);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                drain(0.05);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return -1;
    }
    // The terminal's line settings, which the program shares with us.
    termios modes() const {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    bool exited_ = false;
    std::string output_;
};

std::size_t Last(const std::string& s, const std::string& what) {
    std::size_t at = s.rfind(what);
    return at == std::string::npos ? 0 : at + 1;
}

// What a player's terminal needs after the program is gone: echo, line
// editing and the signal keys on, as a new terminal has them; the alternate
// screen the program took left again, and the cursor it hid shown again
// after the last time it hid it.
void ExpectRestored(const PtyGame& game, const std::string& trial) {
    const std::string& out = game.output();
    termios after = game.modes();
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON | ISIG), tcflag_t{ECHO | ICANON | ISIG}) << trial;
    EXPECT_TRUE(after.c_iflag & ICRNL) << trial;
    EXPECT_TRUE(after.c_oflag & OPOST) << trial;
    std::size_t entered = Last(out, "\x1b[?1049h"), left = Last(out, "\x1b[?1049l");
    if (entered) {
        EXPECT_GT(left, entered) << trial << ": the alternate screen is not left";
    }
    std::size_t hidden = Last(out, "\x1b[?25l"), shown = Last(out, "\x1b[?25h");
    if (hidden) {
        EXPECT_GT(shown, hidden) << trial << ": the cursor is left hidden";
    }
}

// Keys that take a new game past the opening to the menu and into a
// command, typed a little at a time so a signal can land anywhere.
const char* const kKeys[] = {"J'xen\r", "quilth\r", "0\r", " ", "2\r", " ", "1\r", "5\r", "\r"};

void SignalTrials(int sig, std::uint64_t seed) {
    Random moments(seed);
    int restored = 0;
    for (int trial = 0; trial < 20; ++trial) {
        TempDir saves;
        PtyGame game({"--mute", "--speed", "4", "--seed", std::to_string(trial + 1), "--save-dir", saves.path()});
        ASSERT_TRUE(game.started());
        // A moment from the first instant to well into the game: the
        // opening, the questions, the menu, a command.
        double at = moments.uniform() * 3;
        auto start = Clock::now();
        auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
        std::size_t typed = 0;
        Clock::time_point asked{};
        while (since(start) < at) {
            game.drain(0.02);
            if (asked == Clock::time_point{} && game.shows("YOUR NAME")) asked = Clock::now();
            if (asked != Clock::time_point{} && typed < std::size(kKeys) && since(asked) > 0.15 * typed)
                game.type(kKeys[typed++]);
        }
        game.signal(sig);
        std::string name =
            std::string(strsignal(sig)) + " at " + std::to_string(at) + " s (trial " + std::to_string(trial + 1) + ")";
        int status = game.finish(10);
        EXPECT_EQ(status, 128 + sig) << name;
        int failures = ::testing::Test::HasFailure();
        ExpectRestored(game, name);
        if (status == 128 + sig && !::testing::Test::HasFailure() && !failures) ++restored;
    }
    EXPECT_EQ(restored, 20);
}

}  // namespace

TEST(Signals, InterruptAtAnyMomentRestoresTheTerminal) { SignalTrials(SIGINT, 11); }
TEST(Signals, TerminateAtAnyMomentRestoresTheTerminal) { SignalTrials(SIGTERM, 12); }
TEST(Signals, HangupAtAnyMomentRestoresTheTerminal) { SignalTrials(SIGHUP, 13); }

// A data file that is there when the program starts and gone (or cut short)
// when the game comes to read it: one message naming it, status 1, the
// terminal restored. The ballads, missing at the farewell, give the plain
// farewell instead.
TEST(DataFiles, OneThatVanishesWhileTheGameRunsIsReported) {
    struct Case {
        const char* file;
        const char* replacement;  // nullptr: removed
        bool beforeNames;         // taken away during the opening, else at the name question
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"VAELNAME.txt", nullptr, true, 1, "cannot find the data file VAELNAME.txt"},
        {"DRGNNAME.txt", "Ramoth\n", true, 1, "DRGNNAME.txt holds 1 items"},
        {"placname.dat", nullptr, false, 1, "cannot find the data file placname.dat"},
        {"placname.dat", "Fort,Benden\n", false, 1, "placname.dat holds 2 items"},
        {"BALLADS.TXT", nullptr, false, 0, "Fly well, Weyrleader."},
    };
    for (const Case& c : cases) {
        TempDir data, saves;
        for (const auto& f : fs::directory_iterator(KORVANTH_SOURCE_DATA_DIR))
            fs::copy_file(f.path(), fs::path(data.path()) / f.path().filename());
        PtyGame game({"--mute", "--speed", "4", "--seed", "3", "--data-dir", data.path(), "--save-dir", saves.path()});
        ASSERT_TRUE(game.started());
        auto takeAway = [&] {
            fs::path p = fs::path(data.path()) / c.file;
            fs::remove(p);
            if (c.replacement) std::ofstream(p, std::ios::binary) << c.replacement;
        };
        if (c.beforeNames) {
            // The screen is taken after the files were checked, and the
            // lists are read after the opening.
            ASSERT_TRUE(game.await("\x1b[?1049h", 10)) << c.file;
            takeAway();
        } else {
            ASSERT_TRUE(game.await("YOUR NAME", 15)) << c.file;
            takeAway();
            game.type("J'xen\r");
            game.drain(0.2);
            game.type("quilth\r");
            game.drain(0.2);
            game.type("0\r");
            game.drain(0.5);
            game.type(" ");
            game.drain(0.5);
            game.type("\x1b");
        }
        int status = game.finish(15);
        EXPECT_EQ(status, c.status) << c.file;
        EXPECT_TRUE(game.shows(c.message))
            << c.file << ": " << game.output().substr(game.output().size() > 400 ? game.output().size() - 400 : 0);
        ExpectRestored(game, c.file);
    }
}
