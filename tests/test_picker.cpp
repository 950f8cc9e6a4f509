// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a character by number or from the paged roster, and the title
// line that names who he is.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/picker.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Plays scripted keys against the character picker and checks the number it leaves in
// CurrentCharacter, the screens it shows and the words printed about a character. NewGame sets up
// the state first, and the tests then overwrite single entries of the character, dragon and place
// tables. In the picker tests s.Run drives the call while each "screen" step of the script keeps a
// picture, which s.row(n, r) reads with n counted from 0 and r from 1. The title tests need no
// keys: they set CurrentCharacter, print, and read the live screen.
void Put(GameState& s, int i, const std::string& name, std::int32_t code = 155551) {
    s.CharacterTable[static_cast<std::size_t>(i)] = {name, code};
}

// A dragon stands at the same index as its rider, so Put and PutDragon with one i describe one
// pair. The dragon's code is 16 bits wide; a person's, such as 155551, needs the 32 bits it has in
// Put.
void PutDragon(GameState& s, int i, const std::string& name, std::int16_t code) {
    s.DragonTable[static_cast<std::size_t>(i)] = {name, code};
}

// Row 23 of the list. The question has "FOR LIST:" on that row instead, so row 23 alone tells
// which of the two a picture shows.
std::string ListPrompt = "PRESS <RETURN> TO CONTINUE OR ANY KEY";

}  // namespace

// ---- The picker ------------------------------------------------------------------

TEST(Picker, AsksInTheMessageArea) {
    // The picture comes before the typing, so it catches the question while it still waits for an
    // answer.
    Session s(Script({"screen", "type 5", "enter"}));
    s.NewGame(0);
    Quiet(s.g.state);
    s.Run(PickCharacter);
    EXPECT_EQ(s.row(0, 22), "ENTER CHARACTER NUMBER OR PRESS <RETURN>");
    EXPECT_EQ(s.row(0, 23), "FOR LIST:");
    EXPECT_EQ(s.g.con.screen().rowText(22), "");  // cleared again on return
    EXPECT_EQ(s.g.state.CurrentCharacter, 5);
}

// The screen is taken at the first wait after the answer: the list's key
// read when the list is shown, else the read that follows the picker.
TEST(Picker, TakesTheLeadingNumberRoundedOrShowsTheListForAnythingElse) {
    // Accepted after rounding are -1 to 165 and 999; what falls outside shows the list, where q
    // then gives -1. Halves go to the even number: 2.5 gives 2, 3.5 gives 4, and 998.5 becomes 998
    // and so shows the list. Text with no leading number counts as 0, but an empty answer does
    // not. The values around 32767 and the huge ones check that a number too big for 16 bits
    // reaches the list instead of wrapping into a valid one.
    struct Case {
        const char* answer;
        int result;
        bool list;
    } cases[] = {
        {"abc", 0, false},   {"12abc", 12, false},  {"-1", -1, false},    {"0", 0, false},     {"165", 165, false},
        {"999", 999, false}, {"2.5", 2, false},     {"3.5", 4, false},    {"-1.4", -1, false}, {"-0.4", 0, false},
        {"1e2", 100, false}, {"999.4", 999, false}, {"", -1, true},       {"-2", -1, true},    {"166", -1, true},
        {"998", -1, true},   {"1000", -1, true},    {"-1.6", -1, true},   {"165.6", -1, true}, {"998.5", -1, true},
        {"32767", -1, true}, {"32768", -1, true},   {"-32769", -1, true}, {"1e40", -1, true},  {"-1e40", -1, true},
        {"1e400", -1, true}, {"+5", 5, false},      {"-", 0, false},
    };
    for (const Case& c : cases) {
        // For the empty answer the script gets a # line in place of a "type" step, so that RETURN
        // alone reaches the picker.
        std::string typed = *c.answer ? std::string("type ") + c.answer : "# nothing typed";
        Session s(Script({typed, "enter", "screen", "type q"}));
        s.NewGame(0);
        Quiet(s.g.state);
        int result = -99;
        // The result is taken before the extra readKey. When the list was shown, its own read has
        // already used up the q; otherwise the q is still there for this read, whose wait gives
        // the picture its moment.
        s.Run([&](Game& g) {
            PickCharacter(g);
            result = g.state.CurrentCharacter;
            g.con.readKey();
        });
        // The start value -99 is not a result the picker gives in these cases, so a call that
        // never finished cannot pass for the -1 of the list.
        EXPECT_EQ(result, c.result) << "'" << c.answer << "'";
        EXPECT_EQ(s.row(0, 23) == ListPrompt, c.list) << "'" << c.answer << "'";
    }
}

