// SPDX-License-Identifier: GPL-3.0-or-later
// The opening of an attack, the conditions drawn for it, and the board.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "battle/board.h"
#include "battle/threadfall.h"
#include "tests/battle_fixture.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Runs the opening of a battle through a scripted fixture and checks the screen text, the recorded
// tones and the battle state. Conditions are drawn at random, so the tests either look up the
// expected words from the state that was drawn, or repeat SetUpBattle thousands of times and
// compare ranges and rates. Riders share one table, ten to a wing, so index 30 leads wing 3; the
// tests fill the slots they need before Run starts the game code. kTick is one tick in seconds,
// about 0.0549, so a two-tick tone lasts about 0.11 s.
constexpr double kTick = 65536.0 / 1193182.0;

// Builds the expected text of one wing's line. The name must have at most 8 characters, or the
// unsigned padding count wraps round. With one-digit values the averages stand in columns 15, 19,
// 23, 27 and 31, and c starts at column 34, so " 5" puts the 5 under the heading's C in column 35.
std::string WingRow(int level, const std::string& name, int m, int f, int e, int h, int d, const std::string& c = "") {
    std::string row = std::to_string(level) + " " + name + std::string(8 - name.size(), ' ') + " -  ";
    for (int v : {m, f, e, h, d}) row += std::to_string(v) + "   ";
    row = row.substr(0, row.size() - 1) + c;
    // With c empty the line would end in blanks, which the screen rows it is compared with do not
    // have.
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

}  // namespace

TEST(BattleBoard, OpeningFlashesWithItsTones) {
    BattleFixture f({});
    f.s.Run([&](Game& g) { ThreadfallOpening(g); });
    EXPECT_EQ(f.s.g.con.screen().rowText(1), "         ZAROZODU' ZOVEZUR IVUZ");
    EXPECT_EQ(f.s.g.con.screen().rowText(4), "");
    EXPECT_TRUE(f.s.g.con.foregroundMusic());
    // Four rounds of six tones make 24. A round lasts 11 ticks, but the second holds its last tone
    // for 4 ticks instead of 1 and lasts 14, so the whole takes 47 ticks, about 2.58 s.
    std::vector<std::pair<double, double>> expect;
    for (int r = 1; r <= 4; ++r)
        for (auto [hz, ticks] : std::initializer_list<std::pair<double, double>>{
                 {220, 2}, {400, 2}, {30000, 1}, {220, 2}, {400, 3}, {30000, r == 2 ? 4 : 1}})
            expect.emplace_back(hz, ticks * kTick);
    const auto& tones = f.s.host().recordedAudio().tones;
    // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(tones.size(), expect.size());
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].hz, expect[i].first) << i;
        EXPECT_NEAR(tones[i].seconds, expect[i].second, 1e-9) << i;
        // Foreground: each tone waits for the one before it.
        if (i > 0) {
            EXPECT_NEAR(tones[i].start, tones[i - 1].start + tones[i - 1].seconds, 1e-9) << i;
        }
    }
}

