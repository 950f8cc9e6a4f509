// SPDX-License-Identifier: GPL-3.0-or-later
// The chronicle in the terminal: the viewer's keys and what it shows, the
// column beside the game, and, in a pseudo-terminal, the viewer opened and
// closed over a game that stands still meanwhile and goes on as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "bench/pty_game.h"
#include "platform/chronicle_view.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

ChronicleScreen Filled(char ch, std::uint8_t fg, std::uint8_t bg) {
    ChronicleScreen s;
    s.cells.assign(kRows * 40, Cell{static_cast<std::uint8_t>(ch), fg, bg});
    return s;
}

// Three entries, the middle one of two screens.
ChronicleData ThreeEntries() {
    ChronicleData d;
    for (int k = 1; k <= 3; ++k) {
        ChronicleEntry e;
        e.date = "DAY " + std::to_string(k) + ".0.0 TENTH PASS";
        e.summary = "entry " + std::to_string(k);
        if (k == 2) e.screens = {Filled('a', 14, 1), Filled('b', 12, 4)};
        d.entries.push_back(e);
    }
    return d;
}

std::string Row(const std::vector<Cell>& cells, int cols, int row) {
    std::string s;
    for (int c = 0; c < cols; ++c) s += static_cast<char>(cells[static_cast<std::size_t>(row * cols + c)].ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

TEST(ChronicleView, MovesThroughTheEntriesNewestFirstAndShowsTheirScreensExactly) {
    const ChronicleData d = ThreeEntries();
    const int lines = 25, cols = 80;
    ChronicleView v;
    std::vector<Cell> cells;
    EXPECT_FALSE(v.handle(ViewKey::Down, d, lines)) << "only F1 opens it";
    ASSERT_TRUE(v.handle(ViewKey::Toggle, d, lines));
    v.compose(d, lines, cols, cells);
    EXPECT_NE(Row(cells, cols, 0).find("THE WEYR'S CHRONICLE"), std::string::npos);
    EXPECT_EQ(Row(cells, cols, 1), " DAY 3.0.0 TENTH PASS  entry 3");
    EXPECT_EQ(Row(cells, cols, 3), " DAY 1.0.0 TENTH PASS  entry 1");
    EXPECT_EQ(cells[static_cast<std::size_t>(1 * cols + 5)].bg, 7) << "the chosen entry stands out";
    // Enter on an entry without screens stays in the list; on one with
    // screens it shows them one after another, then goes back to the list.
    v.handle(ViewKey::Enter, d, lines);
    EXPECT_FALSE(v.showingPages());
    v.handle(ViewKey::Down, d, lines);
    v.handle(ViewKey::Enter, d, lines);
    ASSERT_TRUE(v.showingPages());
    v.compose(d, lines, cols, cells);
    const Cell shown = cells[static_cast<std::size_t>(0 * cols + 20)];
    EXPECT_EQ(shown, (Cell{'a', 14, 1})) << "the screen stands where the game's does, its colours as they were";
    v.handle(ViewKey::Enter, d, lines);
    v.compose(d, lines, cols, cells);
    EXPECT_EQ(cells[static_cast<std::size_t>(24 * cols + 59)], (Cell{'b', 12, 4}));
    v.handle(ViewKey::Enter, d, lines);
    EXPECT_FALSE(v.showingPages());
    EXPECT_EQ(v.selected(), 1);
    // Moving stops at the ends; PgDn and End go to the oldest.
    v.handle(ViewKey::PageDown, d, lines);
    EXPECT_EQ(v.selected(), 2);
    v.handle(ViewKey::Up, d, lines);
    v.handle(ViewKey::Up, d, lines);
    v.handle(ViewKey::Up, d, lines);
    EXPECT_EQ(v.selected(), 0);
    // Esc goes back a step, and closes from the list; F1 closes from anywhere.
    v.handle(ViewKey::Down, d, lines);
    v.handle(ViewKey::Enter, d, lines);
    v.handle(ViewKey::Back, d, lines);
    EXPECT_TRUE(v.isOpen());
    EXPECT_FALSE(v.showingPages());
    v.handle(ViewKey::Back, d, lines);
    EXPECT_FALSE(v.isOpen());
    v.handle(ViewKey::Toggle, d, lines);
    v.handle(ViewKey::Down, d, lines);
    v.handle(ViewKey::Enter, d, lines);
    v.handle(ViewKey::Toggle, d, lines);
    EXPECT_FALSE(v.isOpen());
}

TEST(ChronicleView, TheColumnBesideTheGameHasTheLatestEntriesDimmed) {
    ChronicleData d = ThreeEntries();
    d.entries.back().summary = "Threadfall: 26 clumps fell, 21 destroyed, 2 casualties, 3 grounded at Ardmere Hold";
    std::vector<Cell> cells;
    const int columns = 38;
    ComposeSideColumn(d, columns, cells);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(kRows * columns));
    EXPECT_EQ(Row(cells, columns, 0), "DAY 3.0.0 TENTH PASS");
    EXPECT_EQ(Row(cells, columns, 1), "  Threadfall: 26 clumps fell, 21");
    EXPECT_EQ(Row(cells, columns, 4), "");
    EXPECT_EQ(Row(cells, columns, 5), "DAY 2.0.0 TENTH PASS");
    for (const Cell& c : cells) EXPECT_EQ(c.fg, 8);
    ComposeSideColumn(ChronicleData{}, columns, cells);
    EXPECT_EQ(Row(cells, columns, 0), "F1: the weyr's chronicle");
}

namespace {

// The moments of the recording's keys ("at T" lines), in order.
std::vector<double> KeyMoments(const std::string& path) {
    std::ifstream in(path);
    std::vector<double> at;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("at ", 0) == 0) at.push_back(std::stod(line.substr(3)));
    return at;
}

}  // namespace

