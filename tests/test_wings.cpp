// SPDX-License-Identifier: GPL-3.0-or-later
// Wing ratings and the dragonwing status board.
#include <gtest/gtest.h>

#include <functional>

#include "personnel/wings.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// One rider and his dragon as single digits, in the order the two codes pack them: the first five
// go into AttributeCode, the last three into DragonCode. Duty 0 means weyred and status 0 a
// grounded dragon; colours run 1 green, 2 blue, 3 brown, 4 bronze, 5 gold.
struct Member {
    int morale, fatigue, experience, health, duty;
    int colour, dragonHealth, status;
};

// Packs the digits behind a leading 1, which holds their places when morale or colour is 0. Each
// value must stay within 0..9, or it carries into its neighbour: kNines becomes 199991 and 1291.
void Set(GameState& s, int i, const Member& m, const std::string& name = "Rider") {
    auto k = static_cast<std::size_t>(i);
    s.CharacterTable[k] = {name,
                           100000 + 10000 * m.morale + 1000 * m.fatigue + 100 * m.experience + 10 * m.health + m.duty};
    s.DragonTable[k] = {"Dragon", static_cast<std::int16_t>(1000 + 100 * m.colour + 10 * m.dragonHealth + m.status)};
}

// Empties both tables at the slot, so that neither a name nor a dragon is left to count as
// present.
void Vacate(GameState& s, int i) {
    auto k = static_cast<std::size_t>(i);
    s.CharacterTable[k] = {"", kVacantCode};
    s.DragonTable[k] = {"", kVacantDragon};
}

// Blue, so that these riders earn no leadership weight in any seat.
constexpr Member kNines{9, 9, 9, 9, 1, 2, 9, 1};

// A board row as it should appear. Each number has a space on either side, so a figure starting at
// column 12 puts its digit at 13, under the middle letter of MOR.
std::string Line(const std::string& name, int m, int f, int e, int h, int d) {
    auto n = [](int v) { return " " + std::to_string(v) + " "; };
    return RowOf({{1, name}, {10, "-"}, {12, n(m)}, {17, n(f)}, {22, n(e)}, {27, n(h)}, {32, n(d)}});
}

}  // namespace

