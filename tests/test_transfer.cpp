// SPDX-License-Identifier: GPL-3.0-or-later
// Command 3, transfer dragonrider: the checks and their messages, the
// destination lines, the swap, and the morale and experience changes of a move.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "personnel/transfer.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

const std::string kPicker = "ENTER CHARACTER NUMBER OR PRESS <RETURN>";
const std::string kAnyKey = "PRESS ANY KEY TO CONTINUE:";
const std::string kRankChange = "Transfer results in rank change.";

void SetRider(GameState& st, int i, std::string name, std::int32_t code, std::string dragon, std::int16_t dragonCode) {
    auto k = static_cast<std::size_t>(i);
    st.CharacterTable[k] = {std::move(name), code};
    st.DragonTable[k] = {std::move(dragon), dragonCode};
}

void Vacate(GameState& st, int i) { SetRider(st, i, "", kVacantCode, "", kVacantDragon); }

const std::string& NameOf(Session& s, int i) { return s.g.state.CharacterTable[static_cast<std::size_t>(i)].name; }

// Everything a transfer may change: the slots of riders and weyrlings.
using Slots = std::vector<std::pair<std::string, std::int64_t>>;
Slots Roster(const GameState& st) {
    Slots r;
    for (int i = 0; i <= kLastWeyrling; ++i) {
        auto k = static_cast<std::size_t>(i);
        r.emplace_back(st.CharacterTable[k].name, st.CharacterTable[k].AttributeCode);
        r.emplace_back(st.DragonTable[k].name, st.DragonTable[k].DragonCode);
    }
    return r;
}

// A new game on a fixed seed with a wing 2 and 3 of known riders.
struct Fixture {
    explicit Fixture(std::initializer_list<std::string> script) : s(Script(script), 7) {
        s.NewGame(0);
        GameState& st = s.g.state;
        Quiet(st);
        SetRider(st, 20, "Benlar", Code(6, 6, 6, 6, 1), "Corth", 1431);
        SetRider(st, 21, "T'mar", Code(5, 5, 5, 5, 9), "Veyth", 1391);
        SetRider(st, 23, "K'dol", Code(4, 7, 5, 8, 1), "Rinath", 1381);
        SetRider(st, 27, "Seld", Code(4, 7, 5, 8, 1), "Aroth", 1281);
        SetRider(st, 30, "G'van", Code(9, 6, 0, 6, 1), "Palth", 1461);
        SetRider(st, 45, "Orrin", Code(0, 6, 9, 6, 1), "Hezth", 1261);
        SetRider(st, 105, "Tessa", Code(3, 9, 9, 7, 1), "Lioth", 1171);
        st.WeyrsecondCount = 1;
        before = Roster(st);
    }
    // Runs the command; true when it came back by itself (not by the end of the script).
    bool Run() { return s.Returns(TransferDragonrider); }
    std::size_t Bells() { return s.host().recordedAudio().bells.size(); }

    Session s;
    Slots before;
};

struct Shown {
    int row;
    std::string text;
};

}  // namespace

// A first choice that cannot move gets its check's message at row 5 (or on a
// cleared screen for a vacancy), two beeps and the any-key wait, and then the
// command starts again with nothing changed.
TEST(Transfer, FirstChoiceRefusals) {
    struct Case {
        std::string answer;
        Shown message;
    } cases[] = {
        {"0", {5, "CAN NOT TRANSFER THE WEYRLEADER"}},
        {"abc", {5, "CAN NOT TRANSFER THE WEYRLEADER"}},  // letters read as 0
        {"120", {5, "CAN NOT TRANSFER ANOTHER WEYRLEADER"}},
        {"129", {5, "CAN NOT TRANSFER ANOTHER WEYRLEADER"}},
        {"130", {5, "NOT A DRAGONRIDER"}},
        {"165", {5, "NOT A DRAGONRIDER"}},
        {"115", {1, "NO CHARACTER"}},   // a vacant weyrling slot
        {"26.5", {1, "NO CHARACTER"}},  // rounds to 26, made vacant below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fixture f({"type " + c.answer, "enter", "screen", "type x", "screen", "type 999", "enter"});
        Vacate(f.s.g.state, 26);
        f.before = Roster(f.s.g.state);
        std::size_t bells = f.Bells();
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(f.s.row(0, c.message.row), c.message.text);
        EXPECT_EQ(f.s.row(0, 23), kAnyKey);
        EXPECT_EQ(f.Bells() - bells, 2u);
        if (c.message.row == 1) {
            for (int r = 2; r <= 21; ++r) EXPECT_EQ(f.s.row(0, r), "") << "row " << r;
        }
        EXPECT_EQ(f.s.row(1, 1), "TRANSFER DRAGONRIDER");
        EXPECT_EQ(f.s.row(1, 5), "Whom?");
        EXPECT_EQ(f.s.row(1, 22), kPicker);
        EXPECT_EQ(Roster(f.s.g.state), f.before);
    }
}