// F1 over a prompt with a half-typed answer: the chronicle shows, the clock
// stands while it does (the recording's game time moves by the moments
// outside it only), no key reaches the game, and closing it gives back the
// screen exactly; the answer then goes on where it stood.
TEST(ChronicleTerminal, TheViewerStandsOverTheGameAndGivesItBackAsItWas) {
    TempDir dir;
    const std::string record = dir.path() + "/session.script";
    probe::PtyGame game(
        KORVANTH_BINARY,
        {"--mute", "--seed", "3", "--save-dir", dir.path(), "--data-dir", KORVANTH_SOURCE_DATA_DIR, "--record", record},
        "xterm-256color", 25, 80);
    const probe::VtScreen& s = game.screen();
    ASSERT_TRUE(probe::PlayToTheMenu(game));
    game.type("2");
    game.pump(0.3);
    auto rows = [&] {
        std::vector<std::string> r;
        for (int k = 1; k <= 25; ++k) r.push_back(s.rowText(k));
        return r;
    };
    const std::vector<std::string> before = rows();
    const int caretRow = s.cursorRow(), caretCol = s.cursorCol();
    game.type("\x1bOP");  // F1
    ASSERT_TRUE(game.waitFor("THE WEYR'S CHRONICLE", 5));
    game.type("5\r\x1b[B");  // keys of the game and an arrow: the viewer's now
    game.pump(2.5);
    EXPECT_TRUE(s.contains("THE WEYR'S CHRONICLE"));
    game.type("\x1bOP");
    ASSERT_TRUE(game.waitFor("ENTER COMMAND: 2", 5));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(s.cursorRow(), caretRow);
    EXPECT_EQ(s.cursorCol(), caretCol);
    game.type("\r");
    ASSERT_TRUE(game.waitFor("DRAGONWING STATUS", 5)) << "the answer 2 went on where it stood";
    game.type("\x1b");
    game.awaitExit(10);
    std::vector<double> at = KeyMoments(record);
    ASSERT_GE(at.size(), 2u);
    // The "2" and the Enter after it: the 2.5 seconds the viewer stood open
    // are not game time.
    const double between = at[at.size() - 2] - at[at.size() - 3];
    EXPECT_LT(between, 1.5) << "the clock ran while the chronicle was open";
}

// At 82 columns or more the game stands at the left and the chronicle's
// latest entries beside it; under that only F1 shows them.
TEST(ChronicleTerminal, AWideTerminalShowsTheColumnBesideTheGame) {
    TempDir dir;
    probe::PtyGame game(KORVANTH_BINARY,
                        {"--mute", "--seed", "3", "--save-dir", dir.path(), "--data-dir", KORVANTH_SOURCE_DATA_DIR,
                         "--record", dir.path() + "/session.script"},
                        "xterm-256color", 25, 100);
    const probe::VtScreen& s = game.screen();
    ASSERT_TRUE(game.waitFor("YOUR NAME", 20));
    EXPECT_EQ(s.rowText(1).rfind("        Korvanth", 0), 0u) << s.rowText(1);
    EXPECT_NE(s.rowText(1).find("F1: the weyr's chronicle"), std::string::npos);
    game.resize(25, 81);
    game.pump(0.5);
    EXPECT_FALSE(s.contains("F1: the weyr's chronicle"));
    game.type("\x1b");
    game.awaitExit(10);
}
