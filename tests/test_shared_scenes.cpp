// SPDX-License-Identifier: GPL-3.0-or-later
// The scenes the events and the battle share: a rider's death, the flight
// call, the clearing of the battle's bottom rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/shared_scenes.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Plays the shared scenes in a scripted session, then checks the game state, the captured screen
// and the recorded tones they leave. The rider tests start from a quieted new game, plant riders
// and dragons in its tables and kill them through one helper, which clears the screen, runs the
// death and waits for a key. The flight call and the bottom rows each run in a plain session
// instead.
struct Fixture {
    Fixture() : s(Script({"wait 10", "screen"}), 3) {
        s.NewGame(0);
        Quiet(s.g.state);
    }
    // Kills `who` in `mode`; returns the screen the death left.
    Rows Kill(int who, std::int16_t mode) {
        s.Run([&](Game& g) {
            g.con.cls();
            // RiderDeath gets no rider as an argument, so the slain one must be put here before
            // the call.
            g.state.CurrentCharacter = static_cast<std::int16_t>(who);
            RiderDeath(g, mode);
            // This wait gives the script a place to take its screen once the death is over.
            g.con.readKey();
        });
        return s.screens().back();
    }
    DragonEntry& Dragon(int i) { return s.g.state.DragonTable[static_cast<std::size_t>(i)]; }
    Session s;
};

TEST(RiderDeath, AnnouncesByModeAndEmptiesTheSlot) {
    struct Case {
        std::int16_t mode;
        std::string line;
    };
    for (const Case& c :
         {Case{0, "Tal dies. Varuth goes Between."}, Case{1, "Varuth is no more. Tal dies."}, Case{999, ""}}) {
        Fixture f;
        f.s.Who(35) = {"Tal", Code(5, 2, 3, 4, 3)};
        f.Dragon(35) = {"Varuth", 1391};
        Rows rows = f.Kill(35, c.mode);
        EXPECT_EQ(rows[0], c.line) << c.mode;
        EXPECT_TRUE(f.s.Who(35).name.empty());
        // The death may also lower the first digit by chance, so that one is taken from the
        // result. The next three must stay 2, 3, 4 and the last must fall from 3 to 0.
        EXPECT_EQ(f.s.Who(35).AttributeCode, Code(CodeDigit(f.s.Who(35).AttributeCode, 1), 2, 3, 4, 0));
        EXPECT_EQ(f.Dragon(35).name, "Varuth");
        EXPECT_EQ(f.Dragon(35).DragonCode, 1391);
    }
}

TEST(RiderDeath, KeepsTheDutyCounts) {
    Fixture f;
    GameState& st = f.s.g.state;
    st.WeyrlingmasterCount = 1;
    st.WeyrsecondCount = 1;
    // A last digit of 3 is counted in WeyrlingmasterCount and a 9 in WeyrsecondCount, so the two
    // planted riders match the counts of 1 set above.
    f.s.Who(12) = {"Orm", Code(5, 5, 5, 5, 3)};
    f.s.Who(13) = {"Pell", Code(5, 5, 5, 5, 9)};
    f.Kill(12, 999);
    f.Kill(13, 999);
    EXPECT_EQ(st.WeyrlingmasterCount, 0);
    EXPECT_EQ(st.WeyrsecondCount, 0);
}

TEST(RiderDeath, TheJuniorWeyrwomenMoveUp) {
    Fixture f;
    f.s.Who(120) = {"Ysa", Code(5, 5, 5, 5, 4)};
    f.s.Who(121) = {"Mira", Code(4, 4, 4, 4, 2)};
    f.s.Who(122) = {"Ilde", Code(3, 3, 3, 3, 5)};
    f.Dragon(121) = {"Corith", 1591};
    f.Dragon(122) = {"Lanith", 1592};
    // The later entries move down one slot with their dragons, 121 to 120 and 122 to 121, which
    // leaves 122 without a name.
    f.Kill(120, 999);
    EXPECT_EQ(f.s.Who(120).name, "Mira");
    EXPECT_EQ(f.s.Who(120).AttributeCode, Code(4, 4, 4, 4, 2));
    EXPECT_EQ(f.Dragon(120).name, "Corith");
    EXPECT_EQ(f.s.Who(121).name, "Ilde");
    EXPECT_EQ(f.Dragon(121).DragonCode, 1592);
    EXPECT_TRUE(f.s.Who(122).name.empty());
}