// Entries 11 and 15 are both made vacant because they differ when filled: 11 is a Wingsecond and
// would have a role word, 15 would have none. Both must come out as a bare number.
TEST(Picker, AnEmptyAnswerShowsPageOne) {
    Session s(Script({"enter", "screen", "type q", "screen"}));
    s.NewGame(0);
    Quiet(s.g.state);
    GameState& st = s.g.state;
    Put(st, 1, "Orrin");
    Put(st, 2, "Selvy");
    Put(st, 3, "Abcdefghij");
    Put(st, 10, "Brannoc");
    st.CharacterTable[11] = {"", kVacantCode};
    st.CharacterTable[15] = {"", kVacantCode};
    Put(st, 19, "Wend");
    int result = -99;
    s.Run([&](Game& g) {
        PickCharacter(g);
        result = g.state.CurrentCharacter;
        g.con.readKey();
    });
    // The number takes three places, then come the bracket and a blank, then eight places for the
    // name and one more blank. The role word therefore starts in column 15 however short the name
    // is.
    EXPECT_EQ(s.row(0, 1), "  0) J'xen    Weyrleader/Wingleader");
    EXPECT_EQ(s.row(0, 2), "  1) Orrin    Wingsecond");
    EXPECT_EQ(s.row(0, 3), "  2) Selvy");
    EXPECT_EQ(s.row(0, 4), "  3) Abcdefgh");  // cut to its eight places
    EXPECT_EQ(s.row(0, 11), " 10) Brannoc  Wingleader");
    // A vacant slot shows its number only, even where a role word would stand.
    EXPECT_EQ(s.row(0, 12), " 11)");
    EXPECT_EQ(s.row(0, 16), " 15)");
    EXPECT_EQ(s.row(0, 20), " 19) Wend");
    EXPECT_EQ(s.row(0, 21), "");
    EXPECT_EQ(s.row(0, 23), ListPrompt);
    EXPECT_EQ(s.row(0, 24), "TO GO BACK:");
    // A key other than RETURN clears the screen and yields -1.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(1, r), "") << "row " << r;
    EXPECT_EQ(result, -1);
}

// The list runs from 0 to 165, which is 166 entries at 20 a page: eight full pages and a ninth
// with 160 to 165. Ten pictures are taken, so picture 8 is page 9 and picture 9 must be page 1
// again.
TEST(Picker, ReturnGoesThroughNinePagesAndStartsAgain) {
    std::vector<std::string> lines = {"enter", "screen"};
    for (int page = 2; page <= 10; ++page) {
        lines.push_back("enter");
        lines.push_back("screen");
    }
    // Five seconds on the list: the clock must not run while it is shown.
    lines.push_back("wait 5");
    lines.push_back("type q");
    std::string script;
    for (const auto& l : lines) script += l + "\n";
    Session s(script);
    s.NewGame(0);
    Quiet(s.g.state);
    float before = s.g.state.GameTime;
    int result = -99;
    s.Run([&](Game& g) {
        PickCharacter(g);
        result = g.state.CurrentCharacter;
    });
    for (int page = 0; page < 9; ++page) {
        int first = 20 * page;
        char head[16];
        std::snprintf(head, sizeof head, "%3d)", first);
        EXPECT_EQ(s.row(page, 1).substr(0, 4), head) << "page " << page + 1;
        // On the ninth page first is 160 and 166 - 160 leaves 6 rows, so the last number is 165 on
        // row 6 and "999) RETURN" follows on row 7. On a full page the row after the last entry is
        // 21, and it stays empty.
        int shown = std::min(20, 166 - first);
        std::snprintf(head, sizeof head, "%3d)", first + shown - 1);
        EXPECT_EQ(s.row(page, shown).substr(0, 4), head) << "page " << page + 1;
        EXPECT_EQ(s.row(page, shown + 1), page == 8 ? "999) RETURN" : "") << "page " << page + 1;
        EXPECT_EQ(s.row(page, 23), ListPrompt);
    }
    EXPECT_EQ(s.row(8, 6).substr(0, 5), "165) ");
    EXPECT_EQ(s.row(8, 8), "");
    EXPECT_EQ(s.row(9, 1), s.row(0, 1));  // page 1 again
    EXPECT_EQ(s.row(9, 20), s.row(0, 20));
    EXPECT_EQ(result, -1);
    // The clock does run while the question waits, so a small advance is allowed. Had it also run
    // through the five seconds on the list, the time would have moved far beyond one unit.
    EXPECT_LT(s.g.state.GameTime - before, 1.0f);
}

