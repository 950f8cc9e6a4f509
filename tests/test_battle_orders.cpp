// SPDX-License-Identifier: GPL-3.0-or-later
// The orders of an attack at "COMMAND: ": their questions, every refusal,
// what each one changes on the board and in the weyr, and the firestone run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/board.h"
#include "battle/orders.h"
#include "battle/threadfall.h"
#include "tests/battle_fixture.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

using Lines = std::vector<std::string>;

// Script lines that type each answer and Enter.
Lines Typed(const Lines& answers) {
    Lines keys;
    for (const std::string& a : answers) {
        if (!a.empty()) keys.push_back("type " + a);
        keys.push_back("enter");
    }
    return keys;
}

std::string ScriptOf(const Lines& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// The board drawn with nothing left to fall, then orders until the script
// runs out. Wing 3 is all alike; Tarn rides at 34, Quill is weyrling 105 and
// weyrling slot 110 is vacant.
struct Orders : BattleFixture {
    explicit Orders(const Lines& script, std::uint64_t seed = 5) : BattleFixture(ScriptOf(script), seed) {
        for (int i = 30; i <= 39; ++i) Set(i, Code(6, 7, 8, 5, 1), Dragon(3, 9, 1));
        st().CharacterTable[34].name = "Tarn";
        for (int i = 100; i <= 119; ++i) Set(i, Code(5, 9, 5, 9, 1), Dragon(2, 9, 1));
        Set(105, "Quill", Code(5, 9, 5, 9, 1), Dragon(2, 9, 1));
        Set(110, "", kVacantCode, kVacantDragon);
    }
    void Play(const std::function<void(Game&)>& before = {}) {
        s.Run([&](Game& g) {
            OpenThreadfall(g, b);
            StillBattle();
            if (before) before(g);
            board = b;
            roster = Snapshot(st());
            bells = Bells();
            OrderLoop(g, b);
        });
    }
    // Nothing of the battle or the weyr changed since the orders began.
    bool Unchanged() const {
        for (std::size_t i = 0; i < 10; ++i) {
            const WingBattle &x = b.WingBattleTable[i], &y = board.WingBattleTable[i];
            if (x.Level != y.Level || x.Firestone != y.Firestone || x.OutOfAction != y.OutOfAction) return false;
        }
        return b.WingsAtLevel == board.WingsAtLevel && b.ManeuverAttributes == board.ManeuverAttributes &&
               b.Casualties == board.Casualties && Snapshot(s.g.state) == roster;
    }
    std::size_t Bells() { return s.host().recordedAudio().bells.size(); }
    BattleState board;
    std::vector<std::int32_t> roster;
    std::size_t bells = 0;
};

struct Refusal {
    Lines answers;  // to the order's questions, in turn
    std::string row24, row25;
};

// Each refusal stands on rows 24 and 25 with two beeps for 3 seconds; then
// "COMMAND: " comes back and nothing has changed.
void ExpectRefusals(int order, const std::vector<Refusal>& cases, const std::function<void(Orders&)>& craft = {},
                    const std::function<void(Orders&, Game&)>& before = {}) {
    for (const Refusal& c : cases) {
        std::string what = std::to_string(order);
        for (const auto& a : c.answers) what += " / '" + a + "'";
        SCOPED_TRACE(what);
        Lines script = Typed({std::to_string(order)});
        for (const auto& k : Typed(c.answers)) script.push_back(k);
        script.insert(script.end(), {"screen", "wait 3.5", "screen"});
        Orders f(script);
        if (craft) craft(f);
        f.Play([&](Game& g) {
            if (before) before(f, g);
        });
        ASSERT_EQ(f.s.screens().size(), 2u);
        EXPECT_EQ(f.s.row(0, 24), c.row24);
        EXPECT_EQ(f.s.row(0, 25), c.row25);
        EXPECT_EQ(f.Bells() - f.bells, 2u);
        EXPECT_EQ(f.s.row(1, 24), "COMMAND:");
        EXPECT_EQ(f.s.row(1, 25), "");
        EXPECT_TRUE(f.Unchanged());
    }
}

}  // namespace

