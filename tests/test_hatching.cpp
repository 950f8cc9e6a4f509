// SPDX-License-Identifier: GPL-3.0-or-later
// The hatching: its counts and their lines, the Impressions and deaths, the
// Queen egg and her holder, the sounds, and the next hatching time.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/console/format.h"
#include "core/generators.h"
#include "events/hatching.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

constexpr double kTick = 65536.0 / 1193182.0;

// A screen at the first wait, then one every quarter second for half a
// minute, so each hatchling's row is seen before the next one clears it.
std::string Snapshots() {
    std::string script = "screen\n";
    for (int k = 0; k < 120; ++k) script += "wait 0.25\nscreen\n";
    return script + "wait 300\nscreen\n";
}

// A new game with nobody on Search and the weyrling slots filled but for
// `free` of them from 119 down; the clutch is laid, without a Queen egg.
struct Fixture {
    explicit Fixture(int free, std::uint64_t seed = 11, const std::string& script = Snapshots()) : s(script, seed) {
        s.NewGame(0);
        GameState& st = s.g.state;
        Quiet(st);
        st.GameTime = 1000;
        st.ClutchState = 1;
        for (int i = kFirstWeyrling; i <= kLastWeyrling; ++i) {
            bool open = i > kLastWeyrling - free;
            s.Who(i) = {open ? "" : "Wl" + std::to_string(i), open ? kVacantCode : Code(5, 3, 3, 9, 1)};
            DragonOf(i) = {open ? "" : "Dr" + std::to_string(i), open ? kVacantDragon : test::Dragon(2, 9, 1)};
        }
    }
    // Runs the hatching; the last screen is the one it leaves.
    void Run() {
        s.Run([](Game& g) {
            Hatching(g);
            g.con.readKey();
        });
    }
    DragonEntry& DragonOf(int i) { return s.g.state.DragonTable[static_cast<std::size_t>(i)]; }
    void Search(int i, std::int16_t dragon) {
        s.Who(i).AttributeCode = Code(5, 5, 5, 5, 4);
        DragonOf(i).DragonCode = dragon;
    }
    // The rows 12 of the screens taken, each hatchling's last form once.
    std::vector<std::string> Choices() {
        std::vector<std::string> rows;
        for (const Rows& screen : s.screens()) {
            const std::string& r = screen[11];
            if (r.find(" chooses...") == std::string::npos) continue;
            if (!rows.empty() && r.starts_with(rows.back())) rows.pop_back();
            if (rows.empty() || rows.back() != r) rows.push_back(r);
        }
        return rows;
    }
    // The Hold whose girl Impressed the Queen, read off her row (row 14).
    int QueenHold() {
        std::string row = s.row(-1, 14);
        for (int h = 0; h < 7; ++h)
            if (row.ends_with(" of " + s.g.state.PlaceNames[static_cast<std::size_t>(12 + h)])) return h;
        return -1;
    }
    Session s;
};

}  // namespace

TEST(Hatching, LinesTakeTheSingularForOne) {
    struct Case {
        int n;
        const char* eggs;
        const char* candidates;
        const char* open;
    } cases[] = {
        {1, " 1 molted egg begins to rock", " 1 candidate presented for Impression", "The egg breaks open"},
        {2, " 2 molted eggs begin to rock", " 2 candidates presented for Impression", "The eggs break open"},
        {0, " 0 molted eggs begin to rock", " 0 candidates presented for Impression", "The eggs break open"},
        {20, " 20 molted eggs begin to rock", " 20 candidates presented for Impression", "The eggs break open"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EggLine(c.n), c.eggs);
        EXPECT_EQ(CandidateLine(c.n), c.candidates);
        EXPECT_EQ(EggsBreakLine(c.n), c.open);
    }
}

// Riders on Search count one each, and one more when the dragon is brown and
// active; nobody else counts. The free slots are the weyrling slots without a
// name, whatever their codes say.
TEST(Hatching, CandidatesAndFreeSlots) {
    Fixture f(3);
    GameState& st = f.s.g.state;
    EXPECT_EQ(SearchCandidates(st), 0);
    f.Search(12, Dragon(3, 9, 1));  // brown, active: 2
    f.Search(13, Dragon(3, 9, 0));  // brown, grounded: 1
    f.Search(14, Dragon(4, 9, 1));  // bronze: 1
    f.Search(0, Dragon(3, 5, 1));   // the player may search too: 2
    f.s.Who(15).AttributeCode = Code(5, 5, 5, 5, 3);
    f.DragonOf(15).DragonCode = Dragon(3, 9, 1);       // brown, not on Search: 0
    f.s.Who(110).AttributeCode = Code(5, 5, 5, 5, 4);  // a weyrling's digit 5 is not a duty
    EXPECT_EQ(SearchCandidates(st), 6);
    EXPECT_EQ(FreeWeyrlingSlots(st), 3);
    f.s.Who(117).AttributeCode = Code(5, 5, 5, 5, 1);  // a code left behind does not fill a slot
    EXPECT_EQ(FreeWeyrlingSlots(st), 3);
}