TEST(Picker, AnEventWhileItWaitsReturnsWithoutReading) {
    Session s(Script({"wait 1", "screen", "type 5", "enter"}));
    s.NewGame(0);
    Quiet(s.g.state);
    // Due 0.3 of a unit from now, which the clock reaches well within the script's one second of
    // waiting, before the 5 is typed.
    s.g.state.ThreadTime = s.g.state.GameTime + 0.3f;
    std::int16_t event = 0;
    std::string left;
    s.Run([&](Game& g) {
        // Clears whatever stood on the screen before, so that an empty row 1 later proves that no
        // list was drawn.
        g.con.cls();
        PickCharacter(g);
        event = g.state.EventCode;
        // The answer typed after the event must still be in the input. This read gets it, and its
        // wait is also where the picture is taken, which shows that the picker leaves its question
        // standing when an event ends it.
        left = g.con.readLine();
    });
    EXPECT_EQ(event, kEventThreadfall);
    EXPECT_EQ(left, "5");
    EXPECT_EQ(s.row(0, 1), "");  // no list
    EXPECT_EQ(s.row(0, 23), "FOR LIST:");
}

TEST(Picker, RosterWordsOfEveryPart) {
    Session s(Script({}));
    s.NewGame(0);
    const GameState& st = s.g.state;
    // Expected words are built from the game's own place names, so the table checks which entry is
    // used and not how it is spelled. Weyrleaders from 123 use entry index - 123; masters and
    // holders from 135 use index - 128, so 135 gives 7 and 165 gives 37.
    auto place = [&](int k) { return st.PlaceNames[static_cast<std::size_t>(k)]; };
    struct Case {
        int index;
        std::string word;
    } cases[] = {
        {0, "Weyrleader/Wingleader"},
        {1, "Wingsecond"},
        {2, ""},
        {9, ""},
        {10, "Wingleader"},
        {91, "Wingsecond"},
        {99, ""},
        {100, "weyrling"},
        {110, "weyrling"},
        {111, "weyrling"},
        {119, "weyrling"},
        {120, "Weyrwoman"},
        {121, "weyrwoman"},
        {122, "weyrwoman"},
        {123, "of " + place(0) + " Weyr"},
        {129, "of " + place(6) + " Weyr"},
        {130, "weyrsinger"},
        {131, "weyrhealer"},
        {132, "weyrtanner"},
        {133, "weyrherder"},
        {134, "weyrminer"},
        {135, "Master " + place(7)},
        {139, "Master " + place(11)},
        {140, "of " + place(12)},
        {165, "of " + place(37)},
    };
    for (const Case& c : cases) EXPECT_EQ(RosterWord(st, c.index), c.word) << c.index;
}

// ---- The title line ----------------------------------------------------------------

namespace {

// Rows 1..4 after the title of `index` is printed on a clear screen.
std::vector<std::string> Title(Session& s, int index) {
    // Without the clearing, a short title would leave rows of the one before it in the result, and
    // printing would not start at row 1.
    s.g.con.cls();
    s.g.state.CurrentCharacter = static_cast<std::int16_t>(index);
    PrintCharacterTitle(s.g);
    std::vector<std::string> rows;
    for (int r = 1; r <= 4; ++r) rows.push_back(s.g.con.screen().rowText(r));
    return rows;
}

using Rows4 = std::vector<std::string>;

}  // namespace

