// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal game in a pseudo-terminal, read by a small terminal emulator:
// where the player sees the cursor, the cells around the game, the notice of
// a terminal too small. The session is recorded (--record), which skips the
// opening; the drawing is the terminal's own all the same.
#include <gtest/gtest.h>

#include <string>

#include "bench/pty_game.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

struct Place {
    int row, col;
};

// The game's 40 columns stand in the middle of an 80-column terminal.
constexpr int kLeft = 20;

}  // namespace

TEST(TerminalPty, TheCursorStandsWhereThePlayerTypesOnEveryTerminal) {
    for (const std::string term : {"xterm-256color", "xterm", "vt100"}) {
        SCOPED_TRACE(term);
        TempDir dir;
        probe::PtyGame game(KORVANTH_BINARY,
                            {"--mute", "--seed", "3", "--save-dir", dir.path(), "--data-dir", KORVANTH_SOURCE_DATA_DIR,
                             "--record", dir.path() + "/session.script"},
                            term, 25, 80);
        const probe::VtScreen& s = game.screen();
        auto cursorAt = [&](Place p) {
            EXPECT_TRUE(s.cursorVisible());
            EXPECT_EQ(s.cursorRow(), p.row);
            EXPECT_EQ(s.cursorCol(), kLeft + p.col);
        };
        ASSERT_TRUE(game.waitFor("YOUR NAME", 20));
        game.pump(0.2);
        int nameRow = 1;
        while (nameRow < 25 && s.rowText(nameRow).find("YOUR NAME:") == std::string::npos) ++nameRow;
        EXPECT_TRUE(s.cursorVisible());
        EXPECT_EQ(s.cursorRow(), nameRow);
        EXPECT_EQ(s.cursorCol(), static_cast<int>(s.rowText(nameRow).find("YOUR NAME:")) + 12);
        game.type("J'xen\r");
        ASSERT_TRUE(game.waitFor("DRAGON'S NAME", 5));
        game.type("quilth\r");
        ASSERT_TRUE(game.waitFor("TIME", 5));
        game.type("0\r");
        ASSERT_TRUE(game.waitFor("PRESS ANY KEY TO BEGIN:", 5));
        game.pump(0.2);
        cursorAt({25, 1});  // the prompt ended its line
        game.type("x");
        ASSERT_TRUE(game.waitFor("ENTER COMMAND:", 5));
        game.pump(0.3);
        const std::string date = s.rowText(25);
        cursorAt({22, 16});
        // The clock runs on: the date changes, the cursor stays at the prompt.
        game.pump(0.4);
        EXPECT_NE(s.rowText(25), date);
        cursorAt({22, 16});
        // The cells around the game are painted alike, the last one too.
        const probe::VtCell& corner = s.at(25, 80);
        EXPECT_EQ(corner.bg, s.at(25, 79).bg);
        EXPECT_EQ(corner.bg, s.at(24, 80).bg);
        EXPECT_EQ(corner.reverse, s.at(25, 79).reverse);
        if (term != "vt100") {
            EXPECT_EQ(corner.bg, 0);  // black, not the terminal's own colour
        }
        game.type("2");
        game.pump(0.3);
        EXPECT_EQ(s.rowText(22).substr(kLeft), "ENTER COMMAND: 2");
        cursorAt({22, 17});
        game.type("\r");
        ASSERT_TRUE(game.waitFor("PRESS ANY KEY TO CONTINUE:", 5));
        game.pump(0.2);
        cursorAt({23, 27});
        // Too small: the notice, in whole phrases; enlarged again: the game.
        game.resize(24, 39);
        ASSERT_TRUE(game.waitFor("(it is 39x24 now).", 5));
        EXPECT_TRUE(s.contains("KORVANTH needs a terminal"));
        EXPECT_TRUE(s.contains("of at least 40x25. Please enlarge it"));
        if (term != "vt100") {
            EXPECT_FALSE(s.cursorVisible());  // a VT100 cannot hide it
        }
        game.resize(25, 80);
        ASSERT_TRUE(game.waitFor("PRESS ANY KEY TO CONTINUE:", 5));
        game.pump(0.2);
        cursorAt({23, 27});
    }
}