// Anything but 1..5 shows what the orders are for 4 seconds, then asks again.
TEST(BattleOrders, OrderNumbersOutOfRangeShowTheList) {
    for (const char* answer : {"", "0", "6", "-1", "abc", "0.5", "5.5", "99999999999"}) {
        SCOPED_TRACE(std::string("'") + answer + "'");
        Lines script = Typed({answer});
        script.insert(script.end(), {"screen", "wait 4.5", "screen"});
        Orders f(script);
        f.Play();
        ASSERT_EQ(f.s.screens().size(), 2u);
        EXPECT_EQ(f.s.row(0, 24), "1-DELEGATE WNG/2-FIRESTONE RUN");
        EXPECT_EQ(f.s.row(0, 25), "3-WNG MANEUVER/4-STATUS CNG/5-PROFILE");
        EXPECT_EQ(f.s.row(1, 24), "COMMAND:");
        EXPECT_EQ(f.s.row(1, 25), "");
        EXPECT_EQ(f.Bells(), f.bells);
        EXPECT_TRUE(f.Unchanged());
    }
}

TEST(BattleOrders, DelegateRefusals) {
    const std::string by = "DELEGATE WINGS BY THEIR RESPECTIVE";
    ExpectRefusals(1, {
                          {{"10"}, "WEYRLINGS CAN NOT FIGHT THREAD", ""},
                          {{"11"}, by, "WING NUMBERS"},
                          {{"-1"}, by, "WING NUMBERS"},
                          {{"1e9"}, by, "WING NUMBERS"},
                          {{"2", "4"}, "NOT A VALID LEVEL NUMBER", ""},
                          {{"2", "-1"}, "NOT A VALID LEVEL NUMBER", ""},
                      });
}

// A wing sent to a level shows it in column 1 ("-" grounded), and the count
// of wings at each level follows.
TEST(BattleOrders, DelegateMovesTheWing) {
    Orders f({"type 1", "enter", "type 2", "enter", "screen", "type 0", "enter",  "screen",  //
              "type 1", "enter", "type 2", "enter", "type 1", "enter",  "screen",            //
              "type 1", "enter", "type 2", "enter", "type 1", "enter",  "screen",            //
              "type 1", "enter", "type 0", "enter", "type 3", "enter",  "screen"});
    f.Play();
    ASSERT_EQ(f.s.screens().size(), 5u);
    EXPECT_EQ(f.s.row(0, 24), "WING 2 TO LEVEL");
    EXPECT_EQ(f.s.at(1, 8, 1, 2), "- ");
    EXPECT_EQ(f.s.at(2, 8, 1, 2), "1 ");
    EXPECT_EQ(f.s.at(3, 8, 1, 2), "1 ");
    EXPECT_EQ(f.s.at(4, 6, 1, 2), "3 ");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(f.s.row(i, 24), "COMMAND:");
    EXPECT_EQ(f.b.WingBattleTable[2].Level, 1);
    EXPECT_EQ(f.b.WingsAtLevel, (std::array<std::int16_t, 4>{0, 1, 0, 9}));
}

TEST(BattleOrders, FirestoneRunRefusals) {
    auto craft = [](Orders& f) {
        f.Set(111, "Sorrel", Code(5, 9, 5, 9, 0), Dragon(2, 9, 1));
        f.Set(112, "Lark", Code(5, 9, 5, 9, 1), Dragon(2, 9, 0));
    };
    const std::string only = "ONLY WEYRLINGS CAN MAKE FIRESTONE RUNS";
    ExpectRefusals(2,
                   {
                       {{"99"}, only, ""},
                       {{"120"}, only, ""},
                       {{"-5"}, only, ""},
                       {{"1e9"}, only, ""},
                       {{""}, only, ""},
                       {{"110"}, "NO CHARACTER", ""},
                       {{"111"}, "CHARACTER OUT OF ACTION", ""},
                       {{"112"}, "CHARACTER OUT OF ACTION", ""},
                       {{"105", "10"}, "IDENTIFY WING BY WING NUMBER", ""},
                       {{"105", "-1"}, "IDENTIFY WING BY WING NUMBER", ""},
                   },
                   craft);
}