// The board as the player first sees it: the hold, the readiness, the
// conditions, a line a wing with its averages and the members out of action,
// the levels, the fall and the maneuver.
TEST(BattleBoard, BoardAsFirstDrawn) {
    BattleFixture f({"screen"});
    for (int i = 30; i <= 39; ++i) f.Set(i, Code(6, 7, 8, 5, 1), Dragon(3, 9, 1));
    f.st().CharacterTable[30].name = "Tarn";
    // The first five riders are weyred (last digit 0), which leaves half of wing 5 to fly.
    for (int i = 50; i <= 59; ++i) f.Set(i, Code(6, 7, 8, 5, i < 55 ? 0 : 1), Dragon(3, 9, 1));
    // A last dragon digit of 0 grounds all ten of wing 9, though the riders themselves are fit.
    for (int i = 90; i <= 99; ++i) f.Set(i, Code(6, 7, 8, 5, 1), Dragon(3, 9, 0));
    f.st().CharacterTable[70].name = "";
    f.s.Run([&](Game& g) {
        OpenThreadfall(g, f.b);
        OrderLoop(g, f.b);
    });
    const BattleState& b = f.b;
    const char* winds[] = {"Calm", "Light", "Moderate", "Heavy"};
    const char* weather[] = {"Clear", "Misty", "Foggy", "Dense fog"};
    const char* fall[] = {"Sparce", "Medium", "Thick", "Sheeting"};
    auto row = [&](int r) { return f.s.row(0, r); };
    EXPECT_EQ(row(1), "         ZAROZODU' ZOVEZUR IVUZ");
    EXPECT_EQ(row(2), "Threadfall at " + f.st().PlaceNames[static_cast<std::size_t>(b.AttackedHold - 128)] + " Hold");
    EXPECT_EQ(row(3), b.ReadinessPenalty == 2 ? "Weyr unprepared for attack" : "Weyr prepared for attack");
    // Weather starts at column 17 whatever the wind: "Moderate", the longest word, just fills
    // columns 9 to 16.
    EXPECT_EQ(row(4), RowOf({{1, "Winds - "}, {9, winds[b.Winds]}, {17, "  Weather - "}, {29, weather[b.Weather]}}));
    EXPECT_EQ(row(5), "             MOR FAT EXP HEL DGH  C  S");
    for (int w = 0; w < 10; ++w) EXPECT_EQ(f.s.at(0, w + 6, 1, 2), "3 ") << "wing " << w;
    EXPECT_EQ(row(9), WingRow(3, "Tarn", 6, 7, 8, 5, 9));
    // Sums run over the five who can fly but are divided by all ten, and fractions are dropped:
    // fatigue 5 x 7 / 10 = 3.5 shows as 3, health 5 x 5 / 10 = 2.5 as 2.
    EXPECT_EQ(row(11), WingRow(3, f.NameOf(50), 3, 3, 4, 2, 4, " 5"));
    EXPECT_EQ(row(13).substr(0, 14), "3          -  ");
    // With nobody left to fly the averages are 0 and a star replaces the count of 10.
    EXPECT_EQ(row(15), WingRow(3, f.NameOf(90), 0, 0, 0, 0, 0, " *"));
    EXPECT_EQ(row(16), "");
    EXPECT_EQ(row(17), "");
    EXPECT_EQ(row(18), RowOf({{1, " LEVEL 3 - 0"}, {25, std::string("Fall - ") + fall[b.FallDensity]}}));
    EXPECT_EQ(row(19), " LEVEL 2 - 0");
    EXPECT_EQ(row(20), RowOf({{1, " LEVEL 1 - 0"}, {25, "Wing Maneuver -"}}));
    EXPECT_EQ(row(21), RowOf({{1, "GROUNDED - 0"}, {27, "Standard"}}));
    EXPECT_EQ(row(22), RowOf({{30, "V"}}));
    EXPECT_EQ(row(23), RowOf({{27, "Flight"}}));
    EXPECT_EQ(row(24), "COMMAND:");
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(f.s.g.con.screen().cursorRow(), 24);
    EXPECT_EQ(f.s.g.con.screen().cursorCol(), 10);
    // The player's wing leads the board.
    EXPECT_EQ(f.s.at(0, 6, 3, 8), (f.NameOf(0) + "        ").substr(0, 8));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(b.WingsAtLevel[static_cast<std::size_t>(k)], k == 3 ? 10 : 0);
    for (const WingBattle& w : b.WingBattleTable) {
        EXPECT_EQ(w.Level, 3);
        EXPECT_GE(w.Firestone, 5);
        EXPECT_LE(w.Firestone, 19);
    }
    EXPECT_GE(b.AttackedHold, 140);
    EXPECT_LE(b.AttackedHold, 146);
}

// More Thread falls as the Pass wears on: 26 clumps at its start, 26 + 0..m-1
// with m = 5 x (rounded game time / 255), and a second draw of 26..156 for
// anything above 131.
TEST(BattleBoard, ThreadToFallGrowsWithThePass) {
    struct Case {
        float gameTime;
        int least, most;
    } cases[] = {
        {-3000, 26, 26},                                     // only a crafted save brings Thread before the Pass
        {0, 26, 26},      {254, 26, 26}, {2549.4f, 26, 70},  // rounds to 2549: m = 45
        {2550, 26, 75},                                      // m = 50
        {99000, 26, 156},
    };
    // At game time 99000, m is 5 x 388 = 1940, so most first draws pass 131 and are drawn again,
    // which caps the result at 156.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameTime);
        BattleFixture f({});
        f.st().GameTime = c.gameTime;
        int least = 1000, most = 0, aboveFirstDraw = 0;
        f.s.Run([&](Game& g) {
            // Enough runs to meet both ends of the range: with 50 equally likely values, the
            // chance of missing a given one is (49/50)^3000, practically nil.
            for (int i = 0; i < 3000; ++i) {
                BattleState b;
                SetUpBattle(g, b);
                int n = b.ThreadCount[kThreadAbove];
                least = std::min(least, n);
                most = std::max(most, n);
                // Only the second draw can leave a value above 131, so one such count proves that
                // it took place.
                if (n > 131) ++aboveFirstDraw;
            }
        });
        EXPECT_EQ(least, c.least);
        EXPECT_EQ(most, c.most);
        if (c.most > 131) {
            EXPECT_GT(aboveFirstDraw, 0);
        }
    }
}