// A vacant weyrwoman's slot fails two checks: each message waits for its own
// key, the second on the cleared screen.
TEST(Transfer, VacantWeyrwomanFailsTwoChecks) {
    Fixture f({"type 122", "enter", "screen", "type x", "screen", "type x", "screen", "type 999", "enter"});
    f.s.g.state.CharacterTable[122] = {"", kVacantCode};
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.s.row(0, 5), "CAN NOT TRANSFER ANOTHER WEYRLEADER");
    EXPECT_EQ(f.s.row(1, 1), "NO CHARACTER");
    EXPECT_EQ(f.s.row(1, 23), kAnyKey);
    EXPECT_EQ(f.s.row(2, 1), "TRANSFER DRAGONRIDER");
}

// Every failing check of the second choice is shown, in the order of the
// checks, each below the one before and each with its own wait; the first
// choice's title stays above them. Then the command starts afresh.
TEST(Transfer, SecondChoiceRefusals) {
    struct Case {
        int first;
        std::string second;
        std::vector<std::vector<std::string>> messages;  // one per wait, from row 10 down
    } cases[] = {
        {23, "0", {{"CAN NOT TRANSFER THE WEYRLEADER"}}},
        {23, "125", {{"CAN NOT TRANSFER ANOTHER WEYRLEADER"}, {"CAN NOT TRANSFER INTO THE WEYRLINGS'", "WING"}}},
        {23, "140", {{"NOT A DRAGONRIDER"}, {"CAN NOT TRANSFER INTO THE WEYRLINGS'", "WING"}}},
        {23, "23", {{"DUPLICATE TRANSFER CANDIDATE"}, {"TRANSFER RESULTS IN NO CHANGE"}}},
        {21, "21", {{"DUPLICATE TRANSFER CANDIDATE"}}},
        {23, "105", {{"CAN NOT TRANSFER INTO THE WEYRLINGS'", "WING"}}},
        {23, "115", {{"CAN NOT TRANSFER INTO THE WEYRLINGS'", "WING"}}},
        {23, "27", {{"TRANSFER RESULTS IN NO CHANGE"}}},
        {23, "26", {{"TRANSFER RESULTS IN NO CHANGE"}}},  // vacant, same wing
        {29, "22", {{"TRANSFER RESULTS IN NO CHANGE"}}},
        {22, "28", {{"TRANSFER RESULTS IN NO CHANGE"}}},
        {105, "98", {{"MUST TRANSFER INTO VACANT SPOT"}}},
        {105, "110", {{"MUST TRANSFER OUT OF THE WEYRLINGS'", "WING"}, {"CAN NOT PROMOTE WEYRLING TO RANK", "STATUS"}}},
        {105, "90", {{"MUST TRANSFER INTO VACANT SPOT"}, {"CAN NOT PROMOTE WEYRLING TO RANK", "STATUS"}}},
        {105, "91", {{"CAN NOT PROMOTE WEYRLING TO RANK", "STATUS"}}},  // vacant, but a Wingsecond's place
        {105,
         "0",
         {{"CAN NOT TRANSFER THE WEYRLEADER"},
          {"MUST TRANSFER INTO VACANT SPOT"},
          {"CAN NOT PROMOTE WEYRLING TO RANK", "STATUS"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + c.second);
        std::initializer_list<std::string> head = {"type " + std::to_string(c.first), "enter", "type " + c.second,
                                                   "enter"};
        std::vector<std::string> lines(head);
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            lines.push_back("screen");
            lines.push_back("type x");
        }
        lines.insert(lines.end(), {"screen", "type 999", "enter"});
        std::string script;
        for (const auto& l : lines) script += l + "\n";
        Session s(script, 7);
        s.NewGame(0);
        Quiet(s.g.state);
        Vacate(s.g.state, 26);
        Vacate(s.g.state, 91);
        Slots before = Roster(s.g.state);
        ASSERT_TRUE(s.Returns(TransferDragonrider));
        const std::string& name = NameOf(s, c.first);
        int shown = static_cast<int>(c.messages.size());
        for (int i = 0; i < shown; ++i) {
            EXPECT_EQ(s.at(i, 5, 1, static_cast<int>(name.size()) + 3), name + " - ");
            EXPECT_EQ(s.row(i, 8), "to");
            // Earlier messages stay in view above the newest.
            int r = 10;
            for (int j = 0; j <= i; ++j)
                for (const std::string& text : c.messages[static_cast<std::size_t>(j)]) EXPECT_EQ(s.row(i, r++), text);
            EXPECT_EQ(s.row(i, r), "") << "nothing below the messages";
            EXPECT_EQ(s.row(i, 23), kAnyKey);
        }
        EXPECT_EQ(s.row(shown, 1), "TRANSFER DRAGONRIDER");
        EXPECT_EQ(s.row(shown, 5), "Whom?");
        EXPECT_EQ(Roster(s.g.state), before);
    }
}

// Wingrider to Wingsecond of his own wing: the two swap places, names,
// dragons and codes, and the rank change is announced. The Weyrsecond keeps
// his duty in his new place, so the count of Weyrseconds stays right.
TEST(Transfer, PromotionWithinTheWing) {
    Fixture f({"type 23", "enter", "screen", "type 21", "enter", "screen", "type x"});
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.s.row(0, 1), "TRANSFER DRAGONRIDER");
    EXPECT_EQ(f.s.row(0, 5), "K'dol - rider of brown Rinath");
    EXPECT_EQ(f.s.row(0, 6), "Wingrider to Benlar");
    EXPECT_EQ(f.s.row(0, 7), "");
    EXPECT_EQ(f.s.row(0, 8), "to");
    EXPECT_EQ(f.s.row(0, 9), "");
    EXPECT_EQ(f.s.row(0, 10), "With whom do you wish to transfer?");
    EXPECT_EQ(f.s.row(0, 22), kPicker);

    EXPECT_EQ(f.s.row(1, 5), "K'dol - rider of brown Rinath");
    EXPECT_EQ(f.s.row(1, 10), "Wingsecond to Benlar");
    EXPECT_EQ(f.s.row(1, 11), "transferring T'mar");
    EXPECT_EQ(f.s.row(1, 12), "");
    EXPECT_EQ(f.s.row(1, 13), kRankChange);
    EXPECT_EQ(f.s.row(1, 23), kAnyKey);

    const GameState& st = f.s.g.state;
    EXPECT_EQ(st.CharacterTable[21].name, "K'dol");
    EXPECT_EQ(st.DragonTable[21].name, "Rinath");
    EXPECT_EQ(st.DragonTable[21].DragonCode, 1381);
    EXPECT_EQ(st.CharacterTable[23].name, "T'mar");
    EXPECT_EQ(st.DragonTable[23].name, "Veyth");
    EXPECT_EQ(st.DragonTable[23].DragonCode, 1391);
    // Fatigue, health and duty go along unchanged.
    auto fatigueHealthDuty = [&](int i) {
        std::int32_t c = st.CharacterTable[static_cast<std::size_t>(i)].AttributeCode;
        return std::vector<int>{c / 1000 % 10, c / 10 % 10, c % 10};
    };
    EXPECT_EQ(fatigueHealthDuty(21), (std::vector<int>{7, 8, 1}));
    EXPECT_EQ(fatigueHealthDuty(23), (std::vector<int>{5, 5, 9}));
    int weyrseconds = 0;
    for (int i = 0; i <= kLastRider; ++i)
        weyrseconds += st.CharacterTable[static_cast<std::size_t>(i)].AttributeCode % 10 == 9;
    EXPECT_EQ(weyrseconds, 1);
    EXPECT_EQ(st.WeyrsecondCount, 1);
}

