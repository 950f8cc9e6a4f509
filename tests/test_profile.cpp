// SPDX-License-Identifier: GPL-3.0-or-later
// The character profile (command 1): the sketch and its wrapping, and the
// profile screen of every part of the roster.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "personnel/profile.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Checks the character profile at three levels: the sketch text built from attribute digits, the
// wrapping of that text into lines, and the whole screens the command draws. CharacterSketch,
// WrapSketch and BoundWeyr are called directly with plain arguments. The screen tests go through a
// scripted Session: a new game is started, chosen table slots are overwritten, the command runs on
// the typed input, and rows of the captured screens are compared. Slots have to be filled after
// NewGame and before the run. Rows count from 1 and captured screens from 0, so row(0, 1) is the
// heading of the first screen.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Replaces the name and the code of a slot together. The code is six decimal digits whose meaning
// depends on the part of the roster the slot belongs to, so the same number reads differently for
// a rider, a weyrling and a holder.
void Put(GameState& s, int i, const std::string& name, std::int32_t code) {
    s.CharacterTable[static_cast<std::size_t>(i)] = {name, code};
}

// The last digit of the dragon's code is its status and the one before it its health: 1361 is
// health 6, status 1.
void PutDragon(GameState& s, int i, const std::string& name, std::int16_t code) {
    s.DragonTable[static_cast<std::size_t>(i)] = {name, code};
}

// One profile shown: types `index`, takes the screen, and the script ends.
struct ProfileShot {
    Session s;
    // The game is set up here but the command is not run yet. A test fills its slots between
    // construction and Show, so that they replace what the new game holds.
    explicit ProfileShot(int index) : s(Script({"type " + std::to_string(index), "enter", "screen"})) {
        s.NewGame(0);
        Quiet(s.g.state);
    }
    // The script has no 999, so the command is still asking when the input runs out. Tests that
    // need to see it return use Session::Returns or a lambda instead.
    void Show() { s.Run(CharacterProfile); }
    std::string row(int r) { return s.row(0, r); }
};

}  // namespace

// ---- The sketch and its wrapping ---------------------------------------------

TEST(ProfileSketch, IsBuiltFromTheFiveDigitsWithTheAddressTwice) {
    // The comparison is exact, down to the spelling and to the single blank after "wretch." where
    // the other sentences are followed by two. Between them the five calls use each value from 1
    // to 4 of the first two digits (Thread, dragons) and from 1 to 5 of the other three (temper,
    // character, regard), so a change to one phrase fails here.
    EXPECT_EQ(CharacterSketch(135, "Porivan", 1, 1, 1, 1, 1),
              "Master Porivan sees Threadfall as an annoyance and is frightened by dragons.  He is generally a "
              "timid fellow and is an honourable, trustworthy fellow.  Master Porivan despises you and the dragon "
              "you ride.");
    EXPECT_EQ(CharacterSketch(152, "Hadrec", 4, 4, 4, 4, 5),
              "Lord Hadrec is horrified by Thread and fancies dragons.  He is not afraid of strong action and has a "
              "tendancy to be undependable.  Lord Hadrec holds you in very high regard.");
    EXPECT_EQ(CharacterSketch(140, "Hadrec", 2, 3, 3, 2, 3),
              "Lord Hadrec views Threadfall with apprehension and respects dragons.  He tends toward moderation in "
              "all things and is a vile wretch. Lord Hadrec is indifferent toward you.");
    EXPECT_EQ(CharacterSketch(165, "Hadrec", 3, 2, 2, 3, 2),
              "Lord Hadrec dreads Threadfall and is nervous around dragons.  He abhors violence with few exceptions "
              "and is steadfast in his opinions.  Lord Hadrec holds you in disdain.");
    EXPECT_EQ(CharacterSketch(139, "Porivan", 1, 1, 5, 5, 4),
              "Master Porivan sees Threadfall as an annoyance and is frightened by dragons.  He respects strength "
              "but is well known for his generous spirit.  Master Porivan respects you.");
}