// A runner carries a fresh supply to the wing and its request mark goes.
TEST(BattleOrders, FirestoneRunSuppliesTheWing) {
    Orders f({"type 2", "enter", "type 105", "enter", "screen", "type 3", "enter", "screen"});
    f.Play([&](Game& g) {
        f.b.WingBattleTable[3].Firestone = -1;
        g.con.locate(9, 38);
        g.con.printLine("F");
    });
    ASSERT_EQ(f.s.screens().size(), 2u);
    EXPECT_EQ(f.s.row(0, 24), "Quill to Wing:");
    ASSERT_EQ(f.NameOf(105), "Quill") << "this seed's runner lives";
    EXPECT_GE(f.b.WingBattleTable[3].Firestone, 1);
    EXPECT_LE(f.b.WingBattleTable[3].Firestone, 15);
    EXPECT_EQ(f.s.at(1, 9, 38, 1), " ");
    EXPECT_EQ(f.s.row(1, 24), "COMMAND:");
    int training = 10 * CodeDigit(f.CodeOf(105), 2) + CodeDigit(f.CodeOf(105), 3);
    EXPECT_GE(training, 95);
}

// The run itself: an accident one time in (tens of training) / 2 + 1, which
// can kill the runner (and then lose the run one time in five); the wing gets
// 1..15 whatever it had; the runner learns 0..25 levels, up to 99.
TEST(BattleOrders, FirestoneRunAccidents) {
    struct Case {
        int training;
        double accidents;
    } cases[] = {{5, 1.0}, {15, 1.0}, {25, 1.0 / 2}, {45, 1.0 / 3}, {95, 1.0 / 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.training);
        BattleFixture f({"wait 1e9"});
        const int trials = 20000;
        int deaths = 0, lost = 0, least = 99, most = 0, supplyLeast = 99, supplyMost = 0;
        f.s.Run([&](Game& g) {
            for (int i = 0; i < trials; ++i) {
                f.Set(105, "Quill", Code(5, c.training / 10, c.training % 10, 9, 1), Dragon(2, 9, 1));
                f.b.WingBattleTable[3].Firestone = 19;
                f.st().CurrentCharacter = 105;
                int casualties = f.b.Casualties;
                FirestoneRun(g, f.b, 3);
                bool died = f.NameOf(105).empty();
                EXPECT_EQ(f.b.Casualties - casualties, died ? 1 : 0);
                if (died) {
                    ++deaths;
                    EXPECT_EQ(CodeDigit(f.CodeOf(105), 5), 0);
                }
                int supply = f.b.WingBattleTable[3].Firestone;
                if (supply == -1) {
                    EXPECT_TRUE(died);
                    ++lost;
                } else {
                    supplyLeast = std::min(supplyLeast, supply);
                    supplyMost = std::max(supplyMost, supply);
                }
                int t = 10 * CodeDigit(f.CodeOf(105), 2) + CodeDigit(f.CodeOf(105), 3);
                least = std::min(least, t);
                most = std::max(most, t);
            }
        });
        EXPECT_NEAR(static_cast<double>(f.TonesOf(120)) / trials, c.accidents, 0.012);
        EXPECT_EQ(supplyLeast, 1);
        EXPECT_EQ(supplyMost, 15);
        EXPECT_EQ(least, c.training);
        EXPECT_EQ(most, std::min(99, c.training + 25));
        if (c.training == 5) {
            // Wounds of 0..14 on health 9: either below 0 one time in three.
            EXPECT_NEAR(static_cast<double>(deaths) / trials, 5.0 / 9, 0.012);
            EXPECT_NEAR(static_cast<double>(lost) / deaths, 1.0 / 5, 0.015);
        }
    }
}

