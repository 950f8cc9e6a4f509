// SPDX-License-Identifier: GPL-3.0-or-later
// The end of an attack: the report, regard and morale for the Thread that
// reached the ground (G) and the dead (K), the next Threadfall, and whole
// battles and a whole game played without a key.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "battle/aftermath.h"
#include "battle/threadfall.h"
#include "core/mainloop.h"
#include "tests/battle_fixture.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

using Odds = std::map<int, double>;  // change of a digit -> its chance

// How often each change of character `who`'s digit `digit` comes about when
// the aftermath runs for G and K with his code set to `code` first.
Odds Changes(int who, std::int32_t code, int digit, int grounded, int casualties, int trials = 4000,
             int attacked = 140) {
    BattleFixture f({"wait 1e9"});
    std::map<int, int> seen;
    f.s.Run([&](Game& g) {
        for (int i = 0; i < trials; ++i) {
            f.SetCode(who, code);
            ThreadfallAftermath(g, attacked, grounded, casualties);
            ++seen[CodeDigit(f.CodeOf(who), digit) - CodeDigit(code, digit)];
        }
    });
    Odds odds;
    for (auto [change, n] : seen) odds[change] = static_cast<double>(n) / trials;
    return odds;
}

void ExpectOdds(const Odds& seen, const Odds& expect, double within = 0.03) {
    for (auto [change, p] : expect) {
        auto it = seen.find(change);
        EXPECT_NEAR(it == seen.end() ? 0 : it->second, p, within) << "change " << change;
    }
    for (auto [change, p] : seen) EXPECT_TRUE(expect.count(change)) << "unexpected change " << change << " " << p;
}

}  // namespace

