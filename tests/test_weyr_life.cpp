// SPDX-License-Identifier: GPL-3.0-or-later
// The events of weyr life: deaths among the notables, the weyrwomen and the
// riders, a crafthall's recall, plague, a weyrwoman's visit, a mating flight at
// another weyr, and the deaths the periodic update brings.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/mainloop.h"
#include "core/picker.h"
#include "events/weyr_life.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

int Digit(const GameState& st, int i, int k) {
    return CodeDigit(st.CharacterTable[static_cast<std::size_t>(i)].AttributeCode, k);
}

// A new game where nothing of the clock's own comes due; the script's long
// wait lets the scenes' own waits (a death's three seconds) pass.
struct Fixture {
    explicit Fixture(std::uint64_t seed = 7, std::initializer_list<std::string> script = {"wait 100000"})
        : s(Script(script), seed) {
        s.NewGame(0);
        Quiet(st());
    }
    GameState& st() { return s.g.state; }
    std::string Row(int r) { return s.g.con.screen().rowText(r); }
    const std::string& Place(int i) { return st().PlaceNames[static_cast<std::size_t>(i)]; }
    std::vector<std::string> Names(int first, int last) {
        std::vector<std::string> v;
        for (int i = first; i <= last; ++i) v.push_back(Who(st(), i).name);
        return v;
    }
    Session s;
};

// Where a name list stands after one more name: it starts again at its end.
std::size_t OneOn(std::size_t position, std::size_t size) { return position >= size ? 1 : position + 1; }

// Runs `scene` with case `which` in EventCode, as the dispatch hands it over.
void RunCase(Game& g, void (*scene)(Game&), int which) {
    g.state.EventCode = static_cast<std::int16_t>(which);
    g.con.cls();
    scene(g);
}

}  // namespace

// Case 0: a Craftmaster or holder dies and a successor takes his slot at once;
// a Lord Holder's death calls a conclave of the holders.
TEST(NotableDeath, ACraftmasterOrHolderIsSucceeded) {
    std::set<std::string> kinds;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Fixture f(seed);
        GameState& st = f.st();
        st.GameTime = 500;
        std::vector<std::string> before = f.Names(0, 165);
        std::vector<std::int32_t> codes = Snapshot(st);
        std::size_t nextName = f.s.g.persons.position();
        float conclave = st.LordHolderConclaveTime;
        std::vector<std::string> rows;
        f.s.Run([&](Game& g) {
            RunCase(g, NotableDeath, 0);
            for (int r = 1; r <= 12; ++r) rows.push_back(f.Row(r));
        });
        std::vector<int> changed;
        for (int i = 0; i <= 165; ++i)
            if (Who(st, i).name != before[static_cast<std::size_t>(i)]) changed.push_back(i);
        ASSERT_EQ(changed.size(), 1u);
        const int k = changed[0];
        ASSERT_GE(k, 135);
        EXPECT_EQ(f.s.g.persons.position(), nextName + 1);
        const std::string& dead = before[static_cast<std::size_t>(k)];
        EXPECT_EQ(rows[0], "         ZAROZODU' ZOVEZUR IVUZ");
        const bool lord = k >= 140 && (k < 143 || k > 146);
        if (k < 140) {
            kinds.insert("Craftmaster");
            EXPECT_EQ(rows[3], dead + " - Master " + f.Place(k - 128) + " of Vael");
            EXPECT_EQ(rows[4], "dies");
        } else {
            kinds.insert(lord ? "Lord Holder" : "holder");
            EXPECT_EQ(rows[3], dead + " -");
            EXPECT_EQ(rows[4], std::string(lord ? "Lord " : "") + "Holder of " + f.Place(k - 128) + " Hold");
            EXPECT_EQ(rows[5], "dies");
        }
        EXPECT_EQ(rows[8], lord ? "Lord Holder Conclave" : "");
        if (lord) {
            EXPECT_GE(st.LordHolderConclaveTime, 1000);
        } else {
            EXPECT_EQ(st.LordHolderConclaveTime, conclave);
            // Only the successor's own code is new.
            for (int i = 0; i <= 165; ++i) {
                if (i == k) continue;
                EXPECT_EQ(Who(st, i).AttributeCode, codes[static_cast<std::size_t>(i)]) << i;
            }
        }
        int regard = Digit(st, k, 5);
        EXPECT_TRUE(regard >= 1 && regard <= 5);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Craftmaster", "holder", "Lord Holder"}));
}

