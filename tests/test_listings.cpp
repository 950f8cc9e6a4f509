// SPDX-License-Identifier: GPL-3.0-or-later
// Orders 11 and 12 of the orders screen: the wing profile and the detail
// listing by attribute or duty, with its recount and its stop at a key.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "personnel/assign.h"
#include "personnel/listings.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Sixteen blanks stand over the mark, index, name and dash of a row, so MOR starts in column 17
// and S in column 37. The listing tests read a rider's status from that same column 37.
const char* const kRiderHeading = "                MOR FAT EXP HEL DGH S";
// Weyrlings have one TRAIN column where riders have FAT and EXP. It is padded so that HEL, DGH and
// S keep their rider columns.
const char* const kWeyrlingHeading = "                MOR  TRAIN  HEL DGH S";

// Replaces the character entry with this name and packed code, but sets just DragonCode on the
// dragon's side, so the dragon's name stays as the new game left it. The slot counts as occupied
// as long as the name is not empty.
void Put(GameState& s, int i, const std::string& name, std::int32_t code, std::int16_t dragon) {
    s.CharacterTable[static_cast<std::size_t>(i)] = {name, code};
    s.DragonTable[static_cast<std::size_t>(i)].DragonCode = dragon;
}

// An empty name is what marks a slot vacant. The attribute code stays behind, which lets a test
// leave a matching code in a vacant slot and check that it is still skipped.
void Vacate(GameState& s, int i) { s.CharacterTable[static_cast<std::size_t>(i)].name.clear(); }

// Returns a reference into the table, so a test can assign a new packed code through it and leave
// the name alone.
std::int32_t& CodeOf(GameState& s, int i) { return s.CharacterTable[static_cast<std::size_t>(i)].AttributeCode; }

// Every rider off duty with all fives on a green dragon; tests then set the
// few who should stand out.
void Uniform(GameState& s) {
    // The bound is inclusive and stops at the last rider, so weyrling slots keep whatever the new
    // game gave them.
    for (int i = 0; i <= kLastRider; ++i) {
        // Five sits mid-range: "less than 3" or "greater than 8" misses a uniform rider, and a
        // status of 5 matches none of the duties the tests ask for. Whoever is listed was
        // therefore set apart on purpose.
        CodeOf(s, i) = Code(5, 5, 5, 5, 5);
        // The last argument of 1 means the dragon is not grounded. With 0 here, each rider would
        // turn up in the listing for status 9.
        s.DragonTable[static_cast<std::size_t>(i)].DragonCode = Dragon(1, 5, 1);
    }
}

// Ends each step with a newline, the last one too, so more script text can be appended directly,
// as the bad-number test does with its final "enter".
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// Checks a captured screen for the orders menu with its prompt. Rows 17 to 21 must be blank
// because the refusals write there (the wing message from row 18, the delimit message on row 19),
// so leftover text would show that the screen was not redrawn.
void ExpectOrdersRedrawn(Session& s, int screen) {
    EXPECT_EQ(s.row(screen, 1), "ASSIGN DRAGONRIDER:");
    EXPECT_EQ(s.row(screen, 16), "13 - RETURN");
    for (int r = 17; r <= 21; ++r) EXPECT_EQ(s.row(screen, r), "") << "row " << r;
    EXPECT_EQ(s.row(screen, 22), "ORDERS:");
}

}  // namespace

// ---- Wing profile ---------------------------------------------------------

