// SPDX-License-Identifier: GPL-3.0-or-later
// Command 7, weyr command: the menu, the three days' screens and effects, the
// day that passes, and Cancel.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/event_codes.h"
#include "core/mainloop.h"
#include "events/weyr_command.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

const std::string kAnyKey = "PRESS ANY KEY TO CONTINUE:";

struct Fixture {
    explicit Fixture(std::initializer_list<std::string> script, std::uint64_t seed = 4) : s(Script(script), seed) {
        s.NewGame(0);
        GameState& st = s.g.state;
        Quiet(st);
        st.GameTime = 1234.5f;
        st.CharacterUpdateTime = 5000;
    }
    bool Run() {
        bool returned = false;
        s.Run([&](Game& g) {
            WeyrCommand(g);
            returned = true;
        });
        return returned;
    }
    Session s;
};

void ExpectMenu(Session& s, int screen) {
    const char* rows[] = {"WEYR COMMAND:",    "", "",          "1 - Weyr Gather", "", "2 - Rest Day", "",
                          "3 - Spring Games", "", "4 - Cancel"};
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(s.row(screen, r), rows[r - 1]) << "row " << r;
    EXPECT_EQ(s.row(screen, 22), "ORDERS:");
}

}  // namespace

// Anything but 1..4 draws the menu again without a word; 4 (also 3.5 and 4.5,
// which round to it) leaves with nothing changed and no time passed.
TEST(WeyrCommand, MenuAndCancel) {
    for (const char* answer : {"", "abc", "0", "5", "-1", "0.5", "40000", "1e30"}) {
        SCOPED_TRACE(std::string("answer '") + answer + "'");
        std::string typed = *answer ? std::string("type ") + answer : std::string("# nothing typed");
        Fixture f({"screen", typed, "enter", "screen", "type 4", "enter"});
        std::vector<std::int32_t> before = Snapshot(f.s.g.state);
        ASSERT_TRUE(f.Run());
        ExpectMenu(f.s, 0);
        ExpectMenu(f.s, 1);
        EXPECT_EQ(f.s.screens().size(), 2u);
        EXPECT_EQ(Snapshot(f.s.g.state), before);
    }
    for (const char* answer : {"4", "3.5", "4.5", "4abc"}) {
        SCOPED_TRACE(answer);
        Fixture f({std::string("type ") + answer, "enter"});
        const GameState& st = f.s.g.state;
        std::vector<std::int32_t> before = Snapshot(st);
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(Snapshot(st), before);
        EXPECT_LT(st.GameTime, 1235);  // only the clock's ticks while the keys came
        EXPECT_EQ(st.CharacterUpdateTime, 5000);
    }
}