TEST(PickerTitle, RidersAndWeyrlings) {
    Session s(Script({}));
    s.NewGame(0);
    GameState& st = s.g.state;
    PutDragon(st, 0, "Quilth", 1491);
    Put(st, 1, "Orrin");
    PutDragon(st, 1, "Ferith", 1391);
    Put(st, 10, "Brannoc");
    PutDragon(st, 10, "Selth", 1291);
    Put(st, 11, "Tamsk");
    PutDragon(st, 11, "Arvith", 1191);
    Put(st, 12, "Selvy");
    PutDragon(st, 12, "Olleth", 1191);
    st.CharacterTable[20] = {"", kVacantCode};
    Put(st, 21, "Hasko");
    PutDragon(st, 21, "Rimath", 1491);
    Put(st, 29, "Dwen");
    PutDragon(st, 29, "Kalth", 1391);
    // Needs no dragon here: he is present only as the leader of wing 9, whose name the title of 99
    // looks up at 90, the ten below.
    Put(st, 90, "Ivar");
    Put(st, 99, "Lisk");
    PutDragon(st, 99, "Morth", 1291);
    Put(st, 105, "T'loran");
    PutDragon(st, 105, "Clemarth", 1591);  // a colour with no word
    Put(st, 119, "Pell");
    PutDragon(st, 119, "Zeth", 1191);

    EXPECT_EQ(Title(s, 0), (Rows4{"J'xen - rider of bronze Quilth", "Weyrleader of Zarozodu' Zovezur Ivuz", "", ""}));
    // Wing 0's leader is the player.
    EXPECT_EQ(Title(s, 1), (Rows4{"Orrin - rider of brown Ferith", "Wingsecond to J'xen", "", ""}));
    EXPECT_EQ(Title(s, 10), (Rows4{"Brannoc - rider of blue Selth", "Wingleader at Zarozodu' Zovezur Ivuz", "", ""}));
    EXPECT_EQ(Title(s, 11), (Rows4{"Tamsk - rider of green Arvith", "Wingsecond to Brannoc", "", ""}));
    EXPECT_EQ(Title(s, 12), (Rows4{"Selvy - rider of green Olleth", "Wingrider to Brannoc", "", ""}));
    // With the Wingleader's slot vacant nothing follows the rank.
    EXPECT_EQ(Title(s, 21), (Rows4{"Hasko - rider of bronze Rimath", "Wingsecond", "", ""}));
    EXPECT_EQ(Title(s, 29), (Rows4{"Dwen - rider of brown Kalth", "Wingrider", "", ""}));
    EXPECT_EQ(Title(s, 99), (Rows4{"Lisk - rider of blue Morth", "Wingrider to Ivar", "", ""}));
    // The colour word is empty but the blanks on both sides of it are still printed, hence two in
    // a row.
    EXPECT_EQ(Title(s, 105), (Rows4{"T'loran - rider of  Clemarth", "Weyrling at Zarozodu' Zovezur Ivuz", "", ""}));
    // This has to stay the last title printed, because the two checks below read the digits of its
    // dragon's code, 1191: colour 1, health 9.
    EXPECT_EQ(Title(s, 119), (Rows4{"Pell - rider of green Zeth", "Weyrling at Zarozodu' Zovezur Ivuz", "", ""}));
    // The dragon's digits stay unpacked for the caller.
    EXPECT_EQ(st.DragonColour, 1);
    EXPECT_EQ(st.DragonHealth, 9);
}