// Caught unprepared one time in n / 2 + 2 for n Watchriders, the weyr loses
// 2 from every engagement score.
TEST(BattleBoard, WatchridersKeepTheWeyrPrepared) {
    struct Case {
        int watchRiders;
        double odds;
        int trials;
    } cases[] = {{0, 1.0 / 2, 20000}, {1, 1.0 / 2, 20000}, {4, 1.0 / 4, 20000}, {10, 1.0 / 7, 40000}};
    // The halving drops fractions, so a single Watchrider gains nothing: 1 / 2 + 2 is still 2. Ten
    // give 10 / 2 + 2 = 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watchRiders);
        BattleFixture f({});
        // Every slot is rewritten so that no rider already in the table adds to the Watchriders
        // counted (last digit 2).
        for (int i = 0; i <= kLastRider; ++i) f.Set(i, Code(5, 5, 5, 5, i < c.watchRiders ? 2 : 1), Dragon(2, 5, 1));
        const int trials = c.trials;
        int unprepared = 0;
        bool wordsMatch = true;
        f.s.Run([&](Game& g) {
            for (int i = 0; i < trials; ++i) {
                BattleState b;
                // Clears the last run's words, so row 3 can only match if this set-up printed it.
                g.con.cls();
                SetUpBattle(g, b);
                if (b.ReadinessPenalty == 2) ++unprepared;
                EXPECT_TRUE(b.ReadinessPenalty == 0 || b.ReadinessPenalty == 2);
                std::string words = g.con.screen().rowText(3);
                wordsMatch &= words == (b.ReadinessPenalty ? "Weyr unprepared for attack" : "Weyr prepared for attack");
            }
        });
        EXPECT_TRUE(wordsMatch);
        // At odds of 1/2 over 20000 trials the standard deviation is about 0.0035, so fewer trials
        // would need a wider margin.
        EXPECT_NEAR(static_cast<double>(unprepared) / trials, c.odds, 0.007);
    }
}

// Leadership counts a bronze Wingleader's experience twice and a brown or
// bronze Wingsecond's once, only while each is flying; out of action counts
// the weyred, the grounded and the vacant.
TEST(BattleBoard, LeadershipAndMembersOutOfAction) {
    struct Case {
        const char* what;
        std::int32_t leader;
        std::int16_t leaderDragon;
        std::int32_t second;
        std::int16_t secondDragon;
        int leadership;
    } cases[] = {
        {"bronze leader, brown second", Code(5, 5, 9, 5, 1), Dragon(4, 5, 1), Code(5, 5, 6, 5, 1), Dragon(3, 5, 1), 8},
        {"blue leader counts nothing", Code(5, 5, 9, 5, 1), Dragon(2, 5, 1), Code(5, 5, 6, 5, 1), Dragon(4, 5, 1), 2},
        {"green second counts nothing", Code(5, 5, 4, 5, 1), Dragon(4, 5, 1), Code(5, 5, 9, 5, 1), Dragon(1, 5, 1), 2},
        {"weyred leader", Code(5, 5, 9, 5, 0), Dragon(4, 5, 1), Code(5, 5, 9, 5, 1), Dragon(4, 5, 1), 3},
        {"grounded second", Code(5, 5, 9, 5, 1), Dragon(4, 5, 1), Code(5, 5, 9, 5, 1), Dragon(4, 5, 0), 6},
        {"both at their best", Code(5, 5, 9, 5, 1), Dragon(4, 5, 1), Code(5, 5, 9, 5, 9), Dragon(4, 5, 1), 9},
    };
    // The score is the counted experience over 3, fractions dropped: bronze 9 and brown 6 give (2
    // x 9 + 6) / 3 = 8, while a bronze leader of 4 alone gives 8 / 3, so 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleFixture f({});
        for (int i = 40; i <= 49; ++i) f.Set(i, Code(5, 5, 5, 5, 1), Dragon(2, 5, 1));
        f.Set(40, c.leader, c.leaderDragon);
        f.Set(41, c.second, c.secondDragon);
        f.Set(44, Code(5, 5, 5, 5, 0), Dragon(2, 5, 1));
        f.Set(47, Code(5, 5, 5, 5, 1), Dragon(2, 5, 0));
        f.Set(48, "", kVacantCode, kVacantDragon);
        f.s.Run([&](Game& g) { SetUpBattle(g, f.b); });
        EXPECT_EQ(f.b.WingBattleTable[4].Leadership, c.leadership);
        // Riders 44, 47 and 48 are out in each case. The last decimal digit is the leader's duty
        // or the second dragon's fitness, so a weyred leader or a grounded second makes it 4.
        int out = 3 + (c.leader % 10 == 0) + (c.secondDragon % 10 == 0);
        EXPECT_EQ(f.b.WingBattleTable[4].OutOfAction, out);
    }
}