// The destination is named by its wing when it is a Wingleader's place or
// its wing has no Wingleader; a vacancy has no one to transfer.
TEST(Transfer, DestinationLines) {
    struct Case {
        int first, second;
        std::vector<Shown> lines;
    } cases[] = {
        {45, 30, {{10, "Wing 3 Wingleader"}, {11, "transferring G'van"}, {12, ""}, {13, kRankChange}}},
        {30, 45, {{10, "Wingrider to Lenna"}, {11, "transferring Orrin"}, {12, ""}, {13, kRankChange}}},
        {23, 55, {{10, "Wing 5 Wingrider"}, {11, "transferring Dorse"}, {12, ""}, {13, ""}}},
        {23, 37, {{10, "Wingrider to G'van"}, {11, ""}, {12, ""}}},
        {21, 37, {{10, "Wingrider to G'van"}, {11, ""}, {12, kRankChange}}},
        {23, 51, {{10, "Wing 5 Wingsecond"}, {11, ""}, {12, kRankChange}}},
        {105, 99, {{10, "Wingrider to Harn"}, {11, ""}, {12, ""}}},  // a weyrling's move is no rank change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.second));
        Fixture f({"type " + std::to_string(c.first), "enter", "type " + std::to_string(c.second), "enter", "screen",
                   "type x"});
        GameState& st = f.s.g.state;
        SetRider(st, 40, "Lenna", Code(5, 5, 5, 5, 1), "Sorth", 1451);
        Vacate(st, 50);
        Vacate(st, 51);
        SetRider(st, 55, "Dorse", Code(5, 5, 5, 5, 1), "Kanth", 1251);
        Vacate(st, 37);
        SetRider(st, 90, "Harn", Code(5, 5, 5, 5, 1), "Mith", 1451);
        Vacate(st, 99);
        std::string mover = NameOf(f.s, c.first), occupant = NameOf(f.s, c.second);
        ASSERT_TRUE(f.Run());
        for (const Shown& l : c.lines) EXPECT_EQ(f.s.row(0, l.row), l.text) << "row " << l.row;
        EXPECT_EQ(f.s.row(0, 23), kAnyKey);
        EXPECT_EQ(NameOf(f.s, c.second), mover);
        EXPECT_EQ(NameOf(f.s, c.first), occupant);
    }
}