TEST(PickerTitle, WeyrwomenWeyrleadersAndWeyrcraft) {
    Session s(Script({}));
    s.NewGame(0);
    GameState& st = s.g.state;
    // Entries 0 to 6 name the other Weyrs and 7 to 11 the crafts. Weyrcraftsman 130 takes entry 7,
    // 134 entry 11, and the title prints the craft in small letters.
    st.PlaceNames[0] = "Fort";
    st.PlaceNames[6] = "Southern";
    st.PlaceNames[7] = "Songsmith";
    st.PlaceNames[8] = "Healer";
    st.PlaceNames[9] = "Tanner";
    st.PlaceNames[10] = "Herdsman";
    st.PlaceNames[11] = "Miner";
    Put(st, 120, "Modrane");
    PutDragon(st, 120, "Vaskelith", 1591);
    Put(st, 121, "Ysolde");
    PutDragon(st, 121, "Orlith", 1591);
    Put(st, 122, "Cathe");
    PutDragon(st, 122, "Brenth", 1591);
    Put(st, 123, "Ch'drel");
    PutDragon(st, 123, "Gorvenath", 1591);
    Put(st, 129, "S'mon");
    PutDragon(st, 129, "Tirth", 1591);
    // The last digit of the code picks the rank: 5 is Master, 3 is Journeyman-B, and 0 prints the
    // craft alone.
    Put(st, 130, "Favorel", 160005);
    Put(st, 131, "Nessa", 160001);
    Put(st, 132, "Ellowyn", 160000);
    Put(st, 133, "Bram", 160002);
    Put(st, 134, "Grell", 160003);

    EXPECT_EQ(Title(s, 120),
              (Rows4{"Modrane - rider of gold Vaskelith", "Senior Weyrwoman of Ancients' Plateau", "Weyr", ""}));
    EXPECT_EQ(Title(s, 121),
              (Rows4{"Ysolde - rider of gold Orlith", "Junior weyrwoman at Ancients' Plateau", "Weyr", ""}));
    EXPECT_EQ(Title(s, 122),
              (Rows4{"Cathe - rider of gold Brenth", "Junior weyrwoman at Ancients' Plateau", "Weyr", ""}));
    // Bronze whatever the colour digit says.
    EXPECT_EQ(Title(s, 123), (Rows4{"Ch'drel - rider of bronze Gorvenath", "Weyrleader of Fort Weyr", "", ""}));
    EXPECT_EQ(Title(s, 129), (Rows4{"S'mon - rider of bronze Tirth", "Weyrleader of Southern Weyr", "", ""}));
    // The Master's rank runs into the craft with no blank.
    EXPECT_EQ(Title(s, 130), (Rows4{"Favorel -", "Mastersongsmith", "at Zarozodu' Zovezur Ivuz", ""}));
    EXPECT_EQ(Title(s, 131), (Rows4{"Nessa -", "Journeyman-apprentice healer", "at Zarozodu' Zovezur Ivuz", ""}));
    EXPECT_EQ(Title(s, 132), (Rows4{"Ellowyn -", "tanner", "at Zarozodu' Zovezur Ivuz", ""}));
    EXPECT_EQ(Title(s, 133), (Rows4{"Bram -", "Journeyman-C herdsman", "at Zarozodu' Zovezur Ivuz", ""}));
    EXPECT_EQ(Title(s, 134), (Rows4{"Grell -", "Journeyman-B miner", "at Zarozodu' Zovezur Ivuz", ""}));
    // Ranks 4 and 6 do not occur in the titles above. The Journeyman word brings its own trailing
    // blank, which the Master's lacks, and a digit past the ranks gives an empty word.
    EXPECT_EQ(CraftRankWord(4), "Journeyman-A ");
    EXPECT_EQ(CraftRankWord(6), "");
}

TEST(PickerTitle, CraftmastersAndHolders) {
    Session s(Script({}));
    s.NewGame(0);
    GameState& st = s.g.state;
    st.PlaceNames[7] = "Songsmith";
    st.PlaceNames[11] = "Miner";
    for (int i = 12; i <= 37; ++i) st.PlaceNames[static_cast<std::size_t>(i)] = "Hold" + std::to_string(i);
    // All share one name and code, so the differences between the titles can come only from the
    // index.
    for (int i = 135; i <= 165; ++i) Put(st, i, "Ulm", 111111);

    // Craftmaster 135 heads craft entry 7, the craft of weyrcraftsman 130.
    EXPECT_EQ(Title(s, 135), (Rows4{"Ulm - Master Songsmith of Vael", "", "", ""}));
    EXPECT_EQ(Title(s, 139), (Rows4{"Ulm - Master Miner of Vael", "", "", ""}));
    struct Case {
        int index;
        const char* line;
    } cases[] = {{140, "Lord Holder of Hold12 Hold"}, {142, "Lord Holder of Hold14 Hold"},
                 {143, "Holder of Hold15 Hold"},      {144, "Holder of Hold16 Hold"},
                 {146, "Holder of Hold18 Hold"},      {147, "Lord Holder of Hold19 Hold"},
                 {165, "Lord Holder of Hold37 Hold"}};
    // The cases stand at the edges of the ranges: 142 is still a Lord Holder, 143 and 146 are
    // plain Holders, and 147 is a Lord Holder again. The hold is entry index - 128, so 140 names
    // Hold12.
    for (const Case& c : cases) EXPECT_EQ(Title(s, c.index), (Rows4{"Ulm -", c.line, "", ""})) << c.index;
}