TEST(BattleAftermath, Report) {
    BattleFixture f({});
    f.b.ThreadCount[kThreadGrounded] = 7;
    f.b.Casualties = 2;
    f.s.Run([&](Game& g) {
        for (int r = 1; r <= 25; ++r) {
            g.con.locate(r, 1);
            g.con.print("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
        }
        ThreadfallReport(g, f.b);
    });
    const char* rows[] = {"", "END OF THREADFALL", "", "  GROUNDED - 7", "CASUALTIES - 2", "", "", "", ""};
    for (int r = 17; r <= 25; ++r) EXPECT_EQ(f.s.g.con.screen().rowText(r), rows[r - 17]) << r;
    EXPECT_EQ(f.s.g.con.screen().rowText(16), std::string(39, 'x'));
    EXPECT_EQ(f.s.g.con.screen().cursorRow(), 22);
}

// The attacked hold's holder: pleased by two clumps or fewer, down 0..G/3 for
// more, and down 1 when K is above 1 + 0..(2 temperament - 1).
TEST(BattleAftermath, AttackedHolder) {
    struct Case {
        const char* what;
        int grounded, casualties, temperament, regard;
        Odds odds;
    } cases[] = {
        {"none grounded", 0, 0, 3, 3, {{1, 1}}},
        {"none grounded, already very high", 0, 0, 3, 5, {{0, 1}}},
        {"two grounded", 2, 0, 3, 3, {{1, 1}}},
        {"three grounded", 3, 0, 3, 3, {{0, 0.5}, {-1, 0.5}}},
        {"nine grounded", 9, 0, 3, 5, {{0, 0.25}, {-1, 0.25}, {-2, 0.25}, {-3, 0.25}}},
        {"fifteen grounded: never below 1", 15, 0, 3, 3, {{0, 1.0 / 6}, {-1, 1.0 / 6}, {-2, 4.0 / 6}}},
        {"two dead, quick temper", 0, 2, 1, 3, {{1, 0.5}, {0, 0.5}}},
        {"five dead", 0, 5, 2, 3, {{0, 1}}},
        {"two dead, patient", 0, 2, 5, 3, {{1, 0.9}, {0, 0.1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectOdds(Changes(140, Code(2, 3, c.temperament, 4, c.regard), 5, c.grounded, c.casualties), c.odds);
    }
}

// Everyone else of note (not the weyrcraft): skipped one time in view + 1
// (and a holder or Weyrleader of character 3 one time in four more); then q =
// 1 + 0..(2 (5 - view) - 1): up 1 when G < q, down G / q when G > q, down 1
// when K is above 0..(digit 3 + 1).
TEST(BattleAftermath, RegardOfTheOthers) {
    struct Case {
        const char* what;
        int who;
        std::int32_t code;
        int grounded, casualties;
        Odds odds;
    } cases[] = {
        {"a holder with view 4, none grounded", 150, Code(4, 3, 5, 4, 3), 0, 0, {{0, 0.2}, {1, 0.8}}},
        {"a holder with view 4, five grounded", 150, Code(4, 3, 5, 4, 5), 5, 0, {{0, 0.2}, {-4, 0.4}, {-2, 0.4}}},
        {"a holder of character 3", 150, Code(4, 3, 5, 3, 3), 0, 0, {{0, 0.4}, {1, 0.6}}},
        {"a Craftmaster with view 1", 136, Code(1, 3, 5, 4, 3), 0, 0, {{0, 0.5}, {1, 0.5}}},
        {"a weyrwoman of health 3 is not skipped for it", 120, Code(4, 5, 5, 3, 3), 0, 0, {{0, 0.2}, {1, 0.8}}},
        {"three dead, a temperament of 1", 150, Code(4, 3, 1, 4, 3), 0, 3, {{0, 1}}},
        {"the attacked holder is not judged twice", 140, Code(4, 3, 5, 4, 3), 0, 0, {{1, 1}}},
        {"a vacant slot", 150, kVacantCode, 5, 5, {{0, 1}}},
        {"a weyrcraftsman", 131, Code(9, 0, 0, 0, 3), 9, 9, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectOdds(Changes(c.who, c.code, 5, c.grounded, c.casualties), c.odds);
    }
}

// A weyrwoman or Weyrleader in high spirits (morale 6 or more) draws q of 0
// or below: a negative q raises the regard by G / |q|, and q = 0 leaves the
// Thread out of the judgement instead of dividing by it.
TEST(BattleAftermath, HighMoraleNeverStopsTheGame) {
    // Morale 6: skipped 1 in 7, else q is -1 or 0.
    ExpectOdds(Changes(121, Code(6, 3, 3, 5, 2), 5, 3, 0), {{0, 1.0 / 7 + 6.0 / 7 / 2}, {3, 6.0 / 7 / 2}});
    // Morale 9: skipped 1 in 10, else q is -7..0 evenly; G = 4 gives 4 / q.
    ExpectOdds(Changes(125, Code(9, 3, 3, 5, 1), 5, 4, 0),
               {{0, 0.1 + 0.9 * 4 / 8}, {1, 0.9 * 2 / 8}, {2, 0.9 / 8}, {4, 0.9 / 8}});
    // With dead as well, only their term counts when q is 0.
    ExpectOdds(Changes(121, Code(6, 3, 0, 5, 3), 5, 3, 9), {{0, 1.0 / 7}, {-1, 6.0 / 7 / 2}, {2, 6.0 / 7 / 2}});
}

// The weyr's morale (riders, weyrlings, weyrcraft; not the weyrwomen or the
// other weyrs): +0..2 when G < 1 + 0..4, else -0..4; then +0..2 when K < 0..4,
// else -0..3.
TEST(BattleAftermath, MoraleOfTheWeyr) {
    struct Case {
        int grounded, casualties, from;
        double mean;
    } cases[] = {{0, 0, 4, 1.5}, {5, 4, 7, -3.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "G " << c.grounded << " K " << c.casualties);
        BattleFixture f({"wait 1e9"});
        double sum = 0;
        int n = 0, lowest = 9, highest = 0;
        bool othersKept = true;
        f.s.Run([&](Game& g) {
            for (int run = 0; run < 400; ++run) {
                for (int i = 0; i <= 134; ++i) f.SetCode(i, Code(c.from, 3, 3, 3, 1));
                ThreadfallAftermath(g, 140, c.grounded, c.casualties);
                for (int i = 0; i <= 134; ++i) {
                    int m = CodeDigit(f.CodeOf(i), 1);
                    if (i >= 120 && i <= 129) {
                        othersKept &= m == c.from;
                        continue;
                    }
                    sum += m - c.from;
                    ++n;
                    lowest = std::min(lowest, m);
                    highest = std::max(highest, m);
                }
            }
        });
        EXPECT_TRUE(othersKept);
        EXPECT_NEAR(sum / n, c.mean, 0.03);
        EXPECT_GE(lowest, 0);
        EXPECT_LE(highest, 9);
        EXPECT_EQ(f.st().CurrentCharacter, 135);
    }
}

// The next Threadfall 100..1636 units after this one's start; the attack
// itself takes 4.
TEST(BattleAftermath, NextThreadfall) {
    BattleFixture f({});
    float least = 1e9f, most = 0;
    f.s.Run([&](Game& g) {
        for (int i = 0; i < 2000; ++i) {
            f.st().GameTime = 5000;
            ThreadfallTime(g);
            EXPECT_EQ(f.st().GameTime, 5004);
            least = std::min(least, f.st().ThreadTime);
            most = std::max(most, f.st().ThreadTime);
        }
    });
    EXPECT_GE(least, 5100);
    EXPECT_LT(least, 5110);
    EXPECT_LT(most, 6636);
    EXPECT_GT(most, 6626);
}

// Whole battles with no key pressed: the board, the fall to its end, the
// report below the board, and the time moved on. One with the whole weyr
// weyred still ends.
TEST(BattleAftermath, WholeBattleUnattended) {
    for (bool weyred : {false, true}) {
        SCOPED_TRACE(weyred ? "every rider weyred" : "the weyr as it stands");
        BattleFixture f({"wait 1e7"});
        f.st().GameTime = 2600;
        if (weyred)
            for (int i = 0; i <= kLastRider; ++i) f.Set(i, Code(5, 5, 5, 5, 0), Dragon(2, 5, 1));
        ASSERT_TRUE(f.s.Returns([](Game& g) { ThreadfallBattle(g); }));
        auto& scr = f.s.g.con.screen();
        EXPECT_EQ(scr.rowText(5), "             MOR FAT EXP HEL DGH  C  S");
        EXPECT_EQ(scr.rowText(17), "");
        EXPECT_EQ(scr.rowText(18), "END OF THREADFALL");
        EXPECT_EQ(scr.rowText(20).substr(0, 12), "  GROUNDED -");
        EXPECT_EQ(scr.rowText(21).substr(0, 12), "CASUALTIES -");
        EXPECT_EQ(f.st().GameTime, 2604);
        EXPECT_GE(f.st().ThreadTime, 2700);
        EXPECT_LT(f.st().ThreadTime, 2600 + 1636);
        EXPECT_EQ(f.st().CurrentCharacter, 135);
        if (weyred) {
            EXPECT_EQ(scr.rowText(6).substr(33), " *");
            EXPECT_EQ(f.TonesOf(400), 8);  // the opening's alone
        } else {
            EXPECT_GT(f.TonesOf(400), 8 + 26);
        }
    }
}

// A whole game from late in the Pass to its end, with a "0" now and then for
// whoever waits for an answer (a visitor's host, the continue prompts, the
// menu) and never an order of the battle's: every Threadfall is fought out
// unattended and the game reaches the Interval. The conclaves stay away, the
// called ones too: a "0" never sets the agenda when the weyr is to set it.
TEST(BattleAftermath, WholePassUnattended) {
    std::string script = "type x\n";
    for (int i = 0; i < 200; ++i) script += "wait 100\ntype 0\nenter\n";
    Session s(script, 3);
    s.NewGame(45);
    GameState& st = s.g.state;
    st.HatchTime = st.ConclaveTime = st.LordHolderConclaveTime = st.FlightTime = 1e9f;
    Routines routines = GameRoutines();
    routines.events[kEventCalledConclave] = [](Game&) {};
    s.Run([&](Game& g) { MainLoop(g, routines); });
    int openings = 0;
    for (const auto& t : s.host().recordedAudio().tones)
        if (t.hz == 220) ++openings;
    EXPECT_EQ(st.PassState, 1);
    EXPECT_GE(openings / 8, 6);
    EXPECT_EQ(openings % 8, 0);
}