TEST(BattleOrders, ManeuverRefusals) {
    const std::string invalid = "NOT A VALID ATTRIBUTE NUMBER";
    ExpectRefusals(3, {
                          {{"0"}, invalid, ""},
                          {{"4"}, invalid, ""},
                          {{""}, invalid, ""},
                          {{"1", "0"}, invalid, ""},
                          {{"1", "4"}, invalid, ""},
                      });
    auto atLimits = [](Orders& f, Game& g) {
        f.b.ManeuverAttributes = {4, -4, 0};
        for (int r = 21; r <= 23; ++r) {
            g.con.locate(r, 27);
            g.con.print(std::string(14, ' '));
        }
        ShowManeuvers(g, f.b);
    };
    ExpectRefusals(3,
                   {
                       {{"1"}, "CAN NOT AUGMENT ATTRIBUTE FURTHER", ""},
                       {{"3", "2"}, "CAN NOT DOWNGRADE ATTRIBUTE FURTHER", ""},
                   },
                   {}, atLimits);
}

// The three attributes trade one step at a time; each name covers the one it
// replaces, so the rows read exactly the name in force.
TEST(BattleOrders, ManeuverTradesAttributes) {
    const char* names[3][9] = {
        {"Thrusting", "Tack", "Augmented", "Upsweep", "Standard", "Downsweep", "Crosswind", "Skewing", "Gliding"},
        {"Crossover", "Coagulated", "Patch", "Shadow", "   V", "Repulsed", "Left Wing", "Right Wing", "Territorial"},
        {"Perry", "Dorsal Throw", "Burst", "Staggered Up", "Flight", "Staggered Down", "Veer", "Gambit", "Break"},
    };
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < 4; ++i) moves.emplace_back(3, 1);
    for (int i = 0; i < 8; ++i) moves.emplace_back(1, 3);
    for (int i = 0; i < 4; ++i) moves.emplace_back(2, 1);
    for (int i = 0; i < 8; ++i) moves.emplace_back(3, 2);
    moves.emplace_back(2, 2);  // the same attribute: it ends where it was
    Lines script;
    for (auto [a, d] : moves) {
        for (const auto& k : Typed({"3", std::to_string(a), std::to_string(d)})) script.push_back(k);
        script.push_back("screen");
    }
    Orders f(script);
    f.Play();
    ASSERT_EQ(f.s.screens().size(), moves.size());
    std::array<int, 3> attr{};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(i);
        ++attr[static_cast<std::size_t>(moves[i].first - 1)];
        --attr[static_cast<std::size_t>(moves[i].second - 1)];
        for (int k = 0; k < 3; ++k) {
            std::string row = f.s.row(static_cast<int>(i), 21 + k);
            EXPECT_EQ(row.size() > 26 ? row.substr(26) : "", names[k][attr[static_cast<std::size_t>(k)] + 4])
                << "attribute " << k + 1;
        }
    }
    EXPECT_EQ(f.s.row(0, 21), RowOf({{1, "GROUNDED - 0"}, {27, "Upsweep"}}));
    EXPECT_EQ(f.s.row(0, 23), RowOf({{27, "Staggered Down"}}));
    EXPECT_EQ(f.b.ManeuverAttributes, (std::array<std::int16_t, 3>{0, -4, 4}));
}

// Only the player, the riders and the weyrlings can be changed; a number that
// names no one, inside the roster or beyond either end of it, is refused.
TEST(BattleOrders, StatusRefusals) {
    auto craft = [](Orders& f) { f.Set(55, "", Code(5, 5, 5, 5, 1), Dragon(2, 5, 1)); };
    const std::string cannot = "CAN NOT CHANGE THE STATUS OF";
    ExpectRefusals(4,
                   {
                       {{"-1"}, "NO CHARACTER", ""},
                       {{"-40000"}, "NO CHARACTER", ""},
                       {{"257"}, "NO CHARACTER", ""},
                       {{"99999"}, "NO CHARACTER", ""},
                       {{"1e30"}, "NO CHARACTER", ""},
                       {{"170"}, "NO CHARACTER", ""},
                       {{"55"}, "NO CHARACTER", ""},
                       {{"110"}, "NO CHARACTER", ""},
                       {{"130"}, "NOT A DRAGONRIDER", ""},
                       {{"165"}, "NOT A DRAGONRIDER", ""},
                       {{"125"}, cannot, "ANOTHER WEYRLEADER"},
                       {{"121"}, cannot + " A", "WEYRWOMAN"},
                       {{"34", "5"}, "INVALID STATUS REQUEST", ""},
                       {{"34", "11"}, "INVALID STATUS REQUEST", ""},
                       {{"34", "-1"}, "INVALID STATUS REQUEST", ""},
                   },
                   craft);
}