// One free slot and nobody on Search: one egg and one candidate, in the
// singular, on rows 6, 8 and 10; the egg Impresses into slot 119 or dies.
// Over a few seeds both happen.
TEST(Hatching, OneEggOneCandidate) {
    std::set<std::string> outcomes;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Fixture f(1, seed);
        std::string hatchling = f.s.g.dragons.next();
        f.s.g.dragons = NameSource(std::vector<std::string>{hatchling});
        std::string person = f.s.g.persons.next();
        f.s.g.persons = NameSource(std::vector<std::string>{person});
        std::string rider = ContractName(person.substr(0, 8));
        f.Run();
        const char* during[] = {"         ZAROZODU' ZOVEZUR IVUZ",
                                "",
                                "",
                                "Hatching at Zarozodu' Zovezur Ivuz",
                                "",
                                " 1 molted egg begins to rock",
                                "",
                                " 1 candidate presented for Impression",
                                ""};
        for (int r = 1; r <= 9; ++r) EXPECT_EQ(f.s.row(0, r), during[r - 1]) << "row " << r;
        EXPECT_EQ(f.s.row(0, 10), "");  // the shells break after the two seconds

        bool impressed = !f.s.Who(119).name.empty();
        outcomes.insert(impressed ? "Impression" : "death");
        ASSERT_EQ(f.Choices().size(), 1u);
        EXPECT_EQ(f.Choices()[0], hatchling + " chooses..." + (impressed ? "Impression" : "death"));
        EXPECT_EQ(f.s.row(-1, 6), " 0 molted egg begins to rock");
        EXPECT_EQ(f.s.row(-1, 8),
                  impressed ? " 0 candidate presented for Impression" : " 1 candidate presented for Impression");
        EXPECT_EQ(f.s.row(-1, 10), "The egg breaks open");
        EXPECT_EQ(f.s.row(-1, 12), "End of Hatching");
        EXPECT_EQ(f.s.row(-1, 13), "");
        if (impressed) {
            EXPECT_EQ(f.DragonOf(119).name, hatchling);
            EXPECT_EQ(f.s.Who(119).name, rider);
            // Untrained, healthy, in training; the dragon fit and flying.
            EXPECT_EQ(f.s.Who(119).AttributeCode % 10000, Code(0, 0, 0, 9, 1) % 10000);
            EXPECT_EQ(f.DragonOf(119).DragonCode % 100, 91);
        } else {
            EXPECT_EQ(f.DragonOf(119).name, "");
            EXPECT_EQ(f.s.Who(119).AttributeCode, kVacantCode);
        }
        EXPECT_EQ(f.s.g.state.ClutchState, 0);
        EXPECT_GE(f.s.g.state.HatchTime, 1500);
        EXPECT_LE(f.s.g.state.HatchTime, 3499);
    }
    EXPECT_EQ(outcomes.size(), 2u);
}