// Each day is announced on a screen of its own; a day passes (20 units, the
// periodic updates of it skipped) and a key returns.
TEST(WeyrCommand, TheDaysAnnounced) {
    struct Case {
        const char* order;
        std::vector<std::string> rows;
    } cases[] = {
        {"1",
         {"WEYR GATHER", "", "Zarozodu' Zovezur Ivuz extends an", "invitation to all Holders and",
          "Craftsmen to gather themselves at", "the Ancients' Plateau Dragonweyr for",
          "festivities and games on this day.", ""}},
        {"2", {"REST DAY", "", "Weyrleader J'xen call for a", "Rest Day.", ""}},
        {"3", {"SPRING GAMES", "", "All Wings are to gather above the", "*", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        std::map<std::string, int> places;
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            Fixture f({std::string("type ") + c.order, "enter", "screen", "type x"}, seed);
            const GameState& st = f.s.g.state;
            ASSERT_TRUE(f.Run());
            int r = 1;
            for (const std::string& line : c.rows) {
                if (line == "*") {
                    ++places[f.s.row(0, r)];
                } else {
                    EXPECT_EQ(f.s.row(0, r), line) << "row " << r;
                }
                ++r;
            }
            EXPECT_EQ(f.s.row(0, 23), kAnyKey);
            // The day, and the few ticks of the clock while the keys came.
            EXPECT_GE(st.GameTime, 1254.5f);
            EXPECT_LT(st.GameTime, 1255);
            EXPECT_EQ(st.CharacterUpdateTime, 5020);
        }
        if (c.order == std::string("3")) {
            EXPECT_EQ(places.size(), 2u);
            EXPECT_GT(places["Beautiful for the Spring Games."], 5);
            EXPECT_GT(places["Benign for the Spring Games."], 5);
        }
    }
}

// What each day does, on average and at most, to every rider slot 0..99:
// bronze riders (even slots here) and the others apart, since a bronze tires
// less. Starting at 5 nothing reaches a clamp.
TEST(WeyrCommand, WhatEachDayDoes) {
    struct Change {
        double mean;
        int least, most;
    };
    // morale, fatigue, experience, health, dragon health; for bronze and for the rest
    struct Case {
        WeyrDay day;
        Change bronze[5], other[5];
    } cases[] = {
        {WeyrDay::Gather,
         {{1, 0, 2}, {-1, -2, 0}, {0, 0, 0}, {-0.2, -4, 0}, {0, 0, 0}},
         {{1, 0, 2}, {-1.5, -3, 0}, {0, 0, 0}, {-0.2, -4, 0}, {0, 0, 0}}},
        {WeyrDay::RestDay,
         {{-1.5, -3, 0}, {1, 0, 2}, {-0.5, -1, 0}, {0, 0, 0}, {0, 0, 0}},
         {{-1.5, -3, 0}, {1, 0, 2}, {-0.5, -1, 0}, {0, 0, 0}, {0, 0, 0}}},
        {WeyrDay::SpringGames,
         {{-0.5, -1, 0}, {-1, -2, 0}, {1.5, 0, 3}, {0, 0, 0}, {-0.05, -1, 0}},
         {{-0.5, -1, 0}, {-1.5, -3, 0}, {1.5, 0, 3}, {0, 0, 0}, {-0.05, -1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.day));
        Fixture f({});
        GameState& st = f.s.g.state;
        const int runs = 400;
        double sum[2][5] = {};
        int least[2][5] = {}, most[2][5] = {};
        for (int k = 0; k < runs; ++k) {
            for (int i = 0; i <= kLastRider; ++i) {
                auto n = static_cast<std::size_t>(i);
                st.CharacterTable[n].AttributeCode = Code(5, 5, 5, 5, i % 10);
                st.DragonTable[n].DragonCode = Dragon(i % 2 ? 1 + i % 3 : 4, 5, i % 3 ? 1 : 0);
            }
            f.s.Run([&](Game& g) { WeyrDayEffects(g, c.day); });
            for (int i = 0; i <= kLastRider; ++i) {
                auto n = static_cast<std::size_t>(i);
                std::int32_t code = st.CharacterTable[n].AttributeCode;
                std::int16_t dragon = st.DragonTable[n].DragonCode;
                EXPECT_EQ(CodeDigit(code, 5), i % 10);
                EXPECT_EQ(CodeDigit(dragon, 1), i % 2 ? 1 + i % 3 : 4);
                EXPECT_EQ(CodeDigit(dragon, 3), i % 3 ? 1 : 0);
                int g = i % 2;
                for (int d = 0; d < 5; ++d) {
                    int change = (d < 4 ? CodeDigit(code, d + 1) : CodeDigit(dragon, 2)) - 5;
                    sum[g][d] += change;
                    least[g][d] = std::min(least[g][d], change);
                    most[g][d] = std::max(most[g][d], change);
                }
            }
        }
        for (int g = 0; g < 2; ++g) {
            for (int d = 0; d < 5; ++d) {
                SCOPED_TRACE(std::string(g ? "other" : "bronze") + " digit " + std::to_string(d + 1));
                const Change& want = g ? c.other[d] : c.bronze[d];
                double mean = sum[g][d] / (runs * 50.0);
                EXPECT_NEAR(mean, want.mean, d >= 3 ? 0.015 : 0.04);
                EXPECT_EQ(least[g][d], want.least);
                EXPECT_EQ(most[g][d], want.most);
            }
        }
    }
}

// At the ends of the scale the day's changes stop at 0 and 9, in empty slots
// as in filled ones.
TEST(WeyrCommand, ClampedAtTheEnds) {
    for (WeyrDay day : {WeyrDay::Gather, WeyrDay::RestDay, WeyrDay::SpringGames}) {
        for (int v : {0, 9}) {
            Fixture f({});
            GameState& st = f.s.g.state;
            for (int k = 0; k < 50; ++k) {
                for (int i = 0; i <= kLastRider; ++i) {
                    auto n = static_cast<std::size_t>(i);
                    st.CharacterTable[n] = {i % 7 ? "Rider" : "", Code(v, v, v, v, 1)};
                    st.DragonTable[n].DragonCode = Dragon(i % 5, v, 1);
                }
                f.s.Run([&](Game& g) { WeyrDayEffects(g, day); });
                for (int i = 0; i <= kLastRider; ++i) {
                    auto n = static_cast<std::size_t>(i);
                    std::int32_t code = st.CharacterTable[n].AttributeCode;
                    ASSERT_GE(code, kVacantCode);
                    ASSERT_LE(code, 199999);
                    ASSERT_EQ(CodeDigit(code, 5), 1);
                    std::int16_t dragon = st.DragonTable[n].DragonCode;
                    ASSERT_EQ(dragon / 100, Dragon(i % 5, 0, 1) / 100);
                    ASSERT_EQ(dragon % 10, 1);
                }
            }
        }
    }
}

// An event raised while "ORDERS: " waits ends the command before anything is
// read or changed.
TEST(WeyrCommand, AnEventEndsTheCommand) {
    Fixture f({"wait 1", "type 1", "enter"});
    GameState& st = f.s.g.state;
    st.ConclaveTime = st.GameTime + 0.5f;
    std::vector<std::int32_t> before = Snapshot(st);
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(st.EventCode, kEventConclave);
    EXPECT_EQ(Snapshot(st), before);
    EXPECT_EQ(st.CharacterUpdateTime, 5000);
}

// Command 7 from the menu, a Rest Day, and the menu again after the key.
TEST(WeyrCommand, FromTheMenu) {
    Fixture f({"type 7", "enter", "screen", "type 2", "enter", "screen", "type x", "screen"});
    f.s.Run([](Game& g) {
        Routines r = GameRoutines();
        while (true) MainLoopCycle(g, r);
    });
    ExpectMenu(f.s, 0);
    EXPECT_EQ(f.s.row(1, 1), "REST DAY");
    EXPECT_EQ(f.s.row(1, 23), kAnyKey);
    EXPECT_EQ(f.s.row(2, 4), "1 - CHARACTER PROFILE");
}
