// SPDX-License-Identifier: GPL-3.0-or-later
// Faults from outside, played on the real program in a pseudo-terminal: a
// signal at any moment, a data file that goes away while the game runs. The
// terminal must come back as it was (echo, line editing, the cursor shown,
// the main screen) and the program must end with the status it documents.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "tests/harness.h"
#include "tests/pty_game.h"

using namespace korvanth;
using namespace korvanth::test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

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
        ExpectTerminalRestored(game, name);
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
        {"DRGNNAME.txt", "Quelvanth\n", true, 1, "DRGNNAME.txt holds 1 items"},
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
        ExpectTerminalRestored(game, c.file);
    }
}