// A weyrling moved into a vacant Wingrider's place becomes a rider there:
// trained to 99, he gets experience 2..4 and fatigue 5..9, keeps his health
// and his duty, and his old slot is left vacant.
TEST(Transfer, WeyrlingJoinsAWing) {
    Fixture f({"type 105", "enter", "type 99", "enter", "type x"});
    Vacate(f.s.g.state, 99);
    ASSERT_TRUE(f.Run());
    const GameState& st = f.s.g.state;
    EXPECT_EQ(st.CharacterTable[99].name, "Tessa");
    EXPECT_EQ(st.DragonTable[99].name, "Lioth");
    EXPECT_EQ(st.DragonTable[99].DragonCode, 1171);
    std::int32_t code = st.CharacterTable[99].AttributeCode;
    int morale = code / 10000 % 10, fatigue = code / 1000 % 10, experience = code / 100 % 10;
    EXPECT_TRUE(morale >= 4 && morale <= 8) << code;
    EXPECT_TRUE(fatigue >= 5 && fatigue <= 9) << code;
    EXPECT_TRUE(experience >= 2 && experience <= 4) << code;
    EXPECT_EQ(code % 100, 71);
    EXPECT_EQ(st.CharacterTable[105].name, "");
    EXPECT_EQ(st.DragonTable[105].name, "");
    EXPECT_EQ(st.DragonTable[105].DragonCode, kVacantDragon);
    EXPECT_EQ(code / 100000, 1);
}

// 999 at either prompt leaves with nothing changed; -1 at the second prompt
// (or the roster left with a key) starts the command again.
TEST(Transfer, ReturnAndStartAgain) {
    {
        Fixture f({"type 23", "enter", "type 999", "enter"});
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(Roster(f.s.g.state), f.before);
    }
    {
        Fixture f({"type 23", "enter", "type -1", "enter", "screen", "type 999", "enter"});
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(f.s.row(0, 1), "TRANSFER DRAGONRIDER");
        EXPECT_EQ(f.s.row(0, 5), "Whom?");
        EXPECT_EQ(f.s.row(0, 6), "");
        EXPECT_EQ(Roster(f.s.g.state), f.before);
    }
    {
        // An empty answer shows the roster; a key other than RETURN ends it with
        // no choice, and the question comes again.
        Fixture f({"enter", "type q", "screen", "type 23", "enter", "type 70000", "enter", "type q", "screen",
                   "type 999", "enter"});
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(f.s.row(0, 5), "Whom?");
        EXPECT_EQ(f.s.row(1, 5), "Whom?");
        EXPECT_EQ(Roster(f.s.g.state), f.before);
    }
}

