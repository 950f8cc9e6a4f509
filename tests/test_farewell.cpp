// SPDX-License-Identifier: GPL-3.0-or-later
// The farewell: which lines make a ballad, and where it stands on the screen.
#include <gtest/gtest.h>

#include "core/datafiles.h"
#include "core/farewell.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// A ballad file where every one of the 21 ballads is `lines`.
std::string AllBallads(const std::vector<std::string>& lines) {
    std::string text;
    for (int b = 1; b <= 21; ++b) {
        text += std::to_string(b) + "\n";
        for (const auto& l : lines) text += l + "\n";
    }
    return text + "22\n";
}

int FirstFilledRow(const Screen& s) {
    for (int r = 1; r <= 25; ++r)
        if (!s.rowText(r).empty()) return r;
    return 0;
}

}  // namespace

TEST(Ballads, ABalladRunsFromItsHeaderToTheNext) {
    std::vector<std::string> file = {"1", "First line", "", "Last line", "2", "Other", "3"};
    EXPECT_EQ(BalladLines(file, 1), (std::vector<std::string>{"First line", "", "Last line"}));
    EXPECT_EQ(BalladLines(file, 2), (std::vector<std::string>{"Other"}));
    // No header closes ballad 3, and there is no ballad 4.
    EXPECT_TRUE(BalladLines(file, 3).empty());
    EXPECT_TRUE(BalladLines(file, 4).empty());
    // Twenty-four lines cannot stand on the screen.
    std::vector<std::string> tall = {"1"};
    for (int i = 0; i < 24; ++i) tall.push_back("line");
    tall.push_back("2");
    EXPECT_TRUE(BalladLines(tall, 1).empty());
    tall.erase(tall.begin() + 1);
    EXPECT_EQ(BalladLines(tall, 1).size(), 23u);
}

TEST(Ballads, TheShippedFileHoldsTwentyOneBalladsThatFit) {
    Session s("");
    std::vector<std::string> file;
    ASSERT_TRUE(ReadLines(std::string(KORVANTH_SOURCE_DATA_DIR) + "/BALLADS.TXT", file));
    for (int b = 1; b <= 21; ++b) {
        auto lines = BalladLines(file, b);
        EXPECT_FALSE(lines.empty()) << b;
        for (const auto& l : lines) EXPECT_LE(l.size(), 80u) << b;
    }
}

TEST(Farewell, PlacesTheBalladByItsSize) {
    struct Case {
        std::vector<std::string> lines;
        int firstRow;
        int column;
    } cases[] = {
        {{"One line only"}, 12, (80 - 13) / 2},
        {{std::string(40, 'w'), "short"}, 11, 20},
    };
    for (const auto& c : cases) {
        Session s("");
        s.OverrideDataFile("BALLADS.TXT", AllBallads(c.lines));
        s.Run([](Game& g) { Farewell(g); });
        const Screen& scr = s.g.con.screen();
        EXPECT_EQ(scr.width(), 80);
        // Three empty lines follow the ballad; a short one does not scroll.
        EXPECT_EQ(FirstFilledRow(scr), c.firstRow);
        EXPECT_EQ(scr.rowText(c.firstRow), std::string(static_cast<std::size_t>(c.column - 1), ' ') + c.lines[0]);
        int fg = scr.at(c.firstRow, c.column).fg;
        EXPECT_GE(fg, 1);
        EXPECT_LE(fg, 15);
        EXPECT_EQ(scr.at(c.firstRow, c.column).bg, 0);
    }
}

TEST(Farewell, ATallBalladStartsOnTheFirstRow) {
    std::vector<std::string> lines;
    for (int i = 0; i < 23; ++i) lines.push_back("Verse " + std::string(1, static_cast<char>('A' + i)));
    Session s("");
    s.OverrideDataFile("BALLADS.TXT", AllBallads(lines));
    s.Run([](Game& g) { Farewell(g); });
    // It starts on row 1; the three empty lines after it scroll the top two away.
    const Screen& scr = s.g.con.screen();
    EXPECT_NE(scr.rowText(1).find("Verse C"), std::string::npos);
    EXPECT_NE(scr.rowText(21).find("Verse W"), std::string::npos);
}

TEST(Farewell, AMissingOrBrokenFileStillSaysGoodbye) {
    for (const std::string& text : {std::string("1\nNever closed\n"), std::string("no ballads here\n")}) {
        Session s("");
        s.OverrideDataFile("BALLADS.TXT", text);
        s.Run([](Game& g) { Farewell(g); });
        EXPECT_NE(s.g.con.screen().rowText(12).find("Fly well, Weyrleader."), std::string::npos);
    }
}