// With all five digits 0 the clauses vanish and only the two addresses and the joiner are left,
// which shows the form of address alone. The indices sit at the edges of the ranges: "Master" up
// to 139, "Lord" for 140 to 142, the bare name for 143 to 146, and "Lord" again from 147 to 165.
TEST(ProfileSketch, HoldersWithoutTheLordTitleAreAddressedByName) {
    struct Case {
        int index;
        const char* address;
    } cases[] = {{135, "Master Ulm"}, {139, "Master Ulm"}, {140, "Lord Ulm"}, {142, "Lord Ulm"},
                 {143, "Ulm"},        {146, "Ulm"},        {147, "Lord Ulm"}, {165, "Lord Ulm"}};
    for (const Case& c : cases) {
        std::string a = c.address;
        EXPECT_EQ(CharacterSketch(c.index, "Ulm", 0, 0, 0, 0, 0), a + " and " + a) << c.index;
    }
}

TEST(ProfileSketch, TheJoinerIsButOnlyForStrengthWithHonourOrGenerosity) {
    struct Case {
        int temper, character;
        const char* joiner;
    } cases[] = {{5, 1, " but "}, {5, 5, " but "}, {5, 3, " and "}, {5, 2, " and "},
                 {4, 1, " and "}, {4, 5, " and "}, {5, 0, " and "}};
    for (const Case& c : cases) {
        // The first two digits are 0, which also removes the "He" that otherwise opens the second
        // sentence, so the temper clause follows the address directly.
        std::string s = CharacterSketch(140, "Ulm", 0, 0, c.temper, c.character, 0);
        std::string expect =
            std::string("Lord Ulm") + (c.temper == 5 ? " respects strength" : " is not afraid of strong action");
        // Both joiners are five characters long, so cutting five past the expected start takes in
        // exactly the joiner and ignores the character clause after it.
        EXPECT_EQ(s.substr(0, expect.size() + 5), expect + c.joiner) << c.temper << "," << c.character;
    }
}

// The first two digits have phrases for 1 to 4 and the other three for 1 to 5. The first call goes
// one past each upper end; the second mixes 0 with 9. An unknown digit drops its clause but keeps
// the joiner and the second address.
TEST(ProfileSketch, DigitsOutsideTheirValuesAddNothing) {
    EXPECT_EQ(CharacterSketch(150, "Ulm", 5, 5, 6, 6, 6), "Lord Ulm and Lord Ulm");
    EXPECT_EQ(CharacterSketch(150, "Ulm", 0, 9, 0, 0, 9), "Lord Ulm and Lord Ulm");
}

TEST(ProfileWrap, BreaksAtTheLastBlankThatFits) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        // Up to 39 characters stay on one line.
        {std::string(39, 'a'), {std::string(39, 'a')}},
        // The blank at 39 ends the first line and stays at its end.
        {std::string(38, 'x') + " y", {std::string(38, 'x') + " ", "y"}},
        // A later line holds 38 once its leading blank is dropped.
        {std::string(30, 'a') + " " + std::string(37, 'b') + " c",
         {std::string(30, 'a') + " ", std::string(37, 'b') + " ", "c"}},
        // Both blanks of a double gap vanish at the start of the next line.
        {std::string(37, 'a') + ".  He", {std::string(37, 'a') + ". ", "He"}},
        {"", {""}},
    };
    // The last case fixes the result for an empty text: one empty line, not an empty list.
    for (const Case& c : cases) EXPECT_EQ(WrapSketch(c.text), c.lines) << c.text;
}

// The same name and digits are used by the holder screen test through the code 111414. Lines keep
// their trailing blank here, while the expected screen rows are written without it.
TEST(ProfileWrap, AHolderSketchWrapsAsOnScreen) {
    std::vector<std::string> expect = {"Rhodaric sees Threadfall as an ",       "annoyance and is frightened by ",
                                       "dragons.  He is not afraid of strong ", "action and is an honourable, ",
                                       "trustworthy fellow.  Rhodaric ",        "respects you."};
    EXPECT_EQ(WrapSketch(CharacterSketch(143, "Rhodaric", 1, 1, 4, 1, 4)), expect);
}