// Case 1: a weyrwoman dies, but only while a junior is there to follow the
// Senior: the last one never dies here.
TEST(NotableDeath, AWeyrwomanButNeverTheLast) {
    struct Case {
        const char* what;
        std::vector<int> filled;
        bool everDies, alwaysDies;
    } cases[] = {
        {"all three", {120, 121, 122}, true, true},
        {"the Senior and one junior", {120, 121}, true, false},
        {"the Senior alone", {120}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool died = false, always = true;
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            Fixture f(seed);
            GameState& st = f.st();
            for (int i = 120; i <= 122; ++i) Who(st, i).name.clear();
            const char* names[] = {"Ysa", "Mira", "Ilde"};
            for (int i : c.filled) Who(st, i).name = names[i - 120];
            std::string row4;
            f.s.Run([&](Game& g) {
                RunCase(g, NotableDeath, 1);
                row4 = f.Row(4);
            });
            int left = 0;
            for (int i = 120; i <= 122; ++i) left += Who(st, i).name.empty() ? 0 : 1;
            bool dies = left < static_cast<int>(c.filled.size());
            died = died || dies;
            always = always && dies;
            EXPECT_EQ(row4.empty(), !dies) << row4;
            // Whoever is left stands packed toward the Senior's slot.
            for (int i = 120; i < 120 + left; ++i) EXPECT_FALSE(Who(st, i).name.empty()) << i;
            EXPECT_LE(static_cast<int>(c.filled.size()) - left, 1);
        }
        EXPECT_EQ(died, c.everDies);
        EXPECT_EQ(always, c.alwaysDies);
    }
}

// Case 2: one of 1..119 dies if his slot is filled, by either announcement;
// the player never.
TEST(NotableDeath, ARiderOrWeyrling) {
    Fixture f;
    GameState& st = f.st();
    for (int i = 1; i <= 119; ++i) Who(st, i).name = "R" + std::to_string(i);
    std::map<int, int> victims;
    std::map<std::string, int> words;
    constexpr int runs = 1200;
    f.s.Run([&](Game& g) {
        for (int run = 0; run < runs; ++run) {
            RunCase(g, NotableDeath, 2);
            int k = -1;
            for (int i = 0; i <= 119; ++i)
                if (Who(st, i).name.empty()) k = i;
            ASSERT_GE(k, 1);
            ++victims[k];
            std::string row = f.Row(4);
            ++words[row == "R" + std::to_string(k) + " dies. " + DragonNameOf(st, k) + " goes Between." ? "rider"
                    : row == DragonNameOf(st, k) + " is no more. R" + std::to_string(k) + " dies."      ? "dragon"
                                                                                                        : row];
            Who(st, k).name = "R" + std::to_string(k);
        }
    });
    EXPECT_EQ(Who(st, 0).name, "J'xen");
    EXPECT_EQ(victims.begin()->first, 1);
    EXPECT_EQ(victims.rbegin()->first, 119);
    EXPECT_GT(victims.size(), 100u);
    ASSERT_EQ(words.size(), 2u) << words.begin()->first;
    EXPECT_NEAR(words["rider"], runs / 2, 90);

    // An empty slot: nothing dies, nothing changes.
    Fixture empty;
    for (int i = 1; i <= 119; ++i) Who(empty.st(), i).name.clear();
    std::vector<std::int32_t> before = Snapshot(empty.st());
    empty.s.Run([&](Game& g) {
        for (int run = 0; run < 50; ++run) RunCase(g, NotableDeath, 2);
    });
    EXPECT_EQ(Snapshot(empty.st()), before);
}

// A Craftmaster calls his craft's weyrcraftsman home; the newcomer's rank is
// drawn afresh, so a Master may follow an apprentice or the reverse.
TEST(CraftRecall, ANewWeyrcraftsmanOfAnyRank) {
    Fixture f;
    GameState& st = f.st();
    std::map<int, int> ranks;
    double morale = 0;
    constexpr int runs = 3000;
    std::set<int> masters;
    f.s.Run([&](Game& g) {
        for (int run = 0; run < runs; ++run) {
            std::vector<std::string> before = f.Names(130, 139);
            std::size_t next = g.persons.position();
            RunCase(g, CraftRecall, 0);
            int w = -1;
            for (int i = 130; i <= 134; ++i)
                if (f.Row(4) == NameOf(st, i + 5) + " - Master " + f.Place(i - 123) + " of Vael") w = i;
            ASSERT_GE(w, 130) << f.Row(4);
            masters.insert(w + 5);
            EXPECT_EQ(f.Row(5), "recalls " + before[static_cast<std::size_t>(w - 130)] + " to Crafthall.");
            EXPECT_EQ(f.Row(6), NameOf(st, w) + " assigned to Ancients' Plateau");
            EXPECT_EQ(f.Row(7), "Weyr.");
            EXPECT_EQ(g.persons.position(), OneOn(next, g.persons.size()));
            const std::int32_t code = Who(st, w).AttributeCode;
            EXPECT_EQ(code % 10000 / 10, 0) << code;
            ++ranks[Digit(st, w, 5)];
            morale += Digit(st, w, 1);
        }
    });
    EXPECT_EQ(masters.size(), 5u);
    ASSERT_EQ(ranks.size(), 5u);
    for (auto [rank, count] : ranks) {
        EXPECT_GE(rank, 1);
        EXPECT_LE(rank, 5);
        EXPECT_NEAR(count, runs / 5, 90) << rank;
    }
    EXPECT_NEAR(morale / runs, 4.5, 0.2);
}