// Morale lost by everyone in 0..119: up to 4 for a rider's death, up to 9 for
// a weyrwoman's, none in battle. Over 120 slots the largest loss seen shows
// the bound, the mean its spread.
TEST(RiderDeath, MoraleLossBySlain) {
    struct Case {
        int who;
        std::int16_t mode;
        int maxLoss;
    };
    for (const Case& c : {Case{35, 0, 4}, Case{120, 1, 9}, Case{35, 999, 0}}) {
        Fixture f;
        // Starting at 9 leaves room for the full loss of 9 before the digit reaches 0.
        for (int i = 0; i <= 119; ++i) f.s.Who(i).AttributeCode = Code(9, 5, 5, 5, 1);
        f.s.Who(121).name = "Mira";
        f.Kill(c.who, c.mode);
        int most = 0;
        double sum = 0;
        for (int i = 0; i <= 119; ++i) {
            int loss = 9 - CodeDigit(f.s.Who(i).AttributeCode, 1);
            most = std::max(most, loss);
            sum += loss;
        }
        EXPECT_EQ(most, c.maxLoss) << c.who;
        // An even spread from 0 to the bound has half of it as its mean: for 4 that is 2, give or
        // take 0.2 + 0.32 = 0.52.
        EXPECT_NEAR(sum / 120, c.maxLoss / 2.0, 0.2 + c.maxLoss * 0.08) << c.who;
    }
}

TEST(RiderDeath, ToneInTheBackgroundUntilTheWaitEnds) {
    Fixture f;
    f.s.Who(35).name = "Tal";
    f.Kill(35, 0);
    const auto& tones = f.s.host().recordedAudio().tones;
    ASSERT_FALSE(tones.empty());
    auto first150 = std::find_if(tones.begin(), tones.end(), [](const ToneRecord& t) { return t.hz == 150; });
    ASSERT_NE(first150, tones.end());
    EXPECT_NEAR(first150->seconds, 300 / 18.2, 0.01);
    EXPECT_FALSE(f.s.g.con.foregroundMusic());
}

TEST(FlightCall, ElevenFallingTonesThenARest) {
    Session s(Script({"screen"}));
    s.NewGame(0);
    s.Run([](Game& g) {
        FlightCall(g);
        g.con.readKey();
    });
    const auto& tones = s.host().recordedAudio().tones;
    std::vector<double> hz;
    for (const ToneRecord& t : tones) hz.push_back(t.hz);
    // Only the last twelve tones count: the eleven from 120 down to 100, and the rest. The min
    // keeps the iterator in range when fewer were recorded.
    std::vector<double> tail(hz.end() - std::min<std::size_t>(hz.size(), 12), hz.end());
    std::vector<double> want;
    for (int f = 120; f >= 100; f -= 2) want.push_back(f);
    want.push_back(30000);
    EXPECT_EQ(tail, want);
    EXPECT_TRUE(s.g.con.foregroundMusic());
}

TEST(ClearBottomRows, ClearsRows24And25AndPlacesTheCursor) {
    Session s(Script({"screen"}));
    s.NewGame(0);
    s.Run([](Game& g) {
        for (int r = 20; r <= 25; ++r) {
            g.con.locate(r, 1);
            g.con.print("XXXX");
        }
        ClearBottomRows(g);
        g.con.print("AB");
        g.con.readKey();
    });
    EXPECT_EQ(s.row(-1, 23), "XXXX");
    // Old text left on the row would read ABXX, and a cursor elsewhere would shift the letters.
    EXPECT_EQ(s.row(-1, 24), "AB");
    EXPECT_EQ(s.row(-1, 25), "");
}

}  // namespace