// An event raised while any prompt of the command waits ends it at once: no
// further message, no transfer, and the event is left for the main loop.
TEST(Transfer, EventEndsTheCommand) {
    struct Case {
        const char* where;
        std::initializer_list<std::string> script;
    } cases[] = {
        {"first prompt", {"wait 1", "type 23", "enter"}},
        {"second prompt", {"type 23", "enter", "wait 1", "type 21", "enter"}},
        // Two checks fail here; the event comes during the first one's wait.
        {"refusal", {"type 105", "enter", "type 110", "enter", "wait 1", "type x", "type x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Fixture f(c.script);
        GameState& st = f.s.g.state;
        st.ConclaveTime = st.GameTime + 2;
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(st.EventCode, kEventConclave);
        EXPECT_EQ(Roster(st), f.before);
        // The second message of the refused answer is never shown.
        EXPECT_EQ(f.s.g.con.screen().rowText(12), "");
    }
}

// ---- The changes a move makes --------------------------------------------

namespace {

// Sets slot `from` to the given digits and dragon colour, moves it to `to` n
// times from the same start, and counts the outcomes of morale, fatigue and
// experience.
struct Outcomes {
    std::map<int, double> morale, fatigue, experience;
    std::map<std::pair<int, int>, double> moraleAndExperience;
    int minHealth = 9, maxHealth = 0, minDuty = 9, maxDuty = 0;
};

Outcomes Moves(int from, int to, std::int32_t code, int colour, int n = 40000) {
    Session s("", 11);
    GameState& st = s.g.state;
    Outcomes o;
    for (int k = 0; k < n; ++k) {
        SetRider(st, from, "Mover", code, "Drath", static_cast<std::int16_t>(1000 + 100 * colour + 91));
        AdjustForTransfer(s.g, from, to);
        std::int32_t c = st.CharacterTable[static_cast<std::size_t>(from)].AttributeCode;
        int m = c / 10000 % 10, f = c / 1000 % 10, e = c / 100 % 10, h = c / 10 % 10, d = c % 10;
        o.morale[m] += 1.0 / n;
        o.fatigue[f] += 1.0 / n;
        o.experience[e] += 1.0 / n;
        o.moraleAndExperience[{m, e}] += 1.0 / n;
        o.minHealth = std::min(o.minHealth, h);
        o.maxHealth = std::max(o.maxHealth, h);
        o.minDuty = std::min(o.minDuty, d);
        o.maxDuty = std::max(o.maxDuty, d);
        EXPECT_EQ(st.DragonTable[static_cast<std::size_t>(from)].DragonCode, 1000 + 100 * colour + 91);
    }
    return o;
}

// Every outcome seen is expected, and each within 0.01 of its stated chance
// (four standard deviations at the worst for 40000 moves).
void ExpectOdds(const std::map<int, double>& seen, const std::map<int, double>& odds, const char* what) {
    for (const auto& [value, share] : seen) EXPECT_TRUE(odds.count(value)) << what << " " << value << " seen";
    for (const auto& [value, chance] : odds) {
        auto it = seen.find(value);
        double share = it == seen.end() ? 0 : it->second;
        EXPECT_NEAR(share, chance, 0.01) << what << " " << value;
    }
}

std::map<int, double> Even(int lo, int hi) {
    std::map<int, double> m;
    for (int v = lo; v <= hi; ++v) m[v] = 1.0 / (hi - lo + 1);
    return m;
}

}  // namespace

TEST(TransferChanges, RankNumbers) {
    std::pair<int, int> cases[] = {{10, 0}, {0, 0}, {21, 1}, {22, 2}, {99, 2}, {105, 2}, {110, 0}, {111, 1}};
    for (auto [slot, rank] : cases) EXPECT_EQ(RankNumber(slot), rank) << slot;
}

// Up one rank in the same wing (d = -5): morale rises 1..5 and experience
// falls 1..5, independently; fatigue, health and duty stay.
TEST(TransferChanges, PromotionByOneRank) {
    Outcomes o = Moves(23, 21, Code(4, 7, 5, 8, 1), 3);
    ExpectOdds(o.morale, Even(5, 9), "morale");
    ExpectOdds(o.experience, Even(0, 4), "experience");
    ExpectOdds(o.fatigue, {{7, 1.0}}, "fatigue");
    EXPECT_EQ(o.minHealth, 8);
    EXPECT_EQ(o.maxHealth, 8);
    EXPECT_EQ(o.minDuty, 1);
    EXPECT_EQ(o.maxDuty, 1);
    // Fresh draws: each pair of changes as likely as any other.
    for (int m = 5; m <= 9; ++m)
        for (int e = 0; e <= 4; ++e) {
            double share = o.moraleAndExperience[{m, e}];
            EXPECT_NEAR(share, 0.04, 0.006) << m << "," << e;
        }
}

// A green's rider changes experience only when the coin says so: half the
// time not at all; morale changes as for anyone.
TEST(TransferChanges, GreenRiderHeedsTheCoin) {
    Outcomes o = Moves(23, 21, Code(4, 7, 5, 8, 1), 1);
    ExpectOdds(o.morale, Even(5, 9), "morale");
    ExpectOdds(o.experience, {{0, 0.1}, {1, 0.1}, {2, 0.1}, {3, 0.1}, {4, 0.1}, {5, 0.5}}, "experience");
}

// Down one rank (d = 5): morale falls 0..4, experience rises 0..4.
TEST(TransferChanges, DemotionByOneRank) {
    Outcomes o = Moves(21, 23, Code(5, 7, 4, 8, 9), 2);
    ExpectOdds(o.morale, Even(1, 5), "morale");
    ExpectOdds(o.experience, Even(4, 8), "experience");
    EXPECT_EQ(o.minDuty, 9);
    EXPECT_EQ(o.maxDuty, 9);
}

// Same rank in another wing: only the 0..3 experience loss of the move.
TEST(TransferChanges, AnotherWingSameRank) {
    Outcomes o = Moves(23, 37, Code(4, 7, 5, 8, 1), 3);
    ExpectOdds(o.morale, {{4, 1.0}}, "morale");
    ExpectOdds(o.experience, Even(2, 5), "experience");
}

// Wingleader 30 to Wingrider 45 (d = 10, another wing), from morale 9 and
// experience 0: morale 9 - (0..9); experience (0..9) - (0..3), floored at 0.
TEST(TransferChanges, WingleaderDemotedTwoRanksToAnotherWing) {
    Outcomes o = Moves(30, 45, Code(9, 6, 0, 6, 1), 4);
    ExpectOdds(o.morale, Even(0, 9), "morale");
    ExpectOdds(o.experience,
               {{0, 10 / 40.0},
                {1, 4 / 40.0},
                {2, 4 / 40.0},
                {3, 4 / 40.0},
                {4, 4 / 40.0},
                {5, 4 / 40.0},
                {6, 4 / 40.0},
                {7, 3 / 40.0},
                {8, 2 / 40.0},
                {9, 1 / 40.0}},
               "experience");
}

// Wingrider 45 to Wingleader 30 (d = -10, another wing), from morale 0 and
// experience 9: morale + (1..10), capped at 9; experience 9 - (1..10) - (0..3).
TEST(TransferChanges, WingriderPromotedTwoRanksToAnotherWing) {
    Outcomes o = Moves(45, 30, Code(0, 6, 9, 6, 1), 2);
    std::map<int, double> morale{{9, 0.2}};
    for (int v = 1; v <= 8; ++v) morale[v] = 0.1;
    ExpectOdds(o.morale, morale, "morale");
    ExpectOdds(o.experience,
               {{8, 1 / 40.0},
                {7, 2 / 40.0},
                {6, 3 / 40.0},
                {5, 4 / 40.0},
                {4, 4 / 40.0},
                {3, 4 / 40.0},
                {2, 4 / 40.0},
                {1, 4 / 40.0},
                {0, 14 / 40.0}},
               "experience");
}

// A weyrling joining a wing: morale + 1..5, experience from the training
// tens less 5 and 0..2, fatigue 5..9; the training units are dropped.
TEST(TransferChanges, WeyrlingBecomesARider) {
    Outcomes o = Moves(105, 99, Code(3, 9, 9, 7, 1), 2);
    ExpectOdds(o.morale, Even(4, 8), "morale");
    ExpectOdds(o.experience, Even(2, 4), "experience");
    ExpectOdds(o.fatigue, Even(5, 9), "fatigue");
    EXPECT_EQ(o.minHealth, 7);
    EXPECT_EQ(o.maxDuty, 1);
    // Trained only to 63: 6 - 5 - (0..2) is 1 a third of the time, else 0.
    Outcomes low = Moves(105, 99, Code(3, 6, 3, 7, 0), 2);
    ExpectOdds(low.experience, {{0, 2 / 3.0}, {1, 1 / 3.0}}, "experience");
    EXPECT_EQ(low.maxDuty, 0);
}