TEST(WingAverages, PresentMembersOnlyAlwaysDividedByTen) {
    struct Case {
        const char* what;
        std::function<void(GameState&)> build;
        WingAverageResult expect;
    } cases[] = {
        {"ten present, all 9",
         [](GameState& s) {
             for (int i = 30; i <= 39; ++i) Set(s, i, kNines);
         },
         {9, 9, 9, 9, 9}},
        {"five present, five vacant",
         [](GameState& s) {
             // Five nines make 45, and 45 / 10 drops to 4; dividing by the five present would give
             // 9.
             for (int i = 30; i <= 34; ++i) Set(s, i, kNines);
         },
         {4, 4, 4, 4, 4}},
        {"one weyred, one with a grounded dragon: neither adds to any column",
         [](GameState& s) {
             for (int i = 30; i <= 39; ++i) Set(s, i, kNines);
             // Slot 33 is weyred through duty 0 and slot 36 grounded through status 0, which
             // leaves eight members: 72 / 10 = 7.
             Set(s, 33, {9, 9, 9, 9, 0, 2, 9, 1});
             Set(s, 36, {9, 9, 9, 9, 1, 2, 9, 0});
         },
         {7, 7, 7, 7, 7}},
        {"each column from its own digit",
         [](GameState& s) {
             // Duty 5 and colour 3 differ from the expected 6, so a dragon health read from the
             // wrong digit would show.
             for (int i = 30; i <= 39; ++i) Set(s, i, {1, 2, 3, 4, 5, 3, 6, 1});
         },
         {1, 2, 3, 4, 6}},
        {"the remainder is dropped",
         [](GameState& s) {
             // Nine riders at morale 9 and one at 0 make 81, hence 8; rounding up or to the
             // nearest ten is told apart by the dragons' 10 / 10 = 1 staying exact.
             for (int i = 30; i <= 39; ++i) Set(s, i, {9, 5, 0, 0, 7, 1, 1, 1});
             Set(s, 39, {0, 5, 0, 0, 7, 1, 1, 1});
         },
         {8, 5, 0, 0, 1}},
        {"any duty but weyred counts",
         [](GameState& s) {
             // Duties run 0..9, so slot 30 alone is left out: 81 / 10 = 8. Health and dragon
             // health of 0 do not make a member absent.
             for (int i = 30; i <= 39; ++i) Set(s, i, {9, 0, 0, 0, i - 30, 1, 0, 1});
         },
         {8, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Session s(Script({}));
        // A case that fills fewer than ten slots relies on the rest being vacant.
        for (int i = 30; i <= 39; ++i) Vacate(s.g.state, i);
        c.build(s.g.state);
        WingAverageResult r = WingAverages(s.g, 30, Leadership::Plain);
        EXPECT_EQ(r.morale, c.expect.morale) << c.what;
        EXPECT_EQ(r.fatigue, c.expect.fatigue) << c.what;
        EXPECT_EQ(r.experience, c.expect.experience) << c.what;
        EXPECT_EQ(r.health, c.expect.health) << c.what;
        EXPECT_EQ(r.dragonHealth, c.expect.dragonHealth) << c.what;
    }
}

// The Wingleader and Wingsecond ride morale 9, the other eight are present
// with morale 0: the base sum is 18.
TEST(WingAverages, LeadershipWeightsABronzeLeaderAndABrownOrBronzeSecond) {
    struct Case {
        const char* what;
        int leaderColour, secondColour, leaderDuty;
        // Expected morale after the division by ten. A bronze leader counts three times and a
        // brown or bronze second twice; other colours in those seats count once.
        int withLeadership, without;
    } cases[] = {
        {"bronze leader, brown second", 4, 3, 1, 4, 1},  // 18 + 18 + 9 = 45
        {"bronze leader, bronze second", 4, 4, 1, 4, 1},
        {"brown leader, bronze second", 3, 4, 1, 2, 1},  // 18 + 9 = 27
        {"bronze leader, blue second", 4, 2, 1, 3, 1},   // 18 + 18 = 36
        {"gold leader, green second", 5, 1, 1, 1, 1},
        {"a weyred bronze leader adds nothing", 4, 3, 0, 1, 0},  // 9 + 9
    };
    for (const Case& c : cases) {
        Session s(Script({}));
        GameState& st = s.g.state;
        Set(st, 50, {9, 0, 0, 0, c.leaderDuty, c.leaderColour, 0, 1});
        Set(st, 51, {9, 0, 0, 0, 1, c.secondColour, 0, 1});
        // Bronze but at morale 0, these eight are present without adding to the sum.
        for (int i = 52; i <= 59; ++i) Set(st, i, {0, 0, 0, 0, 1, 4, 0, 1});
        EXPECT_EQ(WingAverages(s.g, 50, Leadership::Weighted).morale, c.withLeadership) << c.what;
        EXPECT_EQ(WingAverages(s.g, 50, Leadership::Plain).morale, c.without) << c.what;
    }

    // A whole wing at morale 9 under a bronze leader and a brown second
    // reaches 11 (117 / 10); bronze Wingriders count once.
    Session s(Script({}));
    // Ten nines make 90, the leader adds 18 and the second 9. The result may therefore pass 9, the
    // highest single digit.
    for (int i = 0; i <= 9; ++i) Set(s.g.state, i, {9, 9, 9, 9, 1, i == 1 ? 3 : 4, 9, 1});
    WingAverageResult r = WingAverages(s.g, 0, Leadership::Weighted);
    EXPECT_EQ(r.morale, 11);
    // Leadership weighs morale alone: fatigue remains 90 / 10.
    EXPECT_EQ(r.fatigue, 9);
    EXPECT_EQ(WingAverages(s.g, 0, Leadership::Plain).morale, 9);
}

// WingAverages works through the shared current-character fields of GameState, so a caller that
// needs its own character there must load it again afterwards.
TEST(WingAverages, LeavesTheIndexAfterTheWingAndTheLastMembersDigits) {
    Session s(Script({}));
    GameState& st = s.g.state;
    for (int i = 30; i <= 39; ++i) Set(st, i, kNines);
    // Unlike the nine before it, so the digits checked below can come from this slot alone.
    Set(st, 39, {2, 3, 4, 5, 6, 4, 7, 1});
    WingAverages(s.g, 30, Leadership::Plain);
    EXPECT_EQ(st.CurrentCharacter, 40);
    EXPECT_EQ(st.Morale, 2);
    EXPECT_EQ(st.Fatigue, 3);
    EXPECT_EQ(st.Experience, 4);
    EXPECT_EQ(st.Health, 5);
    EXPECT_EQ(st.Digit5, 6);
    EXPECT_EQ(st.DragonColour, 4);
    EXPECT_EQ(st.DragonHealth, 7);
    EXPECT_EQ(st.DragonStatus, 1);
    WingAverages(s.g, 90, Leadership::Weighted);
    // The last wing ends at slot 99, which leaves the index one past it, as in the other wings.
    EXPECT_EQ(st.CurrentCharacter, 100);
}

// Each wing gets different figures or a different name, so a row in the wrong place or rated from
// another wing's slots would show.
TEST(DragonwingStatus, OneLinePerWingUnderTheHeading) {
    Session s(Script({"screen", "type x"}));
    s.NewGame(0);
    GameState& st = s.g.state;
    Quiet(st);
    for (int i = 0; i <= 9; ++i) Set(st, i, kNines, i == 0 ? "J'xen" : "Rider");
    // The board rates without leadership: a bronze leader and brown second
    // leave morale at 9.
    for (int i = 10; i <= 19; ++i) Set(st, i, {9, 8, 7, 6, 1, i == 11 ? 3 : 4, 5, 1}, i == 10 ? "Brannoc" : "Rider");
    // The Wingleader's slot supplies the row's name, so it goes blank, while the nine others still
    // rate 45 / 10 = 4.
    Vacate(st, 20);
    for (int i = 21; i <= 29; ++i) Set(st, i, {5, 5, 5, 5, 1, 2, 5, 1});
    // A wing wholly weyred rates 0 yet keeps its row and name. The eight letters end at column 8,
    // one short of the gap before the dash.
    for (int i = 30; i <= 39; ++i) Set(st, i, {9, 9, 9, 9, 0, 2, 9, 1}, i == 30 ? "Abcdefgh" : "Rider");
    for (int w = 4; w <= 9; ++w)
        for (int i = 10 * w; i <= 10 * w + 9; ++i) Set(st, i, {1, 1, 1, 1, 1, 2, 1, 1}, "Wing" + std::to_string(w));
    EXPECT_TRUE(s.Returns(DragonwingStatus));
    EXPECT_EQ(s.row(0, 1), "DRAGONWING STATUS:");
    EXPECT_EQ(s.row(0, 2), "");
    EXPECT_EQ(s.row(0, 3), "");
    EXPECT_EQ(s.row(0, 4), "           MOR  FAT  EXP  HEL  DGH");
    EXPECT_EQ(s.row(0, 5), "");
    EXPECT_EQ(s.row(0, 6), Line("J'xen", 9, 9, 9, 9, 9));
    EXPECT_EQ(s.row(0, 7), Line("Brannoc", 9, 8, 7, 6, 5));
    EXPECT_EQ(s.row(0, 8), Line("", 4, 4, 4, 4, 4));  // vacant Wingleader: blank name
    EXPECT_EQ(s.row(0, 9), Line("Abcdefgh", 0, 0, 0, 0, 0));
    // Wings 4..9 fall on rows 10..15, which completes the ten rows begun at row 6.
    for (int w = 4; w <= 9; ++w) EXPECT_EQ(s.row(0, 6 + w), Line("Wing" + std::to_string(w), 1, 1, 1, 1, 1)) << w;
    EXPECT_EQ(s.row(0, 16), "");
    EXPECT_EQ(s.row(0, 23), "PRESS ANY KEY TO CONTINUE:");
    // Spelled out once, so the column helper cannot hide a fault.
    EXPECT_EQ(s.row(0, 7), "Brannoc  -  9    8    7    6    5");
}
