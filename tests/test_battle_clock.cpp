// SPDX-License-Identifier: GPL-3.0-or-later
// The fall: the engagement score and its roll, injury and death, the
// engagement on the screen, the firestone request, the Queens' Wing, and the
// battle clock's pace and end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/battle_clock.h"
#include "battle/board.h"
#include "tests/battle_fixture.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Chance that `event` is true over `trials` runs on a fixed seed.
double Rate(const std::function<bool(Random&)>& event, int trials = 200000, std::uint64_t seed = 11) {
    Random rng(seed);
    int hits = 0;
    for (int i = 0; i < trials; ++i) hits += event(rng) ? 1 : 0;
    return static_cast<double>(hits) / trials;
}

// A battle where wing 3 alone can fly, with one rider of its ten: index 34,
// Tarn, with the given digits. Thread waits at every level.
void OneRiderUp(BattleFixture& f, std::int32_t code, std::int16_t dragon) {
    f.WeyrEveryone();
    f.Set(34, "Tarn", code, dragon);
    f.b.WingBattleTable[3].OutOfAction = 9;
    f.b.WingsAtLevel[3] = 10;
    f.b.WingBattleTable[3].Firestone = 15;
    f.b.ThreadCount = {0, 4, 4, 4, 0};
}

}  // namespace

TEST(BattleRules, RiderBase) {
    BattleFixture f({});
    GameState& s = f.st();
    s.Experience = s.Fatigue = s.DragonHealth = s.Morale = s.Health = 9;
    EXPECT_EQ(RiderBase(s, 9), 9);  // (27 + 9 + 18 + 18 + 9 + 9) / 10
    s.Experience = 5;
    s.Fatigue = 3;
    s.DragonHealth = 7;
    s.Morale = 2;
    s.Health = 8;
    EXPECT_EQ(RiderBase(s, 4), 4);  // (15 + 4 + 6 + 14 + 2 + 8) / 10 = 4.9
    EXPECT_EQ(RiderBase(s, 5), 5);
}