// A run without a blank longer than a line cannot come from the game's texts,
// but it must neither hang the wrap nor lose or repeat a character.
TEST(ProfileWrap, ARunLongerThanALineIsCutWhereTheLineIsFull) {
    // There is no blank among the first 39 characters, so the line is cut when full. The blank at
    // position 40 would then open the next line and is dropped, leaving "y".
    EXPECT_EQ(WrapSketch(std::string(39, 'x') + " y"), (std::vector<std::string>{std::string(39, 'x'), "y"}));
    // The blank after "ab" is still the place to break; the run then fills
    // whole later lines of 38.
    EXPECT_EQ(WrapSketch("ab " + std::string(80, 'z')),
              (std::vector<std::string>{"ab ", std::string(38, 'z'), std::string(38, 'z'), std::string(4, 'z')}));
    // The first line breaks at the blank after the a's. The 38 b's then fill a later line exactly,
    // with no room for the blank behind them, so that blank is dropped before "c". With 37 b's, as
    // in the test above, it would have stayed at the end of the line.
    EXPECT_EQ(WrapSketch(std::string(30, 'a') + " " + std::string(38, 'b') + " c"),
              (std::vector<std::string>{std::string(30, 'a') + " ", std::string(38, 'b'), "c"}));
}

TEST(ProfileWrap, EverySketchFitsTheScreenAndKeepsEveryWord) {
    const char* names[] = {"Al", "Rhodaric", "Thessalomir"};
    // One index for each form of address (Master, bare name, Lord), combined with a short, a
    // middling and a long name and with the digits from 0 to their highest value. That makes 3 x 3
    // x 5400 = 48600 sketches.
    for (int index : {135, 143, 150})
        for (const char* name : names)
            for (int d1 = 0; d1 <= 4; ++d1)
                for (int d2 = 0; d2 <= 4; ++d2)
                    for (int d3 = 0; d3 <= 5; ++d3)
                        for (int d4 = 0; d4 <= 5; ++d4)
                            for (int d5 = 0; d5 <= 5; ++d5) {
                                std::string s = CharacterSketch(index, name, d1, d2, d3, d4, d5);
                                auto lines = WrapSketch(s);
                                std::string joined;
                                for (std::size_t k = 0; k < lines.size(); ++k) {
                                    const std::string& l = lines[k];
                                    // The first line may hold 39 characters and later ones 38, the
                                    // same limits as in the cases above.
                                    ASSERT_LE(l.size(), k == 0 ? 39u : 38u) << s;
                                    // The test for an empty line comes first because front() on an
                                    // empty string is undefined.
                                    ASSERT_FALSE(!l.empty() && l.front() == ' ') << s;
                                    if (k + 1 < lines.size()) {
                                        // Each line but the last must end at a blank. This holds
                                        // for real sketches because none of their words is longer
                                        // than a line; an overlong run, as in the test before, is
                                        // cut without one.
                                        ASSERT_EQ(l.back(), ' ') << s;
                                    }
                                    joined += l;
                                }
                                // The wrap drops blanks at the start of a line, so text and lines
                                // can only be compared with the blanks taken out of both. This
                                // comes after the loop because the messages there print s as it
                                // was.
                                std::erase(s, ' ');
                                std::erase(joined, ' ');
                                ASSERT_EQ(joined, s);
                            }
}

// Each range of holds is checked at both its ends, so moving a boundary by one fails. The indices
// 139 and 166, just outside the holds, give an empty name.
TEST(ProfileText, TheWeyrEachHoldIsBoundTo) {
    struct Case {
        int index;
        const char* weyr;
    } cases[] = {{139, ""},
                 {140, "Ancients' Plateau"},
                 {146, "Ancients' Plateau"},
                 {147, "Fort"},
                 {149, "Fort"},
                 {150, "Benden"},
                 {152, "Benden"},
                 {153, "High Reaches"},
                 {156, "High Reaches"},
                 {157, "Igen"},
                 {159, "Igen"},
                 {160, "Ista"},
                 {161, "Ista"},
                 {162, "Telgar"},
                 {163, "Telgar"},
                 {164, "Southern"},
                 {165, "Southern"},
                 {166, ""}};
    for (const Case& c : cases) EXPECT_EQ(BoundWeyr(c.index), c.weyr) << c.index;
}

// ---- The profile screens --------------------------------------------------------