// The row of each hatchling: its name, " chooses..." and the outcome, over 32
// blanks that clear the one before; the counts are rewritten at the start of
// their rows. The loop ends when the eggs or the candidates run out; each
// Impression takes the first free slot.
TEST(Hatching, EggsChooseUntilEggsOrCandidatesRunOut) {
    int sawCandidatesRunOut = 0, sawEggsRunOut = 0;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Fixture f(6, seed);
        f.Search(20, Dragon(3, 9, 1));
        f.Search(30, Dragon(3, 9, 1));  // up to four candidates
        f.Run();
        std::string eggRow = f.s.row(0, 6), candidateRow = f.s.row(0, 8);
        int eggs = std::stoi(eggRow), candidates = std::stoi(candidateRow);
        ASSERT_GE(eggs, 1);
        ASSERT_LE(eggs, 6);
        ASSERT_GE(candidates, 1);
        ASSERT_LE(candidates, 4);
        EXPECT_EQ(eggRow, EggLine(eggs));
        EXPECT_EQ(candidateRow, CandidateLine(candidates));

        int impressions = 0;
        for (int i = 114; i <= 119; ++i) impressions += f.s.Who(i).name.empty() ? 0 : 1;
        for (int i = 114; i < 114 + impressions; ++i) EXPECT_FALSE(f.s.Who(i).name.empty()) << i;
        EXPECT_LE(impressions, std::min(eggs, candidates));
        int eggsLeft = std::stoi(f.s.row(-1, 6)), candidatesLeft = std::stoi(f.s.row(-1, 8));
        EXPECT_EQ(candidatesLeft, candidates - impressions);
        EXPECT_TRUE(eggsLeft == 0 || candidatesLeft == 0);
        sawCandidatesRunOut += candidatesLeft == 0 && eggsLeft > 0;
        std::vector<std::string> choices = f.Choices();
        EXPECT_EQ(static_cast<int>(choices.size()), eggs - eggsLeft);
        int slot = 114;
        for (const std::string& c : choices) {
            if (c.ends_with("...Impression")) {
                EXPECT_EQ(c, f.DragonOf(slot++).name + " chooses...Impression");
            } else {
                EXPECT_TRUE(c.ends_with(" chooses...death")) << c;
            }
        }
        EXPECT_EQ(slot - 114, impressions);
        sawEggsRunOut += eggsLeft == 0;
        // Only the start of each count row is rewritten.
        EXPECT_EQ(f.s.row(-1, 6).substr(NumberText(std::int64_t{eggsLeft}).size()),
                  eggRow.substr(NumberText(std::int64_t{eggs}).size()));
        EXPECT_EQ(f.s.row(-1, 12), "End of Hatching");
    }
    EXPECT_GT(sawCandidatesRunOut, 0);
    EXPECT_GT(sawEggsRunOut, 0);
}

// With every weyrling slot taken, the one egg that hatches can Impress no one:
// it dies whatever it chose, and no weyrling is pushed out.
TEST(Hatching, NoFreeSlotMeansDeathNotAnOverwrite) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        Fixture f(0, seed);
        std::vector<std::int32_t> before = Snapshot(f.s.g.state);
        std::vector<std::string> names;
        for (int i = 0; i <= kLastWeyrling; ++i) names.push_back(f.s.Who(i).name + "/" + f.DragonOf(i).name);
        f.Run();
        EXPECT_EQ(f.s.row(0, 6), " 1 molted egg begins to rock");
        ASSERT_EQ(f.Choices().size(), 1u);
        EXPECT_TRUE(f.Choices()[0].ends_with(" chooses...death")) << f.Choices()[0];
        EXPECT_EQ(f.s.row(-1, 8), " 1 candidate presented for Impression");
        EXPECT_EQ(Snapshot(f.s.g.state), before);
        for (int i = 0; i <= kLastWeyrling; ++i)
            EXPECT_EQ(f.s.Who(i).name + "/" + f.DragonOf(i).name, names[static_cast<std::size_t>(i)]);
    }
}

// A Queen egg hatches after the others, candidates or none, and brings a girl
// from one of the seven Holds into the first free weyrwoman slot; her holder's
// regard moves and stays within 1..5.
TEST(Hatching, TheQueenEgg) {
    struct Case {
        const char* what;
        bool seniorGone, juniorThere;
        int slot;
    } cases[] = {
        {"both juniors' slots free", false, false, 121},
        {"one junior left", false, true, 122},
        {"no Senior Weyrwoman", true, false, 120},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            Fixture f(2, seed);
            GameState& st = f.s.g.state;
            st.ClutchState = 2;
            f.s.Who(122) = {"", kVacantCode};
            if (!c.juniorThere) f.s.Who(121) = {"", kVacantCode};
            if (c.seniorGone) f.s.Who(120) = {"", kVacantCode};
            // Every holder of the seven Holds at the edges of regard.
            for (int h = 140; h <= 146; ++h) f.s.Who(h).AttributeCode = Code(2, 2, 2, 4, h % 2 ? 5 : 1);
            std::vector<std::int32_t> holders;
            for (int h = 140; h <= 146; ++h) holders.push_back(f.s.Who(h).AttributeCode);
            f.Run();

            int hold = f.QueenHold();
            ASSERT_GE(hold, 0) << f.s.row(-1, 14);
            std::string row = f.s.row(-1, 14);
            std::string girl =
                row.substr(0, row.size() - 4 - st.PlaceNames[static_cast<std::size_t>(12 + hold)].size());
            EXPECT_EQ(f.s.row(-1, 12), "End of Hatching");
            EXPECT_EQ(f.s.row(-1, 13), "");
            EXPECT_EQ(f.s.row(-1, 15), "Hold Impresses!");
            EXPECT_EQ(f.s.Who(c.slot).name, girl);
            EXPECT_EQ(CodeDigit(f.DragonOf(c.slot).DragonCode, 1), 5);
            EXPECT_FALSE(f.DragonOf(c.slot).name.empty());
            if (c.slot != 122) {
                EXPECT_EQ(f.s.Who(122).name, "");
            }

            for (int h = 0; h < 7; ++h) {
                std::int32_t was = holders[static_cast<std::size_t>(h)], now = f.s.Who(140 + h).AttributeCode;
                if (h != hold) {
                    EXPECT_EQ(now, was) << "holder " << 140 + h;
                    continue;
                }
                EXPECT_EQ(now / 10, was / 10);
                EXPECT_GE(now % 10, 1);
                EXPECT_LE(now % 10, 5);
            }
            EXPECT_EQ(st.ClutchState, 0);
        }
    }
}