// Regular duty, the weyr, grounding and flying again: the duty counts follow,
// and the rider's wing line shows its averages and members out of action anew.
TEST(BattleOrders, StatusChanges) {
    struct Case {
        const char* what;
        int index;
        std::int32_t code;
        std::int16_t dragon;
        std::string status;
        int digit5, dragonStatus, weyrlingmasters, weyrseconds;
        std::string cColumn;  // wing 3's C column after, three cells
    } cases[] = {
        {"a Weyrsecond to the weyr", 34, Code(6, 7, 8, 5, 9), Dragon(3, 9, 1), "8", 0, 1, 1, 0, " 2 "},
        {"a Weyrlingmaster to regular duty", 34, Code(6, 7, 8, 5, 3), Dragon(3, 9, 1), "", 1, 1, 0, 1, " 1 "},
        {"grounding a dragon", 34, Code(6, 7, 8, 5, 1), Dragon(3, 9, 1), "9", 1, 0, 1, 1, " 2 "},
        {"a grounded dragon flies", 37, Code(6, 7, 8, 5, 1), Dragon(3, 9, 0), "10", 1, 1, 1, 1, "   "},
        {"a weyrling restricted", 105, Code(5, 9, 5, 9, 1), Dragon(2, 9, 1), "8", 0, 1, 1, 1, " 1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines script = Typed({"4", std::to_string(c.index)});
        script.push_back("screen");
        for (const auto& k : Typed({c.status})) script.push_back(k);
        script.push_back("screen");
        Orders f(script);
        f.Set(37, Code(6, 7, 8, 5, 1), Dragon(3, 9, 0));
        f.Set(c.index, c.code, c.dragon);
        f.st().WeyrlingmasterCount = 1;
        f.st().WeyrsecondCount = 1;
        f.Play();
        ASSERT_EQ(f.s.screens().size(), 2u);
        EXPECT_EQ(f.s.row(0, 24), "STATUS:");
        EXPECT_EQ(CodeDigit(f.CodeOf(c.index), 5), c.digit5);
        EXPECT_EQ(f.DragonOf(c.index) % 10, c.dragonStatus);
        EXPECT_EQ(f.st().WeyrlingmasterCount, c.weyrlingmasters);
        EXPECT_EQ(f.st().WeyrsecondCount, c.weyrseconds);
        EXPECT_EQ(f.s.at(1, 9, 34, 3), c.cColumn);
        int out = c.cColumn == "   " ? 0 : c.cColumn[1] - '0';
        EXPECT_EQ(f.b.WingBattleTable[3].OutOfAction, out);
        int present = 10 - out;
        std::string avg = std::to_string(6 * present / 10);
        EXPECT_EQ(f.s.at(1, 9, 15, 1), avg);
        EXPECT_EQ(f.s.row(1, 24), "COMMAND:");
    }

    // The player can be sent to the weyr like any rider.
    Orders p({"type 4", "enter", "type 0", "enter", "type 8", "enter", "screen"});
    p.Play();
    EXPECT_EQ(CodeDigit(p.CodeOf(0), 5), 0);
    EXPECT_EQ(p.b.WingBattleTable[0].OutOfAction, p.board.WingBattleTable[0].OutOfAction + 1);
}

TEST(BattleOrders, ProfileRefusals) {
    const std::string only = "CAN ONLY PROFILE DRAGONRIDERS";
    ExpectRefusals(5, {
                          {{"130"}, only, ""},
                          {{"200"}, only, ""},
                          {{"1e9"}, only, ""},
                          {{"125"}, only + " OF", "YOUR OWN WEYR"},
                          {{"123"}, only + " OF", "YOUR OWN WEYR"},
                          {{"110"}, "NO CHARACTER", ""},
                          {{"-1"}, "NO CHARACTER", ""},
                          {{"-40000"}, "NO CHARACTER", ""},
                      });
}

// A profile stands on row 25 for 5 seconds: a rider's five digits, a
// weyrling's training in two columns, a weyrwoman's health alone; "8" marks
// one out of duty, "9" a grounded dragon.
TEST(BattleOrders, Profiles) {
    struct Case {
        int index;
        std::int32_t code;
        std::int16_t dragon;
        std::string row25;
    } cases[] = {
        {34, Code(6, 7, 8, 5, 1), Dragon(3, 9, 1), "  Tarn     -  6   7   8   5   9"},
        {34, Code(6, 7, 8, 5, 0), Dragon(3, 9, 0), "  Tarn     -  6   7   8   5   9      89"},
        {34, Code(6, 7, 8, 5, 1), Dragon(3, 9, 0), "  Tarn     -  6   7   8   5   9      9"},
        {105, Code(4, 9, 5, 8, 1), Dragon(2, 7, 1), "  Quill    -  4      95   8   7"},
        {105, Code(4, 0, 3, 8, 0), Dragon(2, 7, 0), "  Quill    -  4       3   8   7      89"},
        {105, Code(4, 1, 2, 8, 1), Dragon(2, 7, 0), "  Quill    -  4      12   8   7       9"},
        {121, Code(5, 4, 3, 6, 3), Dragon(5, 8, 1), "  Marvone  -              6   8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row25);
        Orders f({"type 5", "enter", "type " + std::to_string(c.index), "enter", "screen", "wait 5.5", "screen"});
        f.Set(121, "Marvone", Code(5, 4, 3, 6, 3), Dragon(5, 8, 1));
        f.Set(c.index, c.code, c.dragon);
        f.Play();
        ASSERT_EQ(f.s.screens().size(), 2u);
        EXPECT_EQ(f.s.row(0, 24), "PROFILE: " + std::to_string(c.index));
        EXPECT_EQ(f.s.row(0, 25), c.row25);
        EXPECT_EQ(f.s.row(1, 24), "COMMAND:");
        EXPECT_EQ(f.s.row(1, 25), "");
        EXPECT_TRUE(f.Unchanged());
    }
}

// A comma ("Redo from start") or an answer too long for its row scrolls the
// two bottom rows only: the board above stays as it was.
TEST(BattleOrders, AnswersNeverScrollTheBoard) {
    Orders f({"screen", "type 1,2", "enter", "screen", "type " + std::string(45, '7'), "enter", "screen"});
    f.Play();
    ASSERT_EQ(f.s.screens().size(), 3u);
    for (int r = 1; r <= 23; ++r) {
        EXPECT_EQ(f.s.row(1, r), f.s.row(0, r)) << r;
        EXPECT_EQ(f.s.row(2, r), f.s.row(0, r)) << r;
    }
    EXPECT_EQ(f.s.row(1, 24), "Redo from start");
    EXPECT_EQ(f.s.row(1, 25), "COMMAND:");
    EXPECT_EQ(f.s.row(2, 24), "1-DELEGATE WNG/2-FIRESTONE RUN");
}

// The fall can end while a question waits: the order is dropped and the
// battle goes on to its end.
TEST(BattleOrders, FallEndsWhileAQuestionWaits) {
    for (const Lines& keys : {Lines{}, Lines{"1"}, Lines{"2", "105"}, Lines{"3", "1"}, Lines{"4", "34"}, Lines{"5"}}) {
        SCOPED_TRACE(keys.empty() ? std::string("COMMAND") : keys.back());
        Lines script = Typed(keys);
        script.push_back("wait 1e6");
        Orders f(script);
        EXPECT_TRUE(f.s.Returns([&](Game& g) {
            OpenThreadfall(g, f.b);
            f.WeyrEveryone();
            f.b.ThreadCount = {0, 1, 1, 1, 3};
            OrderLoop(g, f.b);
        }));
        EXPECT_EQ(f.b.Signal, BattleSignal::FallEnded);
        EXPECT_EQ(f.b.ThreadCount[kThreadGrounded], 6);
    }
}