TEST(ProfileScreen, ARiderShowsDelegationStatusValuesAndDragon) {
    ProfileShot p(12);
    GameState& s = p.s.g.state;
    Put(s, 10, "Brannoc", 159991);
    // For a rider the digits after the leading 1 are morale, fatigue, experience, health and duty:
    // 135721 gives 3, 5, 7, 2 and duty 1, "Active". The rows below expect these values.
    Put(s, 12, "Tessaly", 135721);
    PutDragon(s, 12, "Omvarth", 1361);
    Put(s, 130, "Quenby", 150003);
    // Character 12 belongs to wing 1, whose leader sits in slot 10, so the wing's entry and not
    // one of his own decides the "Assigned to" line.
    s.WingDelegate[1] = 130;
    p.Show();
    const char* top[] = {"CHARACTER PROFILE: 12",
                         "",
                         "Tessaly - rider of brown Omvarth",
                         "Wingrider to Brannoc",
                         "",
                         "Assigned to Quenby",
                         "",
                         "Status: Active",
                         "Dragon Status: Active",
                         "",
                         "Tessaly",
                         "MORALE   FATIGUE   EXPERIENCE   HEALTH"};
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(p.row(r), top[r - 1]) << "row " << r;
    // Morale at column 2, fatigue 12, experience 24, health 34, each with its
    // leading blank.
    EXPECT_EQ(p.row(13), RowOf({{2, " 3 "}, {12, " 5 "}, {24, " 7 "}, {34, " 2 "}}));
    EXPECT_EQ(p.row(14), "");
    EXPECT_EQ(p.row(15), "Omvarth - HEALTH");
    // The digit stands under the third letter of HEALTH: the name takes 7 columns, 4 more lead up
    // to the number, and 1 is the number's own leading blank. It therefore moves with the length
    // of the dragon's name.
    EXPECT_EQ(p.row(16), Blanks(7 + 4 + 1) + "6");
    EXPECT_EQ(p.row(17), "");
    EXPECT_EQ(p.row(22), "ENTER CHARACTER NUMBER OR PRESS <RETURN>");
    EXPECT_EQ(p.row(23), "FOR LIST:");
}

// Targets up to 134 are "Assigned to" and those from 135, the craftmasters and holders, are
// "Negotiating with". The status stays on row 8 whether or not there is a delegation, so row 6 is
// simply left blank without one.
TEST(ProfileScreen, TheWingsDelegationNamesItsTarget) {
    struct Case {
        std::int32_t delegate;
        const char* line;
    } cases[] = {{0, ""},
                 {123, "Assigned to Target"},
                 {130, "Assigned to Target"},
                 {134, "Assigned to Target"},
                 {135, "Negotiating with Target"},
                 {140, "Negotiating with Target"},
                 {165, "Negotiating with Target"},
                 // Only the low 16 bits of the entry name the target.
                 {65536 + 130, "Assigned to Target"}};
    for (const Case& c : cases) {
        ProfileShot p(37);
        GameState& s = p.s.g.state;
        Put(s, 37, "Wenlo", 155551);
        // Repeats the narrowing the screen is expected to make: 65536 + 130 keeps only 130.
        int target = c.delegate & 0xFFFF;
        // An entry of 0 means no delegation. Nothing is placed for it, because slot 0 is the
        // player's own character.
        if (target != 0) Put(s, target, "Target", 155553);
        s.WingDelegate[3] = c.delegate;
        p.Show();
        EXPECT_EQ(p.row(6), c.line) << c.delegate;
        EXPECT_EQ(p.row(7), "") << c.delegate;
        EXPECT_EQ(p.row(8), "Status: Active") << c.delegate;
    }
}