// The regard of the Queen's holder rises by 0..2; an undependable holder
// (character 4) then loses 1 with chance 1 in 3. Holders start at 3 here, so
// an undependable one ends at 2, 3, 4, 5 with odds 1, 3, 3, 2 in 9.
TEST(Hatching, TheHoldersRegard) {
    for (int character : {3, 4}) {
        SCOPED_TRACE(character);
        int counts[10] = {};
        const int runs = 900;
        for (int k = 0; k < runs; ++k) {
            Fixture f(0, 100 + static_cast<std::uint64_t>(k), Script({"wait 300", "screen"}));
            f.s.g.state.ClutchState = 2;
            f.s.Who(122) = {"", kVacantCode};
            for (int h = 140; h <= 146; ++h) f.s.Who(h).AttributeCode = Code(2, 2, 2, character, 3);
            f.Run();
            int hold = f.QueenHold();
            ASSERT_GE(hold, 0);
            ++counts[f.s.Who(140 + hold).AttributeCode % 10];
        }
        EXPECT_EQ(counts[0] + counts[1], 0);
        if (character == 3) {
            EXPECT_EQ(counts[2], 0);
            for (int r = 3; r <= 5; ++r) EXPECT_NEAR(counts[r], runs / 3.0, 45) << r;
        } else {
            const double odds[] = {1 / 9.0, 3 / 9.0, 3 / 9.0, 2 / 9.0};
            for (int r = 2; r <= 5; ++r) EXPECT_NEAR(counts[r], runs * odds[r - 2], 35) << r;
        }
    }
}

// The hum under the screen, the shells cracking one by one, and the Queen's
// rising call from 201 to 260 Hz.
TEST(Hatching, Sounds) {
    Fixture f(1);
    f.s.g.state.ClutchState = 2;
    f.s.Who(122) = {"", kVacantCode};
    f.Run();
    const auto& tones = f.s.host().recordedAudio().tones;
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones[0].hz, 200);
    EXPECT_NEAR(tones[0].seconds, 65535 * kTick, 1e-6);
    // The one egg's shell: 200 Hz for 1..10 ticks, then 48 Hz for 2.
    auto shell = std::find_if(tones.begin(), tones.end(), [](const ToneRecord& t) { return t.hz == 48; });
    ASSERT_NE(shell, tones.end());
    EXPECT_NEAR(shell->seconds, 2 * kTick, 1e-9);
    EXPECT_EQ((shell - 1)->hz, 200);
    EXPECT_GE((shell - 1)->seconds, 1 * kTick - 1e-9);
    EXPECT_LE((shell - 1)->seconds, 10 * kTick + 1e-9);
    auto call = std::find_if(tones.begin(), tones.end(), [](const ToneRecord& t) { return t.hz == 201; });
    ASSERT_GE(tones.end() - call, 61);
    for (int k = 0; k < 60; ++k) {
        EXPECT_EQ(call[k].hz, 201 + k);
        EXPECT_NEAR(call[k].seconds, 2 * kTick, 1e-9);
    }
    EXPECT_EQ(call[60].hz, 260);
    EXPECT_NEAR(call[60].seconds, 36 * kTick, 1e-9);
    // The last sound: the hum stopped, then 200 Hz for 36 ticks.
    EXPECT_EQ(tones.back().hz, 200);
    EXPECT_NEAR(tones.back().seconds, 36 * kTick, 1e-9);
    EXPECT_EQ(tones[tones.size() - 2].hz, 0);
}