// Plague strikes each of 0..122 who is there with chance 1 in 4, for up to 9
// points of health; the other weyrs, the weyrcraft, the Craftmasters and the
// holders are spared.
TEST(Plague, StrikesTheWeyrOnly) {
    Fixture f;
    GameState& st = f.st();
    for (int i = 100; i <= 105; ++i) Who(st, i).name.clear();
    double struck = 0, loss = 0, slots = 0;
    constexpr int runs = 150;
    f.s.Run([&](Game& g) {
        for (int run = 0; run < runs; ++run) {
            for (int i = 0; i <= 165; ++i) Who(st, i).AttributeCode = Code(5, 5, 5, 9, 3);
            RunCase(g, Plague, 0);
            EXPECT_EQ(f.Row(4), "Plague strikes Zarozodu' Zovezur Ivuz");
            for (int i = 0; i <= 165; ++i) {
                int lost = 9 - Digit(st, i, 4);
                bool there = i <= 122 && !NameOf(st, i).empty();
                if (!there) {
                    ASSERT_EQ(lost, 0) << i;
                    continue;
                }
                ASSERT_EQ(Who(st, i).AttributeCode - Code(5, 5, 5, 9 - lost, 3), 0) << i;
                slots += 1;
                struck += lost > 0 ? 1 : 0;
                loss += lost;
            }
        }
    });
    // 1 in 4, and then 1..9 with chance 9 in 10: 0.225 lose some health.
    EXPECT_NEAR(struck / slots, 0.225, 0.012);
    EXPECT_NEAR(loss / slots, 0.25 * 4.5, 0.06);
}

// A weyrwoman visits another weyr (never Southern), a crafthall or a hold;
// its head's regard moves by her own regard for the player: hers at 5 never
// lowers it, at 1 never raises it.
TEST(WeyrwomanVisit, PlacesAndTheHostsRegard) {
    Fixture f;
    GameState& st = f.st();
    std::map<std::string, int> places;
    for (int p = 123; p <= 128; ++p) places[f.Place(p - 123) + " Weyr"] = p;
    for (int p = 135; p <= 139; ++p) places[f.Place(p - 128) + " Crafthall"] = p;
    for (int p = 140; p <= 165; ++p) places[f.Place(p - 128) + " Hold"] = p;
    Who(st, 120) = {"Ysa", Code(5, 5, 5, 5, 5)};
    Who(st, 121).name.clear();
    Who(st, 122) = {"Ilde", Code(5, 5, 5, 5, 1)};
    std::map<int, int> seen;
    std::map<std::string, int> visitors;
    constexpr int runs = 3000;
    f.s.Run([&](Game& g) {
        for (int run = 0; run < runs; ++run) {
            for (int i = 123; i <= 165; ++i) Who(st, i).AttributeCode = Code(3, 3, 3, 3, 3);
            RunCase(g, WeyrwomanVisit, 0);
            std::string row = f.Row(4);
            std::string who = row.substr(0, row.find(" visits "));
            ++visitors[who];
            std::string where = row.substr(row.find(" visits ") + 8);
            ASSERT_TRUE(places.count(where)) << row;
            const int p = places[where];
            ++seen[p];
            for (int i = 123; i <= 165; ++i) {
                int regard = Digit(st, i, 5);
                if (i != p) {
                    ASSERT_EQ(regard, 3) << i;
                } else if (who == "Ysa") {
                    ASSERT_GE(regard, 3);
                } else {
                    ASSERT_LE(regard, 3);
                }
                ASSERT_EQ(Who(st, i).AttributeCode - regard, Code(3, 3, 3, 3, 0));
            }
        }
    });
    EXPECT_EQ(visitors.size(), 2u);
    EXPECT_NEAR(visitors["Ysa"], runs / 2, 150);
    EXPECT_EQ(seen.size(), 37u);
    for (auto [p, count] : seen) EXPECT_NEAR(count, runs / 37.0, 40) << p;
}