TEST(ProfileScreen, EveryDutyCodeAndDragonStatusOfARider) {
    const char* words[] = {"weyred",    "Active",    "Watchrider",         "Weyrlingmaster",
                           "on Search", "Off duty",  "Restricted to Weyr", "Assigned extra training",
                           "",          "Weyrsecond"};
    for (int code = 0; code <= 9; ++code) {
        ProfileShot p(0);
        GameState& s = p.s.g.state;
        // The duty is the last digit, so 155550 + code runs through all ten values. Code 8 has no
        // word and leaves the label alone, without a trailing blank.
        Put(s, 0, "J'xen", 155550 + code);
        // A dragon is grounded only at status 0.
        PutDragon(s, 0, "Quilth", static_cast<std::int16_t>(1490 + code % 3));
        p.Show();
        EXPECT_EQ(p.row(4), "Weyrleader of Zarozodu' Zovezur Ivuz");
        EXPECT_EQ(p.row(8), code == 8 ? std::string("Status:") : std::string("Status: ") + words[code]) << code;
        EXPECT_EQ(p.row(9), code % 3 == 0 ? "Dragon Status: Grounded" : "Dragon Status: Active") << code;
    }
}

// A weyrling's code holds morale, a two-digit training level, health and status: 144761 is morale
// 4, level 47, health 6, status 1. With status 1 the word is "In training" until the level reaches
// 99 and "Active" then, which is why 98 and 99 are both tried. Level 05 in 140562 is printed as 5.
TEST(ProfileScreen, AWeyrlingShowsTrainingAndItsOwnStatusRules) {
    struct Case {
        std::int32_t code;
        std::int16_t dragon;
        const char* status;
        const char* dragonStatus;
        int level;
    } cases[] = {
        {149961, 1471, "Active", "Active", 99},
        {149960, 1471, "weyred", "Active", 99},
        {144761, 1470, "In training", "Grounded", 47},
        {149861, 1471, "In training", "Active", 98},
        // Anything but 1 in either digit counts against the weyrling.
        {140562, 1472, "weyred", "Grounded", 5},
    };
    for (const Case& c : cases) {
        ProfileShot p(105);
        GameState& s = p.s.g.state;
        Put(s, 105, "T'loran", c.code);
        PutDragon(s, 105, "Clemarth", c.dragon);
        p.Show();
        EXPECT_EQ(p.row(3), "T'loran - rider of bronze Clemarth");
        EXPECT_EQ(p.row(4), "Weyrling at Zarozodu' Zovezur Ivuz");
        EXPECT_EQ(p.row(5), "");
        EXPECT_EQ(p.row(6), "");
        EXPECT_EQ(p.row(7), std::string("Status: ") + c.status) << c.code;
        EXPECT_EQ(p.row(8), std::string("Dragon Status: ") + c.dragonStatus) << c.code;
        EXPECT_EQ(p.row(9), "");
        EXPECT_EQ(p.row(10), "T'loran");
        EXPECT_EQ(p.row(11), "MORALE    TRAINING LEVEL    HEALTH");
        // Morale at column 2, training level at 16, health at 30.
        EXPECT_EQ(p.row(12), RowOf({{2, " 4 "}, {16, " " + std::to_string(c.level) + " "}, {30, " 6 "}})) << c.code;
        EXPECT_EQ(p.row(13), "");
        EXPECT_EQ(p.row(14), "Clemarth - HEALTH");
        EXPECT_EQ(p.row(15), Blanks(8 + 4 + 1) + "7");
    }
}

TEST(ProfileScreen, AWeyrwomanShowsHerHealthHerQueenAndHerRegard) {
    ProfileShot p(120);
    GameState& s = p.s.g.state;
    // A weyrwoman shows only the last two digits: 100034 is health 3 and regard 4, "respects you".
    // The health of her queen comes from the dragon's code, 8 in 1580.
    Put(s, 120, "Modrane", 100034);
    PutDragon(s, 120, "Vaskelith", 1580);
    p.Show();
    const char* rows[] = {"CHARACTER PROFILE: 120",
                          "",
                          "Modrane - rider of gold Vaskelith",
                          "Senior Weyrwoman of Ancients' Plateau",
                          "Weyr",
                          "",
                          "",
                          "Modrane - HEALTH",
                          "            3",
                          "",
                          "Vaskelith - HEALTH",
                          "              8",
                          "",
                          "",
                          "Modrane respects you.",
                          ""};
    for (int r = 1; r <= 16; ++r) EXPECT_EQ(p.row(r), rows[r - 1]) << "row " << r;

    ProfileShot junior(122);
    Put(junior.s.g.state, 122, "Ysolde", 199992);
    junior.Show();
    EXPECT_EQ(junior.row(4), "Junior weyrwoman at Ancients' Plateau");
    EXPECT_EQ(junior.row(15), "Ysolde holds you in disdain.");
}