TEST(WingProfile, RowsShowMarkIndexNameNumbersAndStatus) {
    Session s(Script({"type 11", "enter", "type 30", "enter", "screen"}));
    s.NewGame(0);
    GameState& st = s.g.state;
    Quiet(st);
    // Dragon(4, 7, 1) gives the "*" mark and 7 in the DGH column. The status digit 1 is regular
    // duty and prints as blank, so the row ends after the 7.
    Put(st, 30, "R'hadel", Code(2, 3, 4, 6, 1), Dragon(4, 7, 1));
    // Stored and shown status differ: a stored 9 prints as 1, and the third colour value gives the
    // "+" mark.
    Put(st, 31, "S'tarn", Code(5, 5, 5, 5, 9), Dragon(3, 5, 1));
    // Two digits can share the status column: 4 from the rider, then 9 because the dragon's last
    // digit is 0, giving "49".
    Put(st, 32, "B'lenor", Code(5, 5, 5, 5, 4), Dragon(2, 5, 0));
    // A stored 0 prints as 8. The next rider has the same code with a grounded dragon and so shows
    // "89".
    Put(st, 33, "K'vash", Code(5, 5, 5, 5, 0), Dragon(1, 5, 1));
    Put(st, 34, "D'mira", Code(5, 5, 5, 5, 0), Dragon(1, 5, 0));
    // The vacant slot leaves no gap: 36 follows 34 directly, so nine riders fill rows 6 to 14.
    Vacate(st, 35);
    Put(st, 36, "F'leth", Code(5, 5, 5, 5, 7), Dragon(1, 5, 1));
    // Zeros must print as 0 and not as blanks. A rider on regular duty adds no digit of his own,
    // so the grounded dragon's 9 stands alone in column 37.
    Put(st, 37, "G'orran", Code(0, 9, 0, 9, 1), Dragon(1, 0, 0));
    Put(st, 38, "H'isto", Code(5, 5, 5, 5, 3), Dragon(1, 5, 1));
    // The name is cut to eight characters, "M'alvare", which keeps the dash and the numbers in
    // line. Colour value 5 gets no mark.
    Put(st, 39, "M'alvarethis", Code(5, 5, 5, 5, 2), Dragon(5, 5, 1));
    s.Returns(AssignDragonrider);

    EXPECT_EQ(s.row(0, 1), "DRAGONWING PROFILE: Wing 3");
    EXPECT_EQ(s.row(0, 2), "");
    EXPECT_EQ(s.row(0, 3), "");
    EXPECT_EQ(s.row(0, 4), kRiderHeading);
    EXPECT_EQ(s.row(0, 5), "");
    const char* rows[] = {
        "*30) R'hadel  -  2   3   4   6   7",     "+31) S'tarn   -  5   5   5   5   5  1",
        " 32) B'lenor  -  5   5   5   5   5  49", " 33) K'vash   -  5   5   5   5   5  8",
        " 34) D'mira   -  5   5   5   5   5  89", " 36) F'leth   -  5   5   5   5   5  7",
        " 37) G'orran  -  0   9   0   9   0  9",  " 38) H'isto   -  5   5   5   5   5  3",
        " 39) M'alvare -  5   5   5   5   5  2",
    };
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s.row(0, 6 + i), rows[i]) << "row " << 6 + i;
    for (int r = 15; r <= 21; ++r) EXPECT_EQ(s.row(0, r), "") << "row " << r;
    EXPECT_EQ(s.row(0, 22), "ORDERS:");
}

TEST(WingProfile, WeyrlingsShowTheirTrainingLevelThroughSlot119) {
    Session s(Script({"type 11", "enter", "type 100", "enter", "screen"}));
    s.NewGame(0);
    GameState& st = s.g.state;
    Quiet(st);
    // Training level joins the fatigue and experience digits: 7 and 6 print as 76. The dragon has
    // the colour value that earns a rider "+", yet no mark is expected here.
    Put(st, 100, "O'tavel", Code(5, 7, 6, 9, 1), Dragon(3, 8, 1));
    // A leading zero is dropped from the training level: digits 0 and 8 print as 8, not 08.
    Put(st, 103, "N'drel", Code(1, 0, 8, 4, 0), Dragon(4, 2, 0));
    Put(st, 119, "Z'anth", Code(9, 9, 9, 9, 1), Dragon(2, 9, 1));
    s.Returns(AssignDragonrider);

    EXPECT_EQ(s.row(0, 1), "DRAGONWING PROFILE: Weyrlings' Wing");
    EXPECT_EQ(s.row(0, 4), kWeyrlingHeading);
    // No bronze or brown mark for weyrlings.
    EXPECT_EQ(s.row(0, 6), "100) O'tavel  -  5    76     9   8");
    EXPECT_EQ(s.row(0, 9), "103) N'drel   -  1    8      4   2  89");
    // Slots 100 to 109 are occupied, so slot i stands on row 6 + i - 100; 109 lands on row 15 and
    // the next occupied slot, 119, on row 16.
    for (int i = 101; i <= 109; ++i) EXPECT_EQ(s.at(0, 6 + i - 100, 1, 5), std::to_string(i) + ") ");
    // The new game leaves 110..118 vacant: they are skipped.
    EXPECT_EQ(s.row(0, 16), "119) Z'anth   -  9    99     9   9");
    EXPECT_EQ(s.row(0, 17), "");
}

