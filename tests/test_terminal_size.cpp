// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's size in a pseudo-terminal read by a small emulator: a
// terminal one row short is asked to grow (and asked back at the end), and
// the farewell in fewer than 80 columns waits behind its notice for room,
// or for Esc. Sessions are recorded (--record), which skips the opening.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/pty_game.h"
#include "platform/text_layout.h"
#include "platform/window_size.h"
#include "tests/harness.h"
#include "tests/pty_game.h"

using namespace korvanth;
using namespace korvanth::test;

namespace fs = std::filesystem;

namespace {

using Sizes = std::vector<std::pair<int, int>>;

constexpr const char* kBalladLine = "The bronze wings turned home over the cold hills";

// The shipped data files, but every ballad the same one, so a test knows
// what the farewell prints.
void DataWithOneBallad(const std::string& dir) {
    for (const auto& f : fs::directory_iterator(KORVANTH_SOURCE_DATA_DIR))
        fs::copy_file(f.path(), fs::path(dir) / f.path().filename());
    std::ofstream ballads(fs::path(dir) / "BALLADS.TXT", std::ios::trunc);
    for (int k = 1; k <= 21; ++k) ballads << k << "\r\n" << kBalladLine << "\r\nand the weyr sang them down.\r\n";
    ballads << "22\r\n";
}

std::vector<std::string> Args(const TempDir& dir, const std::string& data) {
    return {
        "--mute", "--seed", "3", "--save-dir", dir.path(), "--data-dir", data, "--record", dir.path() + "/s.script"};
}

}  // namespace

TEST(WindowSize, TheRequestGoesOnlyToTerminalsThatMayActOnIt) {
    struct Case {
        const char* term;
        const char* tmux;
        const char* sty;
        bool may;
    } cases[] = {
        {"xterm", nullptr, nullptr, true},
        {"xterm-256color", nullptr, nullptr, true},
        {"vte-256color", "", "", true},
        {"rxvt-unicode-256color", nullptr, nullptr, true},
        {"konsole", nullptr, nullptr, true},
        {"xterm-256color", "/tmp/tmux-0/default,1,0", nullptr, false},  // inside tmux
        {"xterm", nullptr, "123.pts-1.host", false},                    // inside screen
        {"screen-256color", nullptr, nullptr, false},
        {"tmux-256color", nullptr, nullptr, false},
        {"vt100", nullptr, nullptr, false},
        {"linux", nullptr, nullptr, false},
        {"dumb", nullptr, nullptr, false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayResizeWindow(c.term, c.tmux, c.sty), c.may) << (c.term ? c.term : "(none)");
    EXPECT_EQ(WindowSizeRequest(25, 80), "\x1b[8;25;80t");
}

// An 80x24 terminal: asked for 80x25 where its name allows. A window that
// takes the request shows the game at once and is asked back to 80x24 at the
// end; one that ignores it shows the notice, with how to enlarge it, until the
// player does.
TEST(WindowSize, AnEightyByTwentyFourTerminalIsAskedForOneRowMore) {
    struct Case {
        const char* term;
        bool honours;
        Sizes asked;  // by the end
    } cases[] = {
        {"xterm", true, {{25, 80}, {24, 80}}},
        {"xterm-256color", false, {{25, 80}}},
        {"vt100", false, {}},
    };
    for (const Case& c : cases) {
        const std::string trial = std::string(c.term) + (c.honours ? ", honoured" : ", ignored");
        SCOPED_TRACE(trial);
        TempDir dir;
        probe::PtyGame game(KORVANTH_BINARY, Args(dir, KORVANTH_SOURCE_DATA_DIR), c.term, 24, 80);
        game.keepOutput();
        game.honourSizeRequests(c.honours);
        const probe::VtScreen& s = game.screen();
        if (c.honours) {
            ASSERT_TRUE(game.waitFor("YOUR NAME", 20));
            EXPECT_EQ(game.output().find("needs a terminal"), std::string::npos);
            EXPECT_EQ(s.rows(), 25);
        } else {
            ASSERT_TRUE(game.waitFor("(it is 80x24 now).", 20));
            EXPECT_TRUE(s.contains("KORVANTH needs a terminal of at least 40x25. Please enlarge it"));
            EXPECT_TRUE(s.contains("Drag a corner of the window, or choose a larger size"));
            EXPECT_FALSE(s.contains("YOUR NAME"));
            game.resize(25, 80);
            ASSERT_TRUE(game.waitFor("YOUR NAME", 5));
        }
        game.type("\x1b");
        EXPECT_EQ(game.awaitExit(10), 0);
        EXPECT_EQ(s.sizeRequests(), c.asked);
        ExpectTerminalRestored(game.output(), game.modes(), trial);
    }
}

// The game fits 40 or 60 columns; its farewell does not. The notice asks for
// 80x25 before the ballad's first line and stands until the terminal is
// enlarged (then the ballad comes, whole lines), or until Esc, which ends the
// program at once without it. No window is asked to change here.
TEST(WindowSize, TheFarewellWaitsForEightyColumnsOrEsc) {
    for (int cols : {40, 60}) {
        for (bool esc : {false, true}) {
            const std::string trial = std::to_string(cols) + " columns, " + (esc ? "Esc" : "enlarged");
            SCOPED_TRACE(trial);
            TempDir dir, data;
            DataWithOneBallad(data.path());
            probe::PtyGame game(KORVANTH_BINARY, Args(dir, data.path()), "xterm", 25, cols);
            game.keepOutput();
            game.honourSizeRequests(true);  // and yet nothing is asked
            const probe::VtScreen& s = game.screen();
            ASSERT_TRUE(game.waitFor("YOUR NAME", 20));
            game.type("\x1b");
            ASSERT_TRUE(game.waitFor("(it is " + std::to_string(cols) + "x25 now).", 5));
            EXPECT_TRUE(s.contains("of at least 80x25."));
            EXPECT_TRUE(s.contains("Esc leaves without it."));
            game.pump(0.3);  // it stays
            EXPECT_TRUE(s.contains("of at least 80x25."));
            EXPECT_EQ(game.output().find(kBalladLine), std::string::npos);
            if (esc) {
                game.type("\x1b");
                EXPECT_EQ(game.awaitExit(5), 0);
                EXPECT_EQ(game.output().find(kBalladLine), std::string::npos);
            } else {
                game.resize(25, 80);
                EXPECT_EQ(game.awaitExit(5), 0);
                // Drawn on the game's screen, then printed again on the
                // terminal's own once the game's is left: whole lines.
                const std::string& out = game.output();
                const std::size_t left = out.rfind("\x1b[?1049l");
                ASSERT_NE(left, std::string::npos);
                EXPECT_LT(out.find(kBalladLine), left);
                EXPECT_NE(out.find(std::string(kBalladLine) + "\r\n", left), std::string::npos);
            }
            EXPECT_TRUE(s.sizeRequests().empty());
            ExpectTerminalRestored(game.output(), game.modes(), trial);
        }
    }
}

TEST(WindowSize, TheHintFitsAndAtTheFarewellTellsOfEsc) {
    for (int cols : {40, 60, 80}) {
        for (bool farewell : {false, true}) {
            std::vector<std::string> hint = EnlargeHint(cols, farewell);
            std::string all;
            for (const std::string& line : hint) {
                EXPECT_LE(TextWidth(line), cols) << line;
                all += line + " ";
            }
            EXPECT_EQ(all.find("Drag a corner of the window,"), 0u) << cols;
            EXPECT_EQ(all.find("Esc leaves without it.") != std::string::npos, farewell) << cols;
        }
    }
}