TEST(ProfileScreen, AnotherWeyrleaderShowsOnlyHisRegardAtRow15) {
    struct Case {
        int regard;
        const char* first;
        const char* second;
    } cases[] = {{1, "Ch'drel despises you and the", "dragon you ride."},
                 {2, "Ch'drel holds you in disdain.", ""},
                 {3, "Ch'drel is indifferent toward", "you."},
                 {4, "Ch'drel respects you.", ""},
                 {5, "Ch'drel holds you in very", "high regard."},
                 {0, "Ch'drel", ""}};
    for (const Case& c : cases) {
        ProfileShot p(129);
        GameState& s = p.s.g.state;
        // The regard is the last digit, so 177770 + 3 gives "is indifferent toward". That sentence
        // is expected on two rows although its 34 characters would fit a first line of WrapSketch:
        // the regard line breaks earlier than a sketch does. Regard 0 leaves just the name.
        Put(s, 129, "Ch'drel", 177770 + c.regard);
        PutDragon(s, 129, "Gorvenath", 1591);
        p.Show();
        EXPECT_EQ(p.row(3), "Ch'drel - rider of bronze Gorvenath");
        EXPECT_EQ(p.row(4), "Weyrleader of Southern Weyr");
        for (int r = 5; r <= 14; ++r) EXPECT_EQ(p.row(r), "") << "row " << r;
        EXPECT_EQ(p.row(15), c.first) << c.regard;
        EXPECT_EQ(p.row(16), c.second) << c.regard;
        EXPECT_EQ(p.row(17), "");
    }
}

TEST(ProfileScreen, AWeyrcraftsmanShowsHisMorale) {
    ProfileShot p(132);
    // A craftsman's morale is the digit after the leading 1, so 160004 shows 6.
    Put(p.s.g.state, 132, "Ellowyn", 160004);
    p.Show();
    const char* rows[] = {"CHARACTER PROFILE: 132",
                          "",
                          "Ellowyn -",
                          "Journeyman-A tanner",
                          "at Zarozodu' Zovezur Ivuz",
                          "",
                          "",
                          "Ellowyn - MORALE",
                          "            6",
                          ""};
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(p.row(r), rows[r - 1]) << "row " << r;
}

TEST(ProfileScreen, ACraftmasterShowsHisSketchWrapped) {
    ProfileShot p(135);
    // The five digits after the leading 1 go to the sketch in order: 142212 is 4, 2, 2, 1, 2,
    // which reads as horrified by Thread, nervous around dragons, abhors violence, honourable and
    // disdain.
    Put(p.s.g.state, 135, "Porivan", 142212);
    p.Show();
    const char* rows[] = {"CHARACTER PROFILE: 135",
                          "",
                          "Porivan - Master Songsmith of Vael",
                          "",
                          "",
                          "Master Porivan is horrified by Thread",
                          "and is nervous around dragons.  He",
                          "abhors violence with few exceptions",
                          "and is an honourable, trustworthy",
                          "fellow.  Master Porivan holds you in",
                          "disdain.",
                          ""};
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(p.row(r), rows[r - 1]) << "row " << r;
}