TEST(WingProfile, PlayersWingAndTheLastWing) {
    // Both profiles run in one session with no key press between them: a profile ends at the
    // ORDERS prompt, and the next order is typed there.
    Session s(
        Script({"type 11", "enter", "type 0", "enter", "screen", "type 11", "enter", "type 90", "enter", "screen"}));
    s.NewGame(0);
    Quiet(s.g.state);
    s.Returns(AssignDragonrider);
    EXPECT_EQ(s.row(0, 1), "DRAGONWING PROFILE: Wing 0");
    EXPECT_EQ(s.at(0, 6, 1, 16), "* 0) J'xen    - ");  // the player rides a bronze
    EXPECT_EQ(s.at(0, 15, 2, 3), " 9)");
    EXPECT_EQ(s.row(1, 1), "DRAGONWING PROFILE: Wing 9");
    EXPECT_EQ(s.at(1, 6, 2, 3), "90)");
    EXPECT_EQ(s.at(1, 15, 2, 3), "99)");
    EXPECT_EQ(s.row(1, 16), "");
}

TEST(WingProfile, OnlyWingleadersAndTheWeyrlingsNameAWing) {
    struct Case {
        const char* typed;
        std::vector<std::string> message;
    };
    // Two refusals are told apart. Numbers below 120 that name no wing get the wingleader message,
    // including 110, a multiple of ten, because the weyrlings form a single wing named by 100.
    // From 120 up the answer is that a dragonwing must be profiled.
    const Case cases[] = {
        {"35", {"DENOTE WINGS TO BE PROFILED BY THEIR", "RESPECTIVE WINGLEADERS"}},
        {"1", {"DENOTE WINGS TO BE PROFILED BY THEIR", "RESPECTIVE WINGLEADERS"}},
        {"110", {"DENOTE WINGS TO BE PROFILED BY THEIR", "RESPECTIVE WINGLEADERS"}},
        {"105", {"DENOTE WINGS TO BE PROFILED BY THEIR", "RESPECTIVE WINGLEADERS"}},
        {"-1", {"DENOTE WINGS TO BE PROFILED BY THEIR", "RESPECTIVE WINGLEADERS"}},
        {"120", {"MUST PROFILE A DRAGONWING"}},
        {"130", {"MUST PROFILE A DRAGONWING"}},
        {"165", {"MUST PROFILE A DRAGONWING"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The first capture holds the refusal. The "x" then answers the continue prompt, and the
        // second capture shows the redrawn orders screen.
        Session s(Script({"type 11", "enter", std::string("type ") + c.typed, "enter", "screen", "type x", "screen"}));
        s.NewGame(0);
        Quiet(s.g.state);
        // Taken before the order and compared at the end: a refused profile must leave the game
        // state as it was.
        const auto before = Snapshot(s.g.state);
        EXPECT_FALSE(s.Returns(AssignDragonrider));
        for (std::size_t i = 0; i < c.message.size(); ++i) EXPECT_EQ(s.row(0, 18 + static_cast<int>(i)), c.message[i]);
        EXPECT_EQ(s.row(0, 23), "PRESS ANY KEY TO CONTINUE:");
        EXPECT_EQ(s.host().recordedAudio().bells.size(), 2u);
        ExpectOrdersRedrawn(s, 1);
        EXPECT_EQ(Snapshot(s.g.state), before);
    }
}

// ---- Detail by attribute: menus -----------------------------------------------

TEST(DetailByAttribute, MenusMarkEachChoice) {
    // Each capture comes before the next answer, so the three screens show the menu growing:
    // attributes, then operations, then the delimit prompt.
    Session s(Script({"type 12", "enter", "screen", "type 4", "enter", "screen", "type 2", "enter", "screen"}));
    s.NewGame(0);
    Quiet(s.g.state);
    s.Returns(AssignDragonrider);
    const char* menu[] = {"DETAIL BY ATTRIBUTE:", "",
                          " 1 - Morale",          " 2 - Fatigue",
                          " 3 - Experience",      " 4 - Health",
                          " 5 - Dragon health",   " 6 - Status",
                          " 7 - RETURN"};
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(s.row(0, r), menu[r - 1]) << "row " << r;
    EXPECT_EQ(s.row(0, 10), "");
    EXPECT_EQ(s.row(0, 22), "ATTRIBUTE:");

    // The chosen entry's leading blank turns into "*", so the text does not shift. The
    // neighbouring entry on row 5 must stay unmarked.
    EXPECT_EQ(s.row(1, 6), "*4 - Health");
    EXPECT_EQ(s.row(1, 5), " 3 - Experience");
    EXPECT_EQ(s.row(1, 11), "OPERATION:");
    EXPECT_EQ(s.row(1, 12), "");
    EXPECT_EQ(s.row(1, 13), " 1 - Less than");
    EXPECT_EQ(s.row(1, 14), " 2 - Equal");
    EXPECT_EQ(s.row(1, 15), " 3 - Greater than");
    EXPECT_EQ(s.row(1, 22), "OPERATION:");

    EXPECT_EQ(s.row(2, 14), "*2 - Equal");
    EXPECT_EQ(s.row(2, 17), "Enter delimiter");
    EXPECT_EQ(s.row(2, 22), "DELIMIT VALUE:");
}

TEST(DetailByAttribute, StatusMenuListsTheDutyOrders) {
    Session s(Script({"type 12", "enter", "type 6", "enter", "screen"}));
    s.NewGame(0);
    Quiet(s.g.state);
    s.Returns(AssignDragonrider);
    EXPECT_EQ(s.row(0, 1), "DETAIL BY STATUS:");
    EXPECT_EQ(s.row(0, 2), "");
    EXPECT_EQ(s.row(0, 3), " 0 - Regular duty (Rider)");
    EXPECT_EQ(s.row(0, 11), " 8 - Restrict to weyr");
    EXPECT_EQ(s.row(0, 13), "10 - Regular duty (Dragon)");
    EXPECT_EQ(s.row(0, 14), "");
    EXPECT_EQ(s.row(0, 22), "STATUS:");
}

// ---- Detail by attribute: the listing ---------------------------------------

namespace {

// A roster where a few riders stand out from the uniform rest.
void Standouts(GameState& s) {
    Uniform(s);
    // Morale 0 on riders 7 and 12 serves two ways: "less than 1" and "equal to 0" must list the
    // same pair, and "greater than 0" must leave both out.
    CodeOf(s, 7) = Code(0, 5, 5, 5, 5);
    CodeOf(s, 12) = Code(0, 5, 5, 5, 5);
    CodeOf(s, 20) = Code(5, 9, 5, 5, 5);
    CodeOf(s, 44) = Code(5, 5, 2, 5, 5);
    CodeOf(s, 51) = Code(5, 5, 5, 1, 5);
    // Dragon health lives in the dragon's code, not the rider's, so this slot is changed through
    // DragonTable.
    s.DragonTable[63].DragonCode = Dragon(1, 9, 1);
    CodeOf(s, 72) = Code(5, 5, 5, 5, 9);
    CodeOf(s, 73) = Code(5, 5, 5, 5, 9);
    CodeOf(s, 80) = Code(5, 5, 5, 5, 0);
    CodeOf(s, 81) = Code(5, 5, 5, 5, 1);
    s.DragonTable[82].DragonCode = Dragon(1, 5, 0);
    // Rider 83 is both on duty 4 and paired with a grounded dragon, so he must appear under status
    // 4 and under status 9, showing "49" each time.
    CodeOf(s, 83) = Code(5, 5, 5, 5, 4);
    s.DragonTable[83].DragonCode = Dragon(1, 5, 0);
    // A vacant slot that would match everything, and a weyrling with morale 0.
    Vacate(s, 47);
    CodeOf(s, 47) = Code(0, 9, 0, 0, 9);
    // Weyrling 105 would meet "morale less than 1" if the listing ran past the last rider. The
    // expected pair 7 and 12 shows that it does not.
    CodeOf(s, 105) = Code(0, 0, 0, 0, 0);
}

// Pads an index to two places, as the listing prints it, so rider 7 is compared as " 7".
std::string Two(int i) { return i < 10 ? " " + std::to_string(i) : std::to_string(i); }

}  // namespace

TEST(DetailByAttribute, ListsTheRidersThatMeetTheCondition) {
    struct Case {
        std::vector<std::string> answers;  // attribute, then operation and value or status
        std::vector<int> listed;
        std::vector<std::string> statusColumn;  // from column 37, when checked
    };
    // Status answers use the displayed numbers, not the stored digits: 1 finds stored 9, 8 finds
    // stored 0, 0 finds stored 1, and 9 looks at the dragon and ignores the rider's duty.
    const Case cases[] = {
        {{"1", "1", "1"}, {7, 12}, {}},  // morale less than 1
        {{"1", "2", "0"}, {7, 12}, {}},
        {{"1", "3", "5"}, {}, {}},
        {{"2", "3", "8"}, {20}, {}},
        {{"3", "1", "3"}, {44}, {}},
        {{"4", "2", "1"}, {51}, {}},
        {{"5", "3", "8"}, {63}, {}},
        {{"4", "2", "0.6"}, {51}, {}},         // 0.6 is taken as 1
        {{"6", "1"}, {72, 73}, {"1", "1"}},    // Weyrseconds
        {{"6", "8"}, {80}, {"8"}},             // restricted to the weyr
        {{"6", "9"}, {82, 83}, {"59", "49"}},  // grounded dragons
        {{"6", "0"}, {81}, {""}},              // regular duty
        {{"6", "4"}, {83}, {"49"}},            // on Search
        {{"6", "5.5"}, {}, {}},                // 6 after rounding: restricted to the Weyr, nobody
    };
    for (const Case& c : cases) {
        std::vector<std::string> script = {"type 12", "enter"};
        std::string trace;
        for (const auto& a : c.answers) {
            script.push_back("type " + a);
            script.push_back("enter");
            trace += a + " ";
        }
        script.push_back("screen");
        SCOPED_TRACE(trace);
        Session s(Lines(script));
        s.NewGame(0);
        Quiet(s.g.state);
        Standouts(s.g.state);
        EXPECT_FALSE(s.Returns(AssignDragonrider));

        EXPECT_EQ(s.row(0, 1), c.answers[0] == "6" ? "DETAIL BY STATUS:" : "DETAIL BY ATTRIBUTE:");
        EXPECT_EQ(s.row(0, 2), "");
        EXPECT_EQ(s.row(0, 3), kRiderHeading);
        EXPECT_EQ(s.row(0, 4), "");
        // Row positions follow from the count k: riders on rows 5 to 4 + k, a blank on 5 + k, the
        // count on 6 + k. With nobody listed the count stands on row 6.
        const int k = static_cast<int>(c.listed.size());
        for (int i = 0; i < k; ++i) {
            EXPECT_EQ(s.at(0, 5 + i, 2, 4), Two(c.listed[static_cast<std::size_t>(i)]) + ") ");
            if (!c.statusColumn.empty()) {
                // The expected text is padded to three characters because a fixed-width piece of
                // the row is read; regular duty, "", is thus compared with three blanks.
                EXPECT_EQ(s.at(0, 5 + i, 37, 3), (c.statusColumn[static_cast<std::size_t>(i)] + "   ").substr(0, 3));
            }
        }
        EXPECT_EQ(s.row(0, 5 + k), "");
        // The singular is for exactly one; zero takes the plural, " 0 riders listed".
        std::string count = " " + std::to_string(k) + (k == 1 ? " rider listed" : " riders listed");
        EXPECT_EQ(s.row(0, 6 + k), count);
        EXPECT_EQ(s.row(0, 7 + k), "");
        EXPECT_EQ(s.row(0, 22), "ORDERS:");
    }
}

TEST(DetailByAttribute, LongListingScrollsAndKeepsItsCountAboveThePrompt) {
    // Everyone but the two riders of morale 0 and the vacant slot: 97 rows.
    Session s(Script({"type 12", "enter", "type 1", "enter", "type 3", "enter", "type 0", "enter", "screen"}));
    s.NewGame(0);
    Quiet(s.g.state);
    Standouts(s.g.state);
    s.Returns(AssignDragonrider);
    EXPECT_EQ(s.row(0, 21), " 97 riders listed");
    EXPECT_EQ(s.row(0, 20), "");
    EXPECT_EQ(s.at(0, 19, 2, 3), "99)");
    EXPECT_EQ(s.at(0, 18, 2, 3), "98)");
    EXPECT_EQ(s.row(0, 22), "ORDERS:");
}

TEST(DetailByAttribute, RecountsTheWeyrlingmastersAndWeyrsecondsOfOccupiedSlots) {
    Session s(Script({"type 12", "enter", "type 6", "enter", "type 3", "enter", "screen"}));
    s.NewGame(0);
    GameState& st = s.g.state;
    Quiet(st);
    Uniform(st);
    CodeOf(st, 14) = Code(5, 5, 5, 5, 3);
    CodeOf(st, 15) = Code(5, 5, 5, 5, 3);
    CodeOf(st, 72) = Code(5, 5, 5, 5, 9);
    CodeOf(st, 73) = Code(5, 5, 5, 5, 9);
    CodeOf(st, 91) = Code(5, 5, 5, 5, 9);
    Vacate(st, 47);
    CodeOf(st, 47) = Code(5, 5, 5, 5, 3);
    // Both counters start out wrong, one too high and one too low, so the recount has to replace
    // them; adding to 7 could not give 2. Slot 47 carries the code of a Weyrlingmaster but is
    // vacant and must not raise the count to 3.
    st.WeyrlingmasterCount = 7;
    st.WeyrsecondCount = 0;
    s.Returns(AssignDragonrider);
    EXPECT_EQ(st.WeyrlingmasterCount, 2);
    EXPECT_EQ(st.WeyrsecondCount, 3);
    EXPECT_EQ(s.at(0, 5, 2, 3), "14)");
    EXPECT_EQ(s.at(0, 6, 2, 3), "15)");
    EXPECT_EQ(s.row(0, 8), " 2 riders listed");
}

TEST(DetailByAttribute, BadMenuNumbersRedrawTheOrdersScreen) {
    // Each entry holds the answers up to the bad one, whose "enter" is added when the script is
    // built; {} is therefore an empty line at the attribute prompt. An empty status line is
    // refused although 0 is a valid status, so an empty answer must not be read as 0.
    const std::vector<std::string> answers[] = {
        {"type 7"},
        {"type 0"},
        {},
        {"type abc"},
        {"type 70000"},
        {"type -3"},  // attribute
        {"type 6", "enter", "type 11"},
        {"type 6", "enter"},
        {"type 6", "enter", "type -1"},
        {"type 6", "enter", "type 99999"},  // status
        {"type 1", "enter", "type 0"},
        {"type 1", "enter", "type 4"},
        {"type 2", "enter"},  // operation
        {"type 1", "enter", "type 2", "enter"},
        {"type 5", "enter", "type 3", "enter", "type  "},  // delimit value
    };
    int n = 0;
    for (const auto& a : answers) {
        SCOPED_TRACE("case " + std::to_string(n++));
        Session s("type 12\nenter\n" + Lines(a) + "enter\nscreen\n");
        s.NewGame(0);
        Quiet(s.g.state);
        const auto before = Snapshot(s.g.state);
        EXPECT_FALSE(s.Returns(AssignDragonrider));
        ExpectOrdersRedrawn(s, 0);
        // Unlike a refused delimit value, a bad menu number rings no bell and waits for no key:
        // the first capture already shows the redrawn orders screen.
        EXPECT_EQ(s.host().recordedAudio().bells.size(), 0u);
        EXPECT_EQ(Snapshot(s.g.state), before);
    }
}

TEST(DetailByAttribute, DelimitValuesOutOfRangeOrUselessAreRefused) {
    struct Case {
        const char* attribute;
        const char* operation;
        const char* value;
        const char* message;
    };
    // Values run from 0 to 9. Inside that range, "less than 0" and "greater than 9" are refused
    // because no digit could satisfy them. Rounding comes before this check: 8.6 becomes 9 and
    // fails with "greater than", where 8 would pass.
    const Case cases[] = {
        {"1", "2", "10", "VALUE OUT OF RANGE"},
        {"3", "3", "-1", "VALUE OUT OF RANGE"},
        {"2", "2", "99999", "VALUE OUT OF RANGE"},  // too large to hold
        {"1", "1", "0", "BAD OPERATOR WITH CHOSEN VALUE"},
        {"1", "1", "abc", "BAD OPERATOR WITH CHOSEN VALUE"},  // letters read as 0
        {"5", "3", "9", "BAD OPERATOR WITH CHOSEN VALUE"},
        {"4", "3", "8.6", "BAD OPERATOR WITH CHOSEN VALUE"},  // rounds to 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " " + c.operation + " " + c.value);
        Session s(
            Script({"type 12", "enter", std::string("type ") + c.attribute, "enter", std::string("type ") + c.operation,
                    "enter", std::string("type ") + c.value, "enter", "screen", "type x", "screen"}));
        s.NewGame(0);
        GameState& st = s.g.state;
        Quiet(st);
        st.WeyrlingmasterCount = 4;  // untouched: a refused listing recounts nothing
        const auto before = Snapshot(st);
        EXPECT_FALSE(s.Returns(AssignDragonrider));
        EXPECT_EQ(s.row(0, 17), "Enter delimiter");
        EXPECT_EQ(s.row(0, 19), c.message);
        EXPECT_EQ(s.row(0, 23), "PRESS ANY KEY TO CONTINUE:");
        EXPECT_EQ(s.host().recordedAudio().bells.size(), 2u);
        ExpectOrdersRedrawn(s, 1);
        EXPECT_EQ(Snapshot(st), before);
    }
}

// ---- A key cuts the detail listing short --------------------------------------

namespace {

// Types one key while the game is busy rather than waiting, once `when` holds:
// the way a player cuts a long listing short.
class BusyKeyHost : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    // Set by the test after the console exists, since the condition reads its screen. Until then
    // it is empty, and pollInput tests for that first because calling an empty std::function
    // throws.
    std::function<bool()> when;
    bool typed = false;
    // The key goes in on a poll with idle false, and just once, as typed is set with it. That poll
    // returns before the base class sees it; the others pass through, so the scripted answers
    // still arrive.
    void pollInput(std::vector<Key>& keys, bool idle) override {
        if (!idle && !typed && when && when()) {
            keys.push_back('x');
            typed = true;
            return;
        }
        HeadlessHost::pollInput(keys, idle);
    }
};

}  // namespace

TEST(DetailByAttribute, AKeyEndsTheRowsButTheRecountCoversEveryRider) {
    Session base("");
    base.NewGame(0);
    // The session serves to build a new game. Its state is copied out, adjusted and later handed
    // to the game that runs on the special host.
    GameState state = base.g.state;
    Quiet(state);
    Uniform(state);
    CodeOf(state, 50) = Code(5, 5, 5, 5, 3);
    CodeOf(state, 60) = Code(5, 5, 5, 5, 3);
    CodeOf(state, 70) = Code(5, 5, 5, 5, 9);
    state.WeyrlingmasterCount = 0;
    state.WeyrsecondCount = 0;

    // Morale greater than 2: every rider matches.
    std::ostringstream out;
    // The script ends with the delimit value. If the listing then waited for input there would be
    // nothing left to give, and the HostQuit caught below fails the test.
    BusyKeyHost host(ScriptSteps(Script({"type 1", "enter", "type 3", "enter", "type 2", "enter"})), out);
    GameOnHost room(host, RunOptions{});
    Console& con = room.con;
    con.setWidth(40);
    Game& g = room.game;
    g.state = state;
    // Three rows are out when the key comes.
    host.when = [&] { return con.screen().rowText(3) == kRiderHeading && !con.screen().rowText(7).empty(); };

    // Starts as Leave so that the Continue expected afterwards can come from nowhere but the call.
    NextStep outcome = NextStep::Leave;
    try {
        outcome = DetailByAttribute(g);
    } catch (const HostQuit&) {
        FAIL() << "the listing waited for the player";
    }
    EXPECT_EQ(outcome, NextStep::Continue);
    EXPECT_TRUE(host.typed);
    EXPECT_EQ(con.screen().rowText(5).substr(0, 5), "  0) ");
    EXPECT_EQ(con.screen().rowText(7).substr(0, 5), "  2) ");
    // The usual layout holds for a cut listing: with three rows out, row 8 is blank and the count
    // is on row 9. It counts the riders shown, not the hundred or so that match.
    EXPECT_EQ(con.screen().rowText(8), "");
    EXPECT_EQ(con.screen().rowText(9), " 3 riders listed");
    EXPECT_FALSE(con.keyWaiting());  // the key was taken, not left for the next prompt
    // Riders 50, 60 and 70 come long after the cut at rider 2, and both counters began at 0, so 2
    // and 1 can be reached only if the recount goes on past the last row shown.
    EXPECT_EQ(g.state.WeyrlingmasterCount, 2);
    EXPECT_EQ(g.state.WeyrsecondCount, 1);
}
