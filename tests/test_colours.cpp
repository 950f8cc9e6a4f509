// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/colours.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace korvanth {
namespace {

TEST(Colours, DosNumbersBecomeAnsiNumbers) {
    struct Case {
        int dos;
        int ansi;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "black"},         {1, 4, "blue"},
        {2, 2, "green"},         {3, 6, "cyan"},
        {4, 1, "red"},           {5, 5, "magenta"},
        {6, 3, "brown"},         {7, 7, "light grey"},
        {8, 8, "dark grey"},     {9, 12, "light blue"},
        {10, 10, "light green"}, {11, 14, "light cyan"},
        {12, 9, "light red"},    {13, 13, "light magenta"},
        {14, 11, "yellow"},      {15, 15, "bright white"},
    };
    for (const Case& c : cases) EXPECT_EQ(DosToAnsi(c.dos), c.ansi) << c.name;
}

TEST(Colours, EightColoursShowBrightOnesAsBoldBase) {
    struct Case {
        int dos;
        int base;
        bool bold;
    };
    const Case cases[] = {
        {1, 4, false}, {4, 1, false}, {6, 3, false}, {7, 7, false}, {8, 0, true},
        {9, 4, true},  {12, 1, true}, {14, 3, true}, {15, 7, true},
    };
    for (const Case& c : cases) {
        const TermColour t = ResolveColour(c.dos, 0, ColourDepth::Eight);
        EXPECT_EQ(t.fg, c.base) << "DOS " << c.dos;
        EXPECT_EQ(t.bold, c.bold) << "DOS " << c.dos;
    }
    // Backgrounds follow the same table.
    EXPECT_EQ(ResolveColour(7, 1, ColourDepth::Eight).bg, 4);
    EXPECT_EQ(ResolveColour(7, 6, ColourDepth::Eight).bg, 3);
}

TEST(Colours, SixteenColoursUseTheTerminalsBrightColours) {
    const TermColour t = ResolveColour(14, 1, ColourDepth::Sixteen);
    EXPECT_EQ(t.fg, 11);
    EXPECT_EQ(t.bg, 4);
    EXPECT_FALSE(t.bold);
}

// A pair number must stand for one foreground over one background, the same
// colours must always get the same pair, and every pair must fit in what the
// depth claims to need. Bright on its own base (bold grey on grey) is visible
// with eight colours, so all 64 pairs of such a terminal are taken.
TEST(Colours, PairsAreConsistentAndInRange) {
    struct Case {
        ColourDepth depth;
        int distinctColours;
    };
    for (const Case& c : {Case{ColourDepth::Sixteen, 16 * 8}, Case{ColourDepth::Eight, 8 * 8}}) {
        std::map<int, std::pair<int, int>> coloursOfPair;
        std::map<std::pair<int, int>, int> pairOfColours;
        for (int fg = 0; fg < 16; ++fg) {
            for (int bg = 0; bg < 8; ++bg) {
                const TermColour t = ResolveColour(fg, bg, c.depth);
                EXPECT_GE(t.pair, 0);
                EXPECT_LE(t.pair, HighestPair(c.depth));
                EXPECT_EQ(t.bg, DosToAnsi(bg));
                const auto colours = std::make_pair(t.fg, t.bg);
                const auto [p, newPair] = coloursOfPair.emplace(t.pair, colours);
                EXPECT_EQ(p->second, colours) << "pair " << t.pair << " stands for two colourings";
                const auto [q, newColours] = pairOfColours.emplace(colours, t.pair);
                EXPECT_EQ(q->second, t.pair) << "colours " << t.fg << "/" << t.bg << " got two pairs";
            }
        }
        EXPECT_EQ(static_cast<int>(pairOfColours.size()), c.distinctColours);
    }
    EXPECT_EQ(HighestPair(ColourDepth::Sixteen), 127);
    EXPECT_EQ(HighestPair(ColourDepth::Eight), 63);
    // The host sets pair 0 to grey on black itself, so that is the one it must be.
    EXPECT_EQ(ResolveColour(7, 0, ColourDepth::Sixteen).pair, 0);
    EXPECT_EQ(ResolveColour(7, 0, ColourDepth::Eight).pair, 0);
    EXPECT_EQ(ResolveColour(15, 7, ColourDepth::Eight).pair, ResolveColour(7, 7, ColourDepth::Eight).pair);
}

TEST(Colours, MonoShowsBackgroundsInReverse) {
    const TermColour onBlack = ResolveColour(15, 0, ColourDepth::Mono);
    EXPECT_TRUE(onBlack.bold);
    EXPECT_FALSE(onBlack.reverse);
    const TermColour onBlue = ResolveColour(7, 1, ColourDepth::Mono);
    EXPECT_FALSE(onBlue.bold);
    EXPECT_TRUE(onBlue.reverse);
}

TEST(Colours, DepthFollowsColoursAndPairs) {
    struct Case {
        bool has;
        int colours;
        int pairs;
        ColourDepth depth;
    };
    const Case cases[] = {
        {true, 256, 65536, ColourDepth::Sixteen}, {true, 16, 256, ColourDepth::Sixteen},
        {true, 16, 128, ColourDepth::Sixteen},    {true, 16, 127, ColourDepth::Eight},  // one pair short of sixteen
        {true, 8, 64, ColourDepth::Eight},  // xterm, screen, the Linux console
        {true, 8, 63, ColourDepth::Mono},         {false, 256, 65536, ColourDepth::Mono},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDepth(c.has, c.colours, c.pairs), c.depth) << c.colours << " colours, " << c.pairs << " pairs";
}

TEST(Colours, ForegroundSgrCodes) {
    struct Case {
        int dos;
        int sgr;
    };
    const Case cases[] = {{0, 30}, {1, 34}, {4, 31}, {6, 33}, {7, 37}, {8, 90}, {9, 94}, {12, 91}, {14, 93}, {15, 97}};
    for (const Case& c : cases) EXPECT_EQ(AnsiForegroundSgr(c.dos), c.sgr) << "DOS " << c.dos;
}

}  // namespace
}  // namespace korvanth