TEST(ProfileScreen, AHolderIsBoundToHisWeyrAndAddressedByHisTitle) {
    struct Case {
        int index;
        const char* lord;
        const char* bound;
    } cases[] = {
        {140, "Lord ", "Bound to Ancients' Plateau Weyr"}, {143, "", "Bound to Ancients' Plateau Weyr"},
        {146, "", "Bound to Ancients' Plateau Weyr"},      {147, "Lord ", "Bound to Fort Weyr"},
        {164, "Lord ", "Bound to Southern Weyr"},          {165, "Lord ", "Bound to Southern Weyr"},
    };
    for (const Case& c : cases) {
        ProfileShot p(c.index);
        GameState& s = p.s.g.state;
        Put(s, c.index, "Rhodaric", 111414);
        p.Show();
        std::string lord = c.lord;
        EXPECT_EQ(p.row(3), "Rhodaric -") << c.index;
        // Place names are looked up at the index less 128, so hold 140 uses entry 12 and hold 165
        // entry 37. The name is read from the state because the test does not set it.
        EXPECT_EQ(p.row(4), lord + "Holder of " + s.PlaceNames[static_cast<std::size_t>(c.index - 128)] + " Hold")
            << c.index;
        EXPECT_EQ(p.row(5), c.bound) << c.index;
        EXPECT_EQ(p.row(6), "") << c.index;
        EXPECT_EQ(p.row(7), lord.empty() ? "Rhodaric sees Threadfall as an" : "Lord Rhodaric sees Threadfall as an")
            << c.index;
        EXPECT_EQ(p.row(8), "annoyance and is frightened by") << c.index;
    }
}

TEST(ProfileScreen, AVacantSlotIsRefusedAndTheQuestionAskedAgain) {
    Session s(Script({"type 57", "enter", "screen", "type 999", "enter"}));
    s.NewGame(0);
    Quiet(s.g.state);
    s.g.state.CharacterTable[57] = {"", kVacantCode};
    bool returned = s.Returns(CharacterProfile);
    // Screen 0 was taken before 999 was typed, so it shows the refusal with the question already
    // repeated below it.
    EXPECT_EQ(s.row(0, 1), "CHARACTER PROFILE: 57");
    EXPECT_EQ(s.row(0, 2), "");
    EXPECT_EQ(s.row(0, 3), "NO CHARACTER");
    EXPECT_EQ(s.row(0, 4), "");
    EXPECT_EQ(s.row(0, 22), "ENTER CHARACTER NUMBER OR PRESS <RETURN>");
    EXPECT_EQ(s.host().recordedAudio().bells.size(), 2u);
    EXPECT_TRUE(returned);
}

TEST(ProfileScreen, Entering999ClearsTheScreenShowsTheNumberAndReturns) {
    // The profile of 12 is shown first so that there is something on the screen for 999 to clear.
    Session s(Script({"type 12", "enter", "type 999", "enter", "screen"}));
    s.NewGame(0);
    Quiet(s.g.state);
    bool returned = false;
    s.Run([&](Game& g) {
        CharacterProfile(g);
        returned = true;
        g.con.readKey();  // a wait, so the screen the command left is taken
    });
    EXPECT_TRUE(returned);
    EXPECT_EQ(s.row(0, 1), "CHARACTER PROFILE: 999");
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(s.row(0, r), "") << "row " << r;
}

// After the roster list (an empty answer, or a number it cannot take) the
// heading is drawn again over the cleared screen and the question repeats.
TEST(ProfileScreen, AnswersThatShowTheListComeBackToTheQuestion) {
    // The numbers lie outside the roster on both sides: 166 is one past the last holder, 998 one
    // short of the number that ends the command, and 40000 and -40000 do not fit in 16 bits. The
    // answer -1 is missing because it asks again without the list.
    for (const char* answer : {"", "-3", "166", "998", "40000", "-40000", "1e9"}) {
        std::vector<std::string> lines;
        // An empty answer becomes a script comment line, so that only the enter key is sent. The
        // "type x" after it is the key that leaves the list.
        Session s(
            Script({std::string(*answer ? "type " : "# ") + answer, "enter", "type x", "screen", "type 999", "enter"}));
        s.NewGame(0);
        Quiet(s.g.state);
        bool returned = s.Returns(CharacterProfile);
        EXPECT_EQ(s.row(0, 1), "CHARACTER PROFILE:") << answer;
        for (int r = 2; r <= 21; ++r) EXPECT_EQ(s.row(0, r), "") << answer << " row " << r;
        EXPECT_EQ(s.row(0, 22), "ENTER CHARACTER NUMBER OR PRESS <RETURN>") << answer;
        EXPECT_TRUE(returned) << answer;
    }
}