// The score: base - readiness + (miner / 1.5 - winds - penalty) + (attribute 3
// + green) - no firestone + (2 - level - density), rounded.
TEST(BattleRules, EngagementScore) {
    struct Case {
        const char* what;
        std::function<void(BattleState&)> build;
        int level, base, penalty, colour;
        int score;
    } cases[] = {
        {"a blue at level 3 in a sparse fall", [](BattleState&) {}, 3, 9, 0, 2, 10},
        {"the same at level 1 in a sheeting fall", [](BattleState& b) { b.FallDensity = 3; }, 1, 9, 0, 2, 9},
        {"green flames better", [](BattleState&) {}, 3, 9, 0, 1, 11},
        {"unprepared", [](BattleState& b) { b.ReadinessPenalty = 2; }, 3, 9, 0, 2, 8},
        {"no firestone in hand", [](BattleState& b) { b.WingBattleTable[3].Firestone = 0; }, 3, 9, 0, 2, 8},
        {"waiting for a run", [](BattleState& b) { b.WingBattleTable[3].Firestone = -1; }, 3, 9, 0, 2, 8},
        {"heavy winds and two misses", [](BattleState& b) { b.Winds = 3; }, 3, 9, 2, 2, 5},
        {"a sharp maneuver", [](BattleState& b) { b.ManeuverAttributes[2] = 4; }, 3, 9, 0, 2, 14},
        {"a dull one", [](BattleState& b) { b.ManeuverAttributes[2] = -4; }, 2, 9, 0, 2, 7},
        {"weyrminer 1: two thirds rounds up", [](BattleState& b) { b.WeyrcraftEffects[4] = 1; }, 3, 9, 0, 2, 9},
        {"weyrminer 2: one and a third rounds down", [](BattleState& b) { b.WeyrcraftEffects[4] = 2; }, 3, 9, 0, 2, 9},
        {"weyrminer 4", [](BattleState& b) { b.WeyrcraftEffects[4] = 4; }, 3, 9, 0, 2, 11},
        {"no weyrminer", [](BattleState& b) { b.WeyrcraftEffects[4] = 0; }, 3, 9, 0, 2, 8},
        {"everything against",
         [](BattleState& b) {
             b.ReadinessPenalty = 2;
             b.Winds = 3;
             b.FallDensity = 3;
             b.ManeuverAttributes[2] = -4;
             b.WeyrcraftEffects[4] = 0;
             b.WingBattleTable[3].Firestone = -1;
         },
         3, 0, 5, 4, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleState b;
        b.WeyrcraftEffects[4] = 3;
        b.WingBattleTable[3].Firestone = 5;
        c.build(b);
        EXPECT_EQ(EngagementScore(b, 3, c.level, c.base, c.penalty, c.colour), c.score);
    }
}

// A score s of 2 or more burns the clump with chance (s - 1) / s; 1 or less
// never does.
TEST(BattleRules, ClumpDestroyedOdds) {
    struct Case {
        int score;
        double odds, within;
    } cases[] = {{10, 0.9, 0.003}, {3, 2.0 / 3, 0.005}, {2, 0.5, 0.005}, {1, 0, 0}, {0, 0, 0}, {-4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_NEAR(Rate([&](Random& r) { return ClumpDestroyed(r, c.score); }), c.odds, c.within);
    }
}

// Hurt when the rider's guard y = 0.7 exp + 0.3 dragon health - weather +
// (attribute 2 - 0..density) gives floor(r y) = 0: always for y in 0..1, 1 in
// y above, next to never below 0.
TEST(BattleRules, InjuryOdds) {
    struct Case {
        const char* what;
        int experience, dragonHealth, weather, ward, density;
        double odds;
    } cases[] = {
        {"no guard", 0, 0, 0, 0, 0, 1.0},
        {"guard 0.6", 0, 2, 0, 0, 0, 1.0},
        {"guard 9", 9, 9, 0, 0, 0, 1.0 / 9},
        {"experience weighs more than the dragon", 9, 0, 0, 0, 0, 1 / 6.3},
        {"the dragon less", 0, 9, 0, 0, 0, 1 / 2.7},
        {"fog and a ward", 5, 5, 1, 2, 0, 1.0 / 6},
        {"a sheeting fall", 9, 9, 0, 0, 3, (1.0 / 9 + 1.0 / 8 + 1.0 / 7 + 1.0 / 6) / 4},
        {"below nothing", 0, 0, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleState b;
        b.Weather = static_cast<std::int16_t>(c.weather);
        b.ManeuverAttributes[1] = static_cast<std::int16_t>(c.ward);
        b.FallDensity = static_cast<std::int16_t>(c.density);
        EXPECT_NEAR(Rate([&](Random& r) { return Injured(r, b, c.experience, c.dragonHealth); }), c.odds, 0.004);
    }
}

// After his wounds a rider dies when either health is below 0, or 1 in
// 2 health + 2, or 1 in 4 dragon health + 2. The player never dies.
TEST(BattleRules, DeathOdds) {
    struct Case {
        int index, health, dragonHealth;
        double odds;
    } cases[] = {
        {34, 0, 0, 3.0 / 4},
        {34, 1, 0, 1 - 3.0 / 4 * 1.0 / 2},
        {34, 0, 1, 1 - 1.0 / 2 * 5.0 / 6},
        {34, 9, 9, 1 - 19.0 / 20 * 37.0 / 38},
        {34, -1, 9, 1},
        {34, 9, -3, 1},
        {0, 0, 0, 0},
        {0, -4, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.index << " " << c.health << " " << c.dragonHealth);
        EXPECT_NEAR(Rate([&](Random& r) { return DiesOfWounds(r, c.index, c.health, c.dragonHealth); }), c.odds, 0.004);
    }
}

// An engagement names the rider on row 25, redraws his wing's line and the
// level counts, and waits 2 seconds; a wing whose last firestone that was
// asks for a run once, and fights on 2 points down.
TEST(BattleRules, EngagementAndTheFirestoneRequest) {
    BattleFixture f({"screen", "wait 2.5", "screen", "wait 5", "screen"});
    // Inexperienced on a tired dragon in fog: never hurt, so nothing else shows.
    OneRiderUp(f, Code(6, 9, 0, 9, 1), Dragon(2, 0, 1));
    f.b.Weather = 3;
    f.b.WingBattleTable[3].Firestone = 1;
    std::size_t bells = 0;
    bool took = false, second = false;
    f.s.Run([&](Game& g) {
        took = Engagement(g, f.b);
        bells = f.s.host().recordedAudio().bells.size();
        EXPECT_EQ(f.b.WingBattleTable[3].Firestone, -1);
        second = Engagement(g, f.b);
    });
    ASSERT_TRUE(took && second);
    EXPECT_EQ(f.s.row(0, 25), "Tarn of Wing 3 (34)");
    // The line names the Wingleader.
    EXPECT_EQ(f.s.at(0, 9, 3, 12), (f.NameOf(30) + "        ").substr(0, 8) + " -  ");
    EXPECT_EQ(f.s.at(0, 9, 34, 5), " 9   ");
    EXPECT_EQ(f.s.row(1, 25), "Wing 3 requests firestone run");
    EXPECT_EQ(f.s.at(1, 9, 38, 1), "F");
    EXPECT_EQ(bells, 2u);
    // The second engagement asks nothing more; the mark stays.
    EXPECT_EQ(f.s.host().recordedAudio().bells.size(), 2u);
    EXPECT_EQ(f.b.WingBattleTable[3].Firestone, -1);
    EXPECT_EQ(f.s.g.con.screen().rowText(25), "");
    EXPECT_EQ(f.Now(9, 38, 1), "F");
    // Two clumps met: each burnt or fell a level, none is lost.
    int total = 0;
    for (int k = 0; k <= 3; ++k) total += f.b.ThreadCount[static_cast<std::size_t>(k)];
    EXPECT_EQ(total, 12);
    EXPECT_EQ(f.TonesOf(400), 2);
    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(f.Now(21 - k, 11, 3),
                  NumberText(static_cast<std::int64_t>(f.b.ThreadCount[static_cast<std::size_t>(k)])));
}

// Riders in the air lose heart when Thread gets through and gain it when
// they burn it, gain experience, and tire (a bronze's rider less often).
TEST(BattleRules, EngagementChangesTheRider) {
    BattleFixture f({"wait 1e9"});
    OneRiderUp(f, Code(5, 9, 0, 9, 1), Dragon(4, 0, 1));
    f.b.WingBattleTable[3].OutOfAction = 0;
    f.b.WeyrcraftEffects[4] = 5;
    f.b.Weather = 3;
    int burnt = 0, through = 0, tired = 0, rounds = 2000;
    f.s.Run([&](Game& g) {
        for (int i = 0; i < rounds; ++i) {
            for (int c = 30; c <= 39; ++c) f.Set(c, Code(5, 9, 0, 9, 1), Dragon(4, 0, 1));
            f.b.ThreadCount = {0, 4, 4, 4, 0};
            while (!Engagement(g, f.b)) {
            }
            const int rider = f.st().CurrentCharacter;
            EXPECT_GE(rider, 30);
            EXPECT_LE(rider, 39);
            int t = f.b.ThreadCount[0] + f.b.ThreadCount[1] + f.b.ThreadCount[2] + f.b.ThreadCount[3];
            int morale = CodeDigit(f.CodeOf(rider), 1);
            if (t == 11) {
                ++burnt;
                EXPECT_GE(morale, 5);
            } else {
                ++through;
                EXPECT_LE(morale, 5);
            }
            EXPECT_LE(CodeDigit(f.CodeOf(rider), 3), 1);
            if (CodeDigit(f.CodeOf(rider), 2) < 9) ++tired;
        }
    });
    EXPECT_GT(burnt, 0);
    EXPECT_GT(through, 0);
    // Winds 0 and attribute 1 at 0: a bronze's rider loses 1 + 0..level-1 one time in two.
    EXPECT_NEAR(static_cast<double>(tired) / rounds, 0.5, 0.04);
}

// A wounded rider may die: his name goes, he counts as a casualty and out of
// action, and a Weyrsecond's count follows him. The player is only hurt.
TEST(BattleRules, DeathInTheAir) {
    BattleFixture f({"screen", "wait 1e9"});
    // No guard at all: always hurt; wounds of 0..12 on health 0.
    OneRiderUp(f, Code(5, 5, 0, 0, 9), Dragon(2, 0, 1));
    f.st().WeyrsecondCount = 1;
    f.s.Run([&](Game& g) {
        while (!Engagement(g, f.b)) {
        }
    });
    ASSERT_EQ(f.b.Casualties, 1) << "this seed's wound kills";
    EXPECT_EQ(f.s.row(0, 25), "Tarn of Wing 3 dies");
    EXPECT_EQ(f.NameOf(34), "");
    EXPECT_EQ(CodeDigit(f.CodeOf(34), 5), 0);
    EXPECT_EQ(f.st().WeyrsecondCount, 0);
    EXPECT_EQ(f.b.WingBattleTable[3].OutOfAction, 10);
    EXPECT_EQ(f.Now(9, 34, 3), " * ");
    EXPECT_EQ(f.TonesOf(150), 1);

    BattleFixture p({"wait 1e9"});
    p.WeyrEveryone();
    p.Set(0, Code(5, 5, 0, 0, 1), Dragon(4, 0, 1));
    p.b.WingBattleTable[0].OutOfAction = 9;
    p.b.WingsAtLevel[3] = 10;
    p.s.Run([&](Game& g) {
        for (int i = 0; i < 200; ++i) {
            p.b.ThreadCount = {0, 4, 4, 4, 0};
            while (!Engagement(g, p.b)) {
            }
        }
    });
    EXPECT_EQ(p.b.Casualties, 0);
    EXPECT_EQ(p.NameOf(0), "J'xen");
    EXPECT_EQ(CodeDigit(p.CodeOf(0), 4), 0);
    EXPECT_EQ(CodeDigit(p.CodeOf(0), 5), 1);
    EXPECT_GT(p.TonesOf(120), 0);  // he was hurt
}

// The wing drawn: a miss on a wing that is out or at another level costs a
// point; with no wing at the level any wing that can fly is taken.
TEST(BattleRules, WingsAtOtherLevelsStandIn) {
    BattleFixture f({"wait 1e9"});
    OneRiderUp(f, Code(5, 9, 0, 9, 1), Dragon(2, 0, 1));
    f.b.Weather = 3;
    f.b.WingBattleTable[3].Level = 1;
    f.b.WingsAtLevel = {0, 1, 0, 9};
    f.s.Run([&](Game& g) {
        for (int i = 0; i < 50; ++i) {
            f.Set(34, "Tarn", Code(5, 9, 0, 9, 1), Dragon(2, 0, 1));
            f.b.ThreadCount = {0, 0, 0, 4, 0};
            while (!Engagement(g, f.b)) {
            }
            // No wing at all at level 2.
            f.Set(34, "Tarn", Code(5, 9, 0, 9, 1), Dragon(2, 0, 1));
            f.b.ThreadCount = {0, 0, 4, 0, 0};
            while (!Engagement(g, f.b)) {
            }
        }
    });
    EXPECT_EQ(f.TonesOf(400), 100);
    EXPECT_EQ(f.b.WingBattleTable[3].Level, 1);
}

// When no wing has anyone left to fly, Thread falls unopposed, a level at the
// step it would have been met, and the fall still ends.
TEST(BattleRules, FallEndsWithEveryWingOutOfAction) {
    BattleFixture f({"wait 1e9"});
    f.WeyrEveryone();
    f.b.ThreadCount = {0, 0, 0, 0, 30};
    f.b.FallDensity = 3;
    BattleSignal signal = BattleSignal::None;
    f.s.Run([&](Game& g) { signal = BattleClock(g, f.b); });
    EXPECT_EQ(signal, BattleSignal::FallEnded);
    EXPECT_EQ(f.b.ThreadCount, (std::array<std::int16_t, 5>{30, 0, 0, 0, 0}));
    EXPECT_EQ(f.TonesOf(400), 0);
    EXPECT_EQ(f.Now(21, 11, 4), " 30 ");
}

// A clump that gets through at level 1 reaches the ground; the last one in
// the air ends the fall with no key pressed.
TEST(BattleRules, LastClumpEndsTheFall) {
    BattleFixture f({"wait 1e9"});
    OneRiderUp(f, Code(0, 0, 0, 0, 1), Dragon(2, 0, 1));
    f.b.ReadinessPenalty = 2;
    f.b.Winds = 3;
    f.b.Weather = 3;
    f.b.ThreadCount = {0, 1, 0, 0, 0};
    BattleSignal signal = BattleSignal::None;
    f.s.Run([&](Game& g) {
        g.con.locate(24, 10);
        signal = BattleClock(g, f.b);
    });
    EXPECT_EQ(signal, BattleSignal::FallEnded);
    EXPECT_EQ(f.b.ThreadCount[kThreadGrounded], 1);
    EXPECT_EQ(f.Now(21, 11, 3), " 1 ");
    EXPECT_EQ(f.s.g.con.screen().cursorRow(), 24);
    EXPECT_EQ(f.s.g.con.screen().cursorCol(), 10);
}

// The clock steps 1000 times a second until a key waits, and leaves the key
// for the answer.
TEST(BattleRules, ClockStopsForAKeyAndLeavesIt) {
    BattleFixture f({"wait 0.5", "type 7"});
    f.StillBattle();
    BattleSignal signal = BattleSignal::None;
    Key key = 0;
    f.s.Run([&](Game& g) {
        signal = BattleClock(g, f.b);
        key = g.con.pollKey();
    });
    EXPECT_EQ(signal, BattleSignal::KeyWaiting);
    EXPECT_EQ(key, '7');
    EXPECT_GE(f.b.Steps, 500);
    EXPECT_LE(f.b.Steps, 502);
}

// Thread falls into level 3 one step in 140 - 35 x density; with no one in
// the second weyrwoman's slot the Queens' Wing is never struck.
TEST(BattleRules, ThreadFallsWithTheDensity) {
    for (int density = 0; density <= 3; ++density) {
        SCOPED_TRACE(density);
        BattleFixture f({"wait 1e9"});
        f.st().CharacterTable[121].name.clear();
        f.WeyrEveryone();
        const int trials = 200000;
        int falls = 0;
        f.s.Run([&](Game& g) {
            for (int i = 0; i < trials; ++i) {
                f.b.ThreadCount = {0, 0, 0, 0, 100};
                f.b.FallDensity = static_cast<std::int16_t>(density);
                BattleStep(g, f.b);
                if (f.b.ThreadCount[kThreadAbove] == 99) ++falls;
            }
        });
        EXPECT_NEAR(static_cast<double>(falls) / trials, 1.0 / (140 - 35 * density), 0.1 / (140 - 35 * density));
        EXPECT_EQ(f.TonesOf(120), 0);
    }
}

// Thread strikes a weyrwoman: 0..12 off her health and her queen's; below 0
// she dies without the weyr's mourning, and the juniors move up.
TEST(BattleRules, QueensWingStrike) {
    BattleFixture f({"screen", "wait 1e9"});
    GameState& st = f.st();
    f.Set(120, "Ilsabet", Code(5, 4, 3, 9, 3), Dragon(5, 9, 1));
    f.Set(121, "Marvone", Code(5, 4, 3, 9, 3), Dragon(5, 9, 1));
    st.CharacterTable[122].name.clear();
    int deaths = 0, rounds = 0;
    std::vector<std::int32_t> morale;
    for (int i = 0; i <= kLastWeyrling; ++i) morale.push_back(f.CodeOf(i));
    f.s.Run([&](Game& g) {
        for (; rounds < 3000; ++rounds) {
            f.Set(120, "Ilsabet", Code(5, 4, 3, 9, 3), Dragon(5, 9, 1));
            f.Set(121, "Marvone", Code(5, 4, 3, 9, 3), Dragon(5, 9, 1));
            short before = f.b.Casualties;
            QueensWingStrike(g, f.b);
            if (f.b.Casualties == before) {
                int struck = st.CurrentCharacter;
                EXPECT_LE(CodeDigit(f.CodeOf(struck), 4), 9);
                EXPECT_GE(CodeDigit(f.CodeOf(struck), 4), 0);
            } else {
                ++deaths;
                EXPECT_EQ(f.NameOf(120).empty(), false);
                EXPECT_EQ(f.NameOf(121), "");
            }
        }
    });
    // Either health below 0: 1 - (10/13)^2.
    EXPECT_NEAR(static_cast<double>(deaths) / rounds, 1 - 100.0 / 169, 0.03);
    std::string first = f.s.row(0, 25);
    EXPECT_TRUE(first == "Ilsabet of Queens' Wing" || first == "Marvone of Queens' Wing" ||
                first == "Ilsabet of Queens' Wing dies" || first == "Marvone of Queens' Wing dies")
        << first;
    EXPECT_EQ(f.Now(25, 1, 29), std::string(29, ' '));
    for (int i = 0; i <= kLastWeyrling; ++i) EXPECT_EQ(f.CodeOf(i), morale[static_cast<std::size_t>(i)]) << i;
}

// The step's rule draws and changes the state and leaves the board alone: no
// cell changes, no tone sounds. What it returns tells what happened to the
// state.
TEST(BattleRules, TheStepsRuleLeavesTheBoardAlone) {
    BattleFixture f({"wait 1e9"});
    OneRiderUp(f, Code(5, 5, 0, 0, 9), Dragon(2, 0, 1));
    f.b.WingBattleTable[3].Firestone = 1;
    f.st().WeyrsecondCount = 1;
    f.s.Run([&](Game& g) {
        g.con.locate(3, 3);
        g.con.print("board");
        auto rows = [&g] {
            std::vector<std::string> r;
            for (int row = 1; row <= 25; ++row) r.push_back(g.con.screen().rowText(row));
            return r;
        };
        const std::vector<std::string> before = rows();
        int engagements = 0, deaths = 0, requests = 0;
        for (int i = 0; i < 3000; ++i) {
            f.Set(34, "Tarn", Code(5, 5, 0, 0, 9), Dragon(2, 0, 1));
            f.b.WingBattleTable[3].OutOfAction = 9;
            f.b.ThreadCount = {0, 4, 4, 4, 4};
            const int firestone = f.b.WingBattleTable[3].Firestone;
            const StepOutcome o = StepOfFall(g.state, g.rng, f.b);
            if (o.threadFell) {
                EXPECT_EQ(*o.threadFell, 5);
            }
            const EngagementOutcome& e = o.engagement;
            if (!e.tookPlace) continue;
            ++engagements;
            EXPECT_EQ(e.rider, 34);
            EXPECT_EQ(g.state.CurrentCharacter, 34);
            EXPECT_EQ(e.riderName, "Tarn");
            EXPECT_EQ(e.died, f.NameOf(34).empty());
            if (e.died) {
                ++deaths;
                EXPECT_EQ(f.b.WingBattleTable[3].OutOfAction, 10);
                EXPECT_EQ(CodeDigit(f.CodeOf(34), 5), 0);
                EXPECT_EQ(f.st().WeyrsecondCount, 0);
                f.st().WeyrsecondCount = 1;
            }
            EXPECT_EQ(e.firestoneRequest, firestone == 1);
            if (e.firestoneRequest) {
                ++requests;
                EXPECT_EQ(f.b.WingBattleTable[3].Firestone, -1);
                f.b.WingBattleTable[3].Firestone = 1;
            }
            const int burnt = 12 - (f.b.ThreadCount[0] + f.b.ThreadCount[1] + f.b.ThreadCount[2] + f.b.ThreadCount[3]);
            EXPECT_EQ(burnt == 1, e.destroyed);
        }
        EXPECT_GT(engagements, 20);
        EXPECT_GT(deaths, 0);
        EXPECT_GT(requests, 0);
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(f.b.Signal, BattleSignal::None);
        EXPECT_EQ(f.TonesOf(400) + f.TonesOf(150) + f.TonesOf(120), 0);
    });
}

// The engagement's scene shows the outcome it is given and draws nothing:
// the rider, his death, the wing's line and the request for a run, each at
// its wait.
TEST(BattleRules, TheEngagementsSceneShowsItsOutcome) {
    BattleFixture f({"screen", "wait 2.5", "screen", "wait 2.5", "screen", "wait 1e9"});
    OneRiderUp(f, Code(5, 5, 0, 0, 9), Dragon(2, 0, 1));
    EngagementOutcome e;
    e.level = 2;
    e.tookPlace = true;
    e.wing = 3;
    e.rider = 34;
    e.riderName = "Tarn";
    e.injured = e.died = true;
    e.firestoneRequest = true;
    f.b.WingBattleTable[3].OutOfAction = 10;
    double next = 0;
    f.s.Run([&](Game& g) {
        Random copy = g.rng;
        ShowEngagement(g, f.b, e);
        next = g.rng.uniform();
        EXPECT_EQ(next, copy.uniform());
    });
    EXPECT_EQ(f.s.row(0, 25), "Tarn of Wing 3 dies");
    EXPECT_EQ(f.s.at(1, 9, 34, 3), " * ");
    EXPECT_EQ(f.s.row(2, 25), "Wing 3 requests firestone run");
    EXPECT_EQ(f.s.at(2, 9, 38, 1), "F");
    EXPECT_EQ(f.TonesOf(150), 1);
    EXPECT_EQ(f.TonesOf(400), 1);
}