// With no weyrwoman left the visit is skipped: nothing is drawn, shown or changed.
TEST(WeyrwomanVisit, NoWeyrwomanLeft) {
    Fixture f(7, {"screen"});
    GameState& st = f.st();
    for (int i = 120; i <= 122; ++i) Who(st, i).name.clear();
    std::vector<std::int32_t> before = Snapshot(st);
    Random copy = f.s.g.rng;
    bool returned = false;
    f.s.Run([&](Game& g) {
        g.con.cls();
        g.con.printLine("Before");
        WeyrwomanVisit(g);
        returned = true;
        g.con.readKey();
    });
    EXPECT_TRUE(returned);
    EXPECT_EQ(f.s.row(0, 1), "Before");
    EXPECT_EQ(f.s.row(0, 4), "");
    EXPECT_EQ(Snapshot(st), before);
    EXPECT_EQ(f.s.g.rng.rnd(1000000), copy.rnd(1000000));
}

// A queen rises at another weyr and its new Weyrleader takes the slot: the
// next names of both lists, a fresh dragon, set digits and a random regard.
TEST(FlightElsewhere, ANewWeyrleader) {
    Fixture f;
    GameState& st = f.st();
    std::set<int> weyrs;
    std::map<int, int> regards;
    constexpr int runs = 700;
    f.s.Run([&](Game& g) {
        for (int run = 0; run < runs; ++run) {
            std::vector<std::int32_t> before = Snapshot(st);
            std::size_t nextDragon = g.dragons.position();
            std::size_t nextName = g.persons.position();
            RunCase(g, FlightElsewhere, 0);
            int k = -1;
            for (int i = 123; i <= 129; ++i)
                if (f.Row(4) == "Mating flight at " + f.Place(i - 123) + " Weyr") k = i;
            ASSERT_GE(k, 123) << f.Row(4);
            weyrs.insert(k);
            EXPECT_EQ(f.Row(5), "");
            EXPECT_EQ(f.Row(6), NameOf(st, k) + " is the new Weyrleader");
            EXPECT_EQ(g.dragons.position(), OneOn(nextDragon, g.dragons.size()));
            EXPECT_EQ(g.persons.position(), OneOn(nextName, g.persons.size()));
            // The new leader's name is a rider's: an apostrophe at its second letter or later.
            EXPECT_NE(NameOf(st, k).find('\''), std::string::npos) << NameOf(st, k);
            EXPECT_EQ(st.DragonTable[static_cast<std::size_t>(k)].DragonCode, Dragon(5, 9, 1));
            const int regard = Digit(st, k, 5);
            EXPECT_EQ(Who(st, k).AttributeCode, Code(2, 4, 3, 9, regard));
            ++regards[regard];
            std::vector<std::int32_t> after = Snapshot(st);
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (i == static_cast<std::size_t>(k) || i == kCharacterSlots + static_cast<std::size_t>(k)) continue;
                ASSERT_EQ(after[i], before[i]) << i;
            }
        }
    });
    EXPECT_EQ(weyrs.size(), 7u);
    ASSERT_EQ(regards.size(), 5u);
    EXPECT_EQ(regards.begin()->first, 1);
    for (auto [regard, count] : regards) EXPECT_NEAR(count, runs / 5, 60) << regard;
}

// EventCodes 17 and 18 through the dispatch: the header and two blank lines,
// then the death of the rider the periodic update chose, by its announcement.
TEST(RiderDies, TheDeathsOfThePeriodicUpdate) {
    struct Case {
        std::int16_t code;
        std::string line;
    } cases[] = {{kEventRiderDies, "Tal dies. Varuth goes Between."},
                 {kEventDragonDies, "Varuth is no more. Tal dies."}};
    for (const Case& c : cases) {
        Fixture f(7, {"screen"});
        GameState& st = f.st();
        Who(st, 35) = {"Tal", Code(5, 2, 3, 0, 1)};
        st.DragonTable[35] = {"Varuth", Dragon(2, 1, 1)};
        st.CurrentCharacter = 35;
        st.EventCode = c.code;
        f.s.Run([](Game& g) {
            DispatchEvent(g, GameRoutines());
            g.con.readKey();
        });
        EXPECT_EQ(f.s.row(0, 1), "         ZAROZODU' ZOVEZUR IVUZ");
        EXPECT_EQ(f.s.row(0, 4), c.line);
        EXPECT_TRUE(NameOf(st, 35).empty());
        EXPECT_EQ(st.EventCode, 0);
    }
}