TEST(ProfileScreen, LettersShowThePlayerAndANumberWithLettersItsCharacter) {
    // Three screens are taken, one after each answer. Text without a leading number counts as 0,
    // the player, and "12abc" as 12.
    Session s(Script({"type abc", "enter", "screen", "type 12abc", "enter", "screen", "type -1", "enter", "screen"}));
    s.NewGame(0);
    Quiet(s.g.state);
    s.Run(CharacterProfile);
    EXPECT_EQ(s.row(0, 1), "CHARACTER PROFILE: 0");
    EXPECT_EQ(s.row(0, 3).substr(0, 8), "J'xen - ");
    EXPECT_EQ(s.row(1, 1), "CHARACTER PROFILE: 12");
    // -1 asks again without the list: the profile of 12 stays on screen.
    EXPECT_EQ(s.row(2, 1), "CHARACTER PROFILE: 12");
    // Compared with the screen before instead of a fixed text, since the name of character 12
    // comes from the new game.
    EXPECT_EQ(s.row(2, 3), s.row(1, 3));
    EXPECT_EQ(s.row(2, 22), "ENTER CHARACTER NUMBER OR PRESS <RETURN>");
}

// An event raised while the question waits ends the command at once; what
// the player was typing is left for whoever reads next.
TEST(ProfileScreen, AnEventWhileTheQuestionWaitsEndsTheCommandReadingNothing) {
    for (bool afterAProfile : {false, true}) {
        Session s(afterAProfile ? Script({"type 12", "enter", "wait 1", "type 57", "enter"})
                                : Script({"wait 1", "type 57", "enter"}));
        s.NewGame(0);
        Quiet(s.g.state);
        GameState& st = s.g.state;
        // Threadfall is set a little ahead of the present game time, so it comes due during the
        // scripted wait, before "57" is typed.
        st.ThreadTime = st.GameTime + 0.3f;
        std::int16_t event = 0;
        std::string left;
        s.Run([&](Game& g) {
            CharacterProfile(g);
            // The event is noted before the next read, so it is the one the command returned with.
            // The readLine that follows then has to receive the whole "57".
            event = g.state.EventCode;
            left = g.con.readLine();
        });
        EXPECT_EQ(event, kEventThreadfall) << afterAProfile;
        EXPECT_EQ(left, "57") << afterAProfile;
    }
}

TEST(ProfileScreen, ShowingEveryPartOfTheRosterChangesNothing) {
    std::initializer_list<std::string> lines = {"type 0",   "enter", "type 12",  "enter", "type 57",  "enter",
                                                "type 105", "enter", "type 120", "enter", "type 126", "enter",
                                                "type 133", "enter", "type 137", "enter", "type 144", "enter",
                                                "type 160", "enter", "type 999", "enter"};
    Session s(Script(lines));
    s.NewGame(0);
    Quiet(s.g.state);
    s.g.state.CharacterTable[57] = {"", kVacantCode};
    // Wing 1 is sent to a holder so that the profile of 12 also goes through its delegation line.
    s.g.state.WingDelegate[1] = 140;
    // The copy is taken after the vacant slot and the delegation are in place, so only what the
    // command does can make a difference. The two tables, the delegation entries with their due
    // times and the two duty counts are compared, not the whole state.
    const GameState before = s.g.state;
    // Stops the test if the command did not reach 999, since the comparison means little unless
    // every profile in the script was shown.
    ASSERT_TRUE(s.Returns(CharacterProfile));
    const GameState& after = s.g.state;
    for (int i = 0; i < kCharacterSlots; ++i) {
        auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(after.CharacterTable[k].name, before.CharacterTable[k].name) << i;
        EXPECT_EQ(after.CharacterTable[k].AttributeCode, before.CharacterTable[k].AttributeCode) << i;
    }
    for (int i = 0; i < kDragonSlots; ++i) {
        auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(after.DragonTable[k].name, before.DragonTable[k].name) << i;
        EXPECT_EQ(after.DragonTable[k].DragonCode, before.DragonTable[k].DragonCode) << i;
    }
    EXPECT_EQ(after.WingDelegate, before.WingDelegate);
    EXPECT_EQ(after.WingDelegateDue, before.WingDelegateDue);
    EXPECT_EQ(after.WeyrlingmasterCount, before.WeyrlingmasterCount);
    EXPECT_EQ(after.WeyrsecondCount, before.WeyrsecondCount);
}
