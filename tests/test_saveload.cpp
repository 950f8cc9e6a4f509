// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games: the file format, the letter screen, and refusals that never
// lose a game.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/mainloop.h"
#include "core/saveload.h"
#include "platform/save_disk.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void ExpectSameSavedState(const GameState& a, const GameState& b) {
    for (int i = 0; i < kCharacterSlots; ++i) {
        EXPECT_EQ(a.CharacterTable[static_cast<std::size_t>(i)].name,
                  b.CharacterTable[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(a.CharacterTable[static_cast<std::size_t>(i)].AttributeCode,
                  b.CharacterTable[static_cast<std::size_t>(i)].AttributeCode);
    }
    for (int i = 0; i < kDragonSlots; ++i) {
        EXPECT_EQ(a.DragonTable[static_cast<std::size_t>(i)].name, b.DragonTable[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(a.DragonTable[static_cast<std::size_t>(i)].DragonCode,
                  b.DragonTable[static_cast<std::size_t>(i)].DragonCode);
    }
    EXPECT_EQ(a.WingDelegate, b.WingDelegate);
    EXPECT_EQ(a.WingDelegateDue, b.WingDelegateDue);
    EXPECT_EQ(a.CharacterUpdateTime, b.CharacterUpdateTime);
    EXPECT_EQ(a.WeyrlingmasterCount, b.WeyrlingmasterCount);
    EXPECT_EQ(a.WeyrsecondCount, b.WeyrsecondCount);
    EXPECT_EQ(a.PassState, b.PassState);
    EXPECT_EQ(a.ConclaveHost, b.ConclaveHost);
    double ra[] = {a.ThreadTime, a.HatchTime, a.ClutchState, a.ConclaveTime, a.LordHolderConclaveTime,
                   a.FlightTime, a.GameTime,  a.StartTime};
    double rb[] = {b.ThreadTime, b.HatchTime, b.ClutchState, b.ConclaveTime, b.LordHolderConclaveTime,
                   b.FlightTime, b.GameTime,  b.StartTime};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(ra[i], rb[i], std::fabs(ra[i]) * 6e-7 + 1e-6) << i;
}

// A menu session: each cycle of the main loop, until the script runs out.
void Cycles(Game& g) {
    while (true) MainLoopCycle(g, GameRoutines());
}

}  // namespace

TEST(SaveFormat, LayoutLineByLine) {
    Session s("");
    s.NewGame(-10);
    GameState& st = s.g.state;
    st.WingDelegate[3] = 131;
    st.WingDelegateDue[3] = -120;
    st.HatchTime = 1234.56f;
    std::string text = SaveText(st);
    auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 807u);
    EXPECT_EQ(text.size(), [&] {
        std::size_t n = 0;
        for (auto& l : lines) n += l.size() + 2;
        return n;
    }());
    EXPECT_EQ(lines[0], "J'xen");
    EXPECT_EQ(lines[1], NumberText(std::int64_t{st.CharacterTable[0].AttributeCode}));
    // The unused entries 166..256: an empty line and " 0 " each.
    for (int i = 166; i <= 256; ++i) {
        EXPECT_EQ(lines[static_cast<std::size_t>(2 * i)], "");
        EXPECT_EQ(lines[static_cast<std::size_t>(2 * i + 1)], " 0 ");
    }
    EXPECT_EQ(lines[514], st.DragonTable[0].name);
    EXPECT_EQ(lines[775], " 1234.56 ");  // HatchTime, the second timer
    EXPECT_EQ(lines[786], " 131 ");      // wing 3's partner
    EXPECT_EQ(lines[787], "-120 ");
    EXPECT_EQ(lines[800], "-19999 ");  // GameTime
    EXPECT_EQ(lines[805], "-1 ");      // PassState
}

TEST(SaveFormat, RoundTripKeepsEverySavedValue) {
    Session s("");
    s.NewGame(0);
    GameState& st = s.g.state;
    st.GameTime = 4567.06f;
    st.FlightTime = 0.06f;
    st.WeyrsecondCount = 2;
    GameState back;
    back.EventCode = 7;
    back.PlaceNames[0] = "kept";
    ASSERT_EQ(ParseSave(SaveText(st), back), "");
    ExpectSameSavedState(st, back);
    // What is not saved stays as it was.
    EXPECT_EQ(back.EventCode, 7);
    EXPECT_EQ(back.PlaceNames[0], "kept");
}

TEST(SaveFormat, ReaderAcceptsTheOldForms) {
    Session s("");
    s.NewGame(0);
    auto lines = Lines(SaveText(s.g.state));
    lines[774] = "  .06";   // no 0 before the point, no trailing blank
    lines[775] = "1E-03 ";  // the exponent form
    lines[1] = "   153741";
    lines[0] = "   Sh'vel,tail";  // leading blanks dropped; a comma ends a text
    lines[2] = "T'r5  ";          // trailing blanks are part of the name
    std::string text;
    for (auto& l : lines) text += l + "\r\n";
    GameState back;
    ASSERT_EQ(ParseSave(text, back), "");
    EXPECT_FLOAT_EQ(back.ThreadTime, 0.06f);
    EXPECT_FLOAT_EQ(back.HatchTime, 0.001f);
    EXPECT_EQ(back.CharacterTable[0].AttributeCode, 153741);
    EXPECT_EQ(back.CharacterTable[0].name, "Sh'vel");
    EXPECT_EQ(back.CharacterTable[1].name, "T'r5  ");
    EXPECT_EQ(Lines(SaveText(back))[2], "T'r5  ");
}

// Hand-edited and damaged saves: each refused with the line it names, and the
// game it was to replace left as it was.
TEST(SaveFormat, ValuesTheGameCannotHoldAreRefused) {
    Session s("");
    s.NewGame(0);
    const auto good = Lines(SaveText(s.g.state));
    struct Edit {
        int line;  // 1-based
        std::string text;
    };
    struct Case {
        std::vector<Edit> edits;
        const char* why;
    } cases[] = {
        {{{801, " 2147483648 "}}, "NUMBER OUT OF RANGE ON LINE 801"},
        {{{801, " 1e39 "}}, "NUMBER OUT OF RANGE ON LINE 801"},
        {{{801, " 1e400 "}}, "NUMBER OUT OF RANGE ON LINE 801"},
        {{{801, " 3e9 "}, {802, " 2147483647 "}}, "NUMBER OUT OF RANGE ON LINE 801"},
        {{{801, " 2000000001 "}}, "NUMBER OUT OF RANGE ON LINE 801"},
        {{{801, "-20001 "}}, "NUMBER OUT OF RANGE ON LINE 801"},
        {{{802, " 2147483647 "}}, "NUMBER OUT OF RANGE ON LINE 802"},
        {{{801, " 2147483520 "}, {775, " 1e39 "}, {776, " 1e39 "}}, "NUMBER OUT OF RANGE ON LINE 775"},
        {{{780, "-1e39 "}}, "NUMBER OUT OF RANGE ON LINE 780"},
        {{{777, " 3 "}}, "NUMBER OUT OF RANGE ON LINE 777"},
        {{{777, " .5 "}}, "NUMBER OUT OF RANGE ON LINE 777"},
        {{{803, " 100001 "}}, "NUMBER OUT OF RANGE ON LINE 803"},
        {{{781, " 5 "}}, "NUMBER OUT OF RANGE ON LINE 781"},
        {{{781, " 166 "}}, "NUMBER OUT OF RANGE ON LINE 781"},
        {{{782, " 2147483647 "}}, "NUMBER OUT OF RANGE ON LINE 782"},
        {{{804, " 101 "}}, "NUMBER OUT OF RANGE ON LINE 804"},
        {{{805, "-1 "}}, "NUMBER OUT OF RANGE ON LINE 805"},
        {{{806, " 2 "}}, "NUMBER OUT OF RANGE ON LINE 806"},
        {{{807, " 9 "}}, "NUMBER OUT OF RANGE ON LINE 807"},
        {{{807, " 0 "}}, "NUMBER OUT OF RANGE ON LINE 807"},
        {{{2, " 99999 "}}, "NUMBER OUT OF RANGE ON LINE 2"},
        {{{2, " 200000 "}}, "NUMBER OUT OF RANGE ON LINE 2"},
        {{{2, "-153741 "}}, "NUMBER OUT OF RANGE ON LINE 2"},
        {{{516, " 999 "}}, "NUMBER OUT OF RANGE ON LINE 516"},
        {{{516, " 40000 "}}, "NUMBER OUT OF RANGE ON LINE 516"},
        {{{1, std::string(300, 'a')}}, "NAME TOO LONG ON LINE 1"},
        {{{3, "Abcdefghi"}}, "NAME TOO LONG ON LINE 3"},
        {{{515, "Quilthabcdeth"}}, "NAME TOO LONG ON LINE 515"},
        {{{1, ""}}, "NAME MISSING ON LINE 1"},
        {{{247, "  "}}, "NAME MISSING ON LINE 247"},  // the first other Weyrleader
        {{{331, ""}}, "NAME MISSING ON LINE 331"},    // the last holder
        {{{515, ""}}, "NAME MISSING ON LINE 515"},    // the player's dragon
        {{{1, "J'x\ten"}}, "UNPRINTABLE NAME ON LINE 1"},
        {{{3, "K'r\x7fn"}}, "UNPRINTABLE NAME ON LINE 3"},
        {{{3, "K'r\xc3\xa9n"}}, "UNPRINTABLE NAME ON LINE 3"},
        {{{517, "Zi\x07th"}}, "UNPRINTABLE NAME ON LINE 517"},
        {{{2, "Sh'vel"}}, "TEXT WHERE A NUMBER BELONGS ON LINE 2"},
        {{{807, ""}}, "TEXT WHERE A NUMBER BELONGS ON LINE 807"},
    };
    for (const Case& c : cases) {
        auto lines = good;
        for (const Edit& e : c.edits) lines[static_cast<std::size_t>(e.line - 1)] = e.text;
        std::string text;
        for (auto& l : lines) text += l + "\r\n";
        GameState target = s.g.state;
        target.EventCode = 7;
        std::string before = SaveText(target);
        EXPECT_EQ(ParseSave(text, target), c.why) << c.edits[0].line << ": " << c.edits[0].text;
        EXPECT_EQ(SaveText(target), before) << c.why;
        EXPECT_EQ(target.EventCode, 7);
    }
    // A file that stops short, or holds nothing at all.
    std::string shortFile;
    for (std::size_t i = 0; i + 1 < good.size(); ++i) shortFile += good[i] + "\r\n";
    for (const std::string& text : {shortFile, std::string()}) {
        GameState target = s.g.state;
        EXPECT_EQ(ParseSave(text, target), "THE FILE ENDS EARLY");
    }
}

// The digits of a packed code and the Pass's state are held to what the game
// writes: one case a rule, each refused with its line and the game untouched;
// the nearest values the game does write load.
TEST(SaveFormat, DigitsAndPassTheGameNeverWritesAreRefused) {
    Session s("");
    s.NewGame(0);
    const auto good = Lines(SaveText(s.g.state));
    auto code = [](int i) { return 2 * i + 2; };      // line of character i's code
    auto dragon = [](int i) { return 516 + 2 * i; };  // line of dragon i's code
    auto num = [](std::int64_t v) { return NumberText(v); };
    struct Edit {
        int line;
        std::string text;
    };
    struct Case {
        std::vector<Edit> edits;
        const char* refusal;  // empty: it loads
    } cases[] = {
        // a slot the game fills always holds a code, one it never uses none
        {{{code(5), " 0 "}}, "NUMBER OUT OF RANGE ON LINE 12"},
        {{{code(166), num(kVacantCode)}}, "NUMBER OUT OF RANGE ON LINE 334"},
        {{{code(166) - 1, "Ghost"}}, "NAME WHERE NONE BELONGS ON LINE 333"},
        // a weyrling is weyred (0) or in training (1)
        {{{code(100), num(Code(5, 3, 4, 9, 2))}}, "DIGIT OUT OF RANGE ON LINE 202"},
        {{{code(100), num(Code(5, 3, 4, 9, 0))}}, ""},
        // regard 1..5 for a weyrwoman, another Weyrleader, a Craftmaster, a holder
        {{{code(120), num(Code(2, 4, 3, 9, 0))}}, "DIGIT OUT OF RANGE ON LINE 242"},
        {{{code(121), num(Code(2, 4, 3, 9, 6))}}, "DIGIT OUT OF RANGE ON LINE 244"},
        {{{code(129), num(Code(2, 4, 3, 9, 0))}}, "DIGIT OUT OF RANGE ON LINE 260"},
        {{{code(135), num(Code(2, 2, 3, 1, 7))}}, "DIGIT OUT OF RANGE ON LINE 272"},
        {{{code(165), num(Code(2, 2, 3, 1, 0))}}, "DIGIT OUT OF RANGE ON LINE 332"},
        // a vacant weyrwoman's slot: 0 from her death, moved as a regard after
        {{{code(122) - 1, ""}, {code(122), num(Code(2, 4, 3, 9, 6))}}, "DIGIT OUT OF RANGE ON LINE 246"},
        {{{code(122) - 1, ""}, {code(122), num(Code(2, 4, 3, 9, 0))}}, ""},
        {{{code(122) - 1, ""}, {code(122), num(Code(2, 4, 3, 9, 5))}}, ""},
        // a weyrcraftsman: morale, three zeros, a craft rank 1..5
        {{{code(130), num(Code(4, 0, 0, 0, 9))}}, "DIGIT OUT OF RANGE ON LINE 262"},
        {{{code(131), num(Code(4, 0, 0, 0, 0))}}, "DIGIT OUT OF RANGE ON LINE 264"},
        {{{code(132), num(Code(4, 0, 3, 0, 3))}}, "DIGIT OUT OF RANGE ON LINE 266"},
        {{{code(134), num(Code(9, 0, 0, 0, 5))}}, ""},
        // views of Threadfall and of dragons 1..4, temperament and character 1..5
        {{{code(140), num(Code(0, 2, 3, 1, 3))}}, "DIGIT OUT OF RANGE ON LINE 282"},
        {{{code(141), num(Code(2, 5, 3, 1, 3))}}, "DIGIT OUT OF RANGE ON LINE 284"},
        {{{code(142), num(Code(2, 2, 6, 1, 3))}}, "DIGIT OUT OF RANGE ON LINE 286"},
        {{{code(143), num(Code(2, 2, 3, 0, 3))}}, "DIGIT OUT OF RANGE ON LINE 288"},
        {{{code(144), num(Code(4, 4, 5, 5, 5))}}, ""},
        // a dragon: colour up to 5 (gold), status active or grounded
        {{{dragon(0), " 1492 "}}, "DIGIT OUT OF RANGE ON LINE 516"},
        {{{dragon(1), " 1691 "}}, "DIGIT OUT OF RANGE ON LINE 518"},
        {{{dragon(2), " 0 "}}, "NUMBER OUT OF RANGE ON LINE 520"},
        {{{dragon(110), " 1000 "}}, ""},
        // the Pass's state as the game time can have it when the game is saved
        {{{801, " 32767 "}, {806, " 1 "}}, "PASS AND TIME DISAGREE ON LINE 806"},
        {{{801, " 99999.4 "}, {806, " 1 "}}, "PASS AND TIME DISAGREE ON LINE 806"},
        {{{801, " 99999.5 "}, {806, " 1 "}}, ""},
        {{{801, " 99999.6 "}, {806, " 0 "}}, "PASS AND TIME DISAGREE ON LINE 806"},
        {{{801, " 99999.56 "}, {806, " 0 "}}, ""},
        {{{801, "-.01 "}, {806, " 0 "}}, "PASS AND TIME DISAGREE ON LINE 806"},
        {{{801, " .1 "}, {806, "-1 "}}, "PASS AND TIME DISAGREE ON LINE 806"},
        {{{801, " .06 "}, {806, "-1 "}}, ""},
        {{{801, "-19999 "}, {806, "-1 "}}, ""},
    };
    for (const Case& c : cases) {
        auto lines = good;
        for (const Edit& e : c.edits) lines[static_cast<std::size_t>(e.line - 1)] = e.text;
        std::string text;
        for (auto& l : lines) text += l + "\r\n";
        GameState target = s.g.state;
        target.EventCode = 7;
        std::string before = SaveText(target);
        std::string why = ParseSave(text, target);
        EXPECT_EQ(why, c.refusal) << c.edits[0].line << ": " << c.edits.back().text;
        if (why.empty()) {
            EXPECT_EQ(SaveText(target), text) << c.edits[0].line;
        } else {
            EXPECT_EQ(SaveText(target), before) << c.refusal;
            EXPECT_EQ(target.EventCode, 7);
        }
    }
}

// The edges of every span load: what the game can reach is never refused.
TEST(SaveFormat, TheEdgesOfEverySpanLoad) {
    Session s("");
    s.NewGame(0);
    auto lines = Lines(SaveText(s.g.state));
    auto set = [&](int line, const std::string& text) { lines[static_cast<std::size_t>(line - 1)] = text; };
    set(1, "Abcdefgh");
    set(2, " 100000 ");
    set(4, " 199999 ");
    set(334, " 0 ");
    set(515, "Abcdefghth");
    set(516, " 1591 ");
    set(775, "-20000 ");
    set(776, " 2.000016E+09 ");
    set(777, " 2 ");
    set(781, " 123 ");
    set(782, "-20000 ");
    set(783, " 165 ");
    set(784, " 2000016000 ");
    set(801, " 2E+09 ");
    set(802, " 2000016000 ");
    set(803, " 100000 ");
    set(804, " 100 ");
    set(806, " 1 ");
    set(807, " 8 ");
    std::string text;
    for (auto& l : lines) text += l + "\r\n";
    GameState back;
    ASSERT_EQ(ParseSave(text, back), "");
    EXPECT_EQ(back.GameTime, kLatestGameTime);
    EXPECT_EQ(back.HatchTime, static_cast<float>(kLatestTimer));
    EXPECT_EQ(SaveText(back), text);
}

// Whatever a fault elsewhere leaves in the times, the file the game writes
// holds numbers it reads back, and reads back to the same file.
TEST(SaveFormat, TheWriterNeverWritesWhatTheReaderRefuses) {
    Session s("");
    s.NewGame(0);
    GameState& st = s.g.state;
    st.PassState = 1;
    st.GameTime = 1e300;
    st.ThreadTime = INFINITY;
    st.HatchTime = -INFINITY;
    st.FlightTime = NAN;
    st.StartTime = 3e9f;
    st.CharacterUpdateTime = std::numeric_limits<std::int32_t>::max();
    st.WingDelegateDue[4] = std::numeric_limits<std::int32_t>::min();
    std::string text = SaveText(st);
    auto lines = Lines(text);
    EXPECT_EQ(lines[800], " 2E+09 ");
    EXPECT_EQ(lines[774], " 2.000016E+09 ");
    EXPECT_EQ(lines[775], "-20000 ");
    EXPECT_EQ(lines[779], "-20000 ");
    EXPECT_EQ(lines[802], " 100000 ");
    GameState back;
    ASSERT_EQ(ParseSave(text, back), "");
    EXPECT_EQ(SaveText(back), text);
    // A time past what the Pass's state allows is written within it.
    for (int pass : {-1, 0}) {
        st.PassState = static_cast<std::int16_t>(pass);
        text = SaveText(st);
        EXPECT_EQ(Lines(text)[800], pass < 0 ? " .07 " : " 99999.57 ");
        ASSERT_EQ(ParseSave(text, back), "");
        EXPECT_EQ(SaveText(back), text);
    }
}

TEST(SaveCommands, SaveThenLoadFromTheMenu) {
    Session s(Script(
        {"type 9", "enter", "type b", "enter", "screen", "type 10", "enter", "type B", "enter", "wait 1", "screen"}));
    s.NewGame(0);
    s.Run(Cycles);
    std::string path = s.paths().saveDir + "/vael_b.sav";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Lines(ReadFileText(path)).size(), 807u);
    // The banner stands under the letter screen; the menu follows at once,
    // with no continue prompt.
    EXPECT_EQ(s.row(0, 1), "         ZAROZODU' ZOVEZUR IVUZ");
    EXPECT_EQ(s.row(1, 22), "ENTER COMMAND:");
    EXPECT_TRUE(s.output().find("PRESS ANY KEY TO CONTINUE") == std::string::npos);
}

// A save or a load that worked keeps its banner in view for half a second
// (a Host that shows screens in real time does; headless only notes it); a
// refused one has its own message and pause instead.
TEST(SaveCommands, TheBannerOfAGoodSaveOrLoadIsKeptInView) {
    Session s(Script({"type 9", "enter", "type c", "enter", "type 10", "enter", "type c", "enter", "type 10", "enter",
                      "type q", "enter", "screen", "wait 2", "enter", "wait 1"}));
    s.NewGame(0);
    s.Run(Cycles);
    const auto& kept = s.host().lingers;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].rows[6], "SAVING VAEL_C.SAV");
    EXPECT_EQ(kept[1].rows[6], "LOADING VAEL_C.SAV");
    for (const auto& k : kept) EXPECT_EQ(k.seconds, 0.5);
    EXPECT_EQ(s.row(0, 7), "NO SAVED GAME VAEL_Q.SAV");
}

TEST(SaveCommands, BannerAndLetterScreenRefusals) {
    Session s(Script({"type ab", "enter", "screen", "type 1", "enter", "type b", "enter", "screen"}));
    s.NewGame(0);
    s.Run([](Game& g) { SaveGame(g); });
    EXPECT_EQ(s.row(0, 1), "        KORVANTH");
    EXPECT_EQ(s.row(0, 3), "SAVE GAME");
    EXPECT_EQ(s.row(0, 4), "Enter file letter (A-Z)");
    EXPECT_EQ(s.row(0, 5), "?");  // "ab" showed the screen again
    EXPECT_TRUE(std::filesystem::exists(s.paths().saveDir + "/vael_b.sav"));
    EXPECT_EQ(s.g.con.screen().rowText(7), "SAVING VAEL_B.SAV");
}

TEST(SaveCommands, EmptyAnswerCancelsExceptAtStartUp) {
    Session s(Script({"enter", "enter"}));
    s.NewGame(0);
    float t = s.g.state.GameTime;
    s.Run([](Game& g) {
        SaveGame(g);
        EXPECT_FALSE(LoadGame(g));
    });
    EXPECT_FALSE(std::filesystem::exists(s.paths().saveDir + "/vael_.sav"));
    EXPECT_EQ(s.g.state.GameTime, t);
    // At the start-up reload the screen is asked again.
    Session r(Script({"enter", "screen"}));
    r.g.state.EnteredName = "reload";
    r.Run([](Game& g) { LoadGame(g); });
    EXPECT_EQ(r.row(0, 3), "LOAD GAME");
    EXPECT_EQ(r.row(0, 5), "?");
}

TEST(SaveCommands, MissingOrDamagedSaveKeepsTheGame) {
    Session s(Script({"type q", "enter", "screen", "wait 2", "type d", "enter", "screen"}));
    s.NewGame(0);
    WriteFile(s.paths().saveDir + "/vael_d.sav", "J'xen\r\n 153741 \r\n");
    GameState before = s.g.state;
    s.Run([](Game& g) {
        EXPECT_FALSE(LoadGame(g));
        EXPECT_FALSE(LoadGame(g));
    });
    EXPECT_EQ(s.row(0, 7), "NO SAVED GAME VAEL_Q.SAV");
    EXPECT_EQ(s.row(1, 7), "LOADING VAEL_D.SAV");
    EXPECT_EQ(s.row(1, 8), "VAEL_D.SAV IS DAMAGED:");
    EXPECT_EQ(s.row(1, 9), "THE FILE ENDS EARLY");
    EXPECT_EQ(s.host().recordedAudio().bells.size(), 4u);
    ExpectSameSavedState(before, s.g.state);
}

TEST(SaveCommands, ASaveThatIsNotAFileCannotBeRead) {
    Session s(Script({"type a", "enter", "screen", "wait 2", "type f", "enter", "screen"}));
    s.NewGame(0);
    std::filesystem::create_directory(s.paths().saveDir + "/vael_a.sav");
    // Far longer than any save: a file of the right lines and then junk.
    WriteFile(s.paths().saveDir + "/vael_f.sav", SaveText(s.g.state) + std::string(2 << 20, 'x'));
    GameState before = s.g.state;
    s.Run([](Game& g) {
        EXPECT_FALSE(LoadGame(g));
        EXPECT_FALSE(LoadGame(g));
    });
    EXPECT_EQ(s.row(0, 7), "CANNOT READ VAEL_A.SAV");
    EXPECT_EQ(s.row(0, 8), "");
    EXPECT_EQ(s.row(1, 8), "VAEL_F.SAV IS DAMAGED:");
    EXPECT_EQ(s.row(1, 9), "THE FILE IS TOO LONG");
    ExpectSameSavedState(before, s.g.state);
}

namespace {

// The real disk, watched: every step is noted as it is called, and the step
// named in `failAt` fails, leaving what a failing disk leaves (a write that
// fails has put the first 100 bytes into the file).
struct WatchedDisk : SaveDisk {
    FileSaveDisk real;
    std::string failAt;
    std::vector<std::string> calls;
    std::vector<std::string> made;  // what create() gave

    bool Fails(const char* step) {
        calls.emplace_back(step);
        return failAt == step;
    }
    LockResult lock(const std::string& folder) override {
        return Fails("lock") ? LockResult::Failed : real.lock(folder);
    }
    void unlock() override {
        calls.emplace_back("unlock");
        real.unlock();
    }
    std::string create(const std::string& folder, const std::string& stem) override {
        if (Fails("create")) return {};
        made.push_back(real.create(folder, stem));
        return made.back();
    }
    bool write(const std::string& text) override {
        if (Fails("write")) {
            (void)real.write(text.substr(0, 100));
            return false;
        }
        return real.write(text);
    }
    bool sync() override { return !Fails("sync") && real.sync(); }
    bool close() override {
        bool closed = real.close();
        return !Fails("close") && closed;
    }
    bool rename(const std::string& from, const std::string& to) override {
        return !Fails("rename") && real.rename(from, to);
    }
    bool syncFolder(const std::string& folder) override { return !Fails("syncFolder") && real.syncFolder(folder); }
    void remove(const std::string& path) override {
        calls.emplace_back("remove");
        real.remove(path);
    }
};

bool CanWriteInto(const std::string& dir) {
    std::string probe = dir + "/probe";
    bool made = static_cast<bool>(std::ofstream(probe));
    std::filesystem::remove(probe);
    return made;
}

// The files a save of letter c may leave beside its own.
std::vector<std::string> Leftovers(const std::string& dir) {
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name != "vael_c.sav" && name.rfind("vael_c.sav", 0) == 0) left.push_back(name);
    }
    return left;
}

}  // namespace

// A save is written whole to a new file of its own, synced, renamed over the
// old one and the folder synced, all with the folder locked: so a save that
// the game calls done outlasts a power cut at once after.
TEST(SaveCommands, ASaveIsSyncedThenRenamedThenTheFolderSynced) {
    Session s(Script({"type c", "enter", "screen", "type c", "enter", "screen"}));
    s.NewGame(0);
    std::string dir = s.paths().saveDir;
    // Left by a game that died saving; and a folder where the old temporary
    // file stood, which no longer stands in the way.
    WriteFile(dir + "/vael_c.sav.4242-7.tmp", "half a save");
    std::filesystem::create_directory(dir + "/vael_c.sav.tmp");
    WatchedDisk disk;
    std::string first, second;
    s.Run([&](Game& g) {
        SaveGame(g, disk);
        first = ReadFileText(dir + "/vael_c.sav");
        g.state.WeyrsecondCount = 4;
        SaveGame(g, disk);
        second = ReadFileText(dir + "/vael_c.sav");
    });
    const std::vector<std::string> one = {"lock", "create", "write", "sync", "close", "rename", "syncFolder", "unlock"};
    std::vector<std::string> both = one;
    both.insert(both.end(), one.begin(), one.end());
    EXPECT_EQ(disk.calls, both);
    ASSERT_EQ(disk.made.size(), 2u);
    EXPECT_NE(disk.made[0], disk.made[1]);
    for (const auto& m : disk.made) {
        EXPECT_EQ(std::filesystem::path(m).parent_path(), std::filesystem::path(dir)) << m;
        EXPECT_EQ(std::filesystem::path(m).filename().string().rfind("vael_c.sav.", 0), 0u) << m;
    }
    s.g.state.WeyrsecondCount = 0;
    EXPECT_EQ(first, SaveText(s.g.state));
    s.g.state.WeyrsecondCount = 4;
    EXPECT_EQ(second, SaveText(s.g.state));
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{"vael_c.sav.tmp"});
    EXPECT_EQ(s.row(0, 8), "");  // nothing more than the banner
    EXPECT_EQ(s.host().recordedAudio().bells.size(), 0u);
}

// Whatever the disk does, a save that fails says why, and the previous save
// of its letter is left whole; nothing of the new file is left behind.
TEST(SaveCommands, AFailedSaveLeavesThePreviousSaveWhole) {
    namespace fs = std::filesystem;
    struct Case {
        const char* failAt;   // the step of the disk that fails
        const char* setup;    // or what stands in the folder
        const char* heading;  // the line above the reason
        const char* why;
    } cases[] = {
        {"lock", "", "CANNOT SAVE VAEL_C.SAV:", "THE SAVE FOLDER CANNOT BE WRITTEN"},
        {"", "locked", "CANNOT SAVE VAEL_C.SAV:", "ANOTHER GAME IS STILL SAVING"},
        {"create", "", "CANNOT SAVE VAEL_C.SAV:", "THE SAVE FOLDER CANNOT BE WRITTEN"},
        {"", "read-only", "CANNOT SAVE VAEL_C.SAV:", "THE SAVE FOLDER CANNOT BE WRITTEN"},
        {"write", "", "CANNOT SAVE VAEL_C.SAV:", "THE DISK IS FULL OR FAILING"},
        {"sync", "", "CANNOT SAVE VAEL_C.SAV:", "THE DISK IS FULL OR FAILING"},
        {"close", "", "CANNOT SAVE VAEL_C.SAV:", "THE DISK IS FULL OR FAILING"},
        {"", "a folder", "CANNOT SAVE VAEL_C.SAV:", "IT IS NOT A FILE"},
        {"rename", "", "CANNOT SAVE VAEL_C.SAV:", "THE OLD SAVE CANNOT BE REPLACED"},
        // The new save is in place; only the disk's word for it is missing.
        {"syncFolder", "", "VAEL_C.SAV IS SAVED, BUT", "THE DISK DID NOT CONFIRM IT"},
    };
    for (const Case& c : cases) {
        std::string setup = c.setup;
        Session s(Script({"type c", "enter", "screen"}));
        s.NewGame(0);
        std::string dir = s.paths().saveDir, path = dir + "/vael_c.sav", kept = path;
        WatchedDisk disk;
        disk.failAt = c.failAt;
        disk.real.lockPatienceSeconds = 0.05;
        FileSaveDisk otherGame;
        if (setup == "a folder") {
            fs::create_directory(path);
            kept = path + "/inside";
        }
        WriteFile(kept, "the old save");
        if (setup == "locked") {
            ASSERT_EQ(otherGame.lock(dir), SaveDisk::LockResult::Held);
        }
        if (setup == "read-only") {
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
            // Where the test may write into any folder, the disk says it cannot.
            if (CanWriteInto(dir)) disk.failAt = "create";
        }
        s.Run([&](Game& g) { SaveGame(g, disk); });
        otherGame.unlock();
        fs::permissions(dir, fs::perms::owner_all);
        const bool inPlace = std::string(c.failAt) == "syncFolder";
        EXPECT_EQ(ReadFileText(kept), inPlace ? SaveText(s.g.state) : "the old save") << c.why;
        EXPECT_EQ(s.row(0, 7), "SAVING VAEL_C.SAV");
        EXPECT_EQ(s.row(0, 8), c.heading);
        EXPECT_EQ(s.row(0, 9), c.why);
        EXPECT_EQ(s.host().recordedAudio().bells.size(), 2u);
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{}) << c.why;
        // The lock is let go however the save ended.
        FileSaveDisk next;
        next.lockPatienceSeconds = 0;
        EXPECT_EQ(next.lock(dir), SaveDisk::LockResult::Held) << c.why;
    }
}

TEST(SaveCommands, SmallAndCapitalLettersNameTheSameSave) {
    Session s(Script({"type A", "enter", "type a", "enter"}));
    s.NewGame(0);
    s.g.state.WeyrsecondCount = 3;
    s.Run([](Game& g) {
        SaveGame(g);
        g.state.WeyrsecondCount = 0;
        EXPECT_TRUE(LoadGame(g));
    });
    EXPECT_EQ(s.g.state.WeyrsecondCount, 3);
    EXPECT_TRUE(std::filesystem::exists(s.paths().saveDir + "/vael_a.sav"));
}

TEST(SaveCommands, ReloadAtStartUpLoadsAndGoesOnToTheLoop) {
    Session maker(Script({"type e", "enter"}));
    maker.NewGame(-5);
    maker.Run([](Game& g) { SaveGame(g); });
    std::string save = ReadFileText(maker.paths().saveDir + "/vael_e.sav");

    Session s(Script({"type RELOAD", "enter", "type e", "enter", "screen"}));
    WriteFile(s.paths().saveDir + "/vael_e.sav", save);
    s.RunProgram();
    EXPECT_EQ(s.g.state.GameTime, maker.g.state.GameTime);
    EXPECT_EQ(s.g.state.CharacterTable[5].name, maker.g.state.CharacterTable[5].name);
    EXPECT_EQ(s.row(0, 24), "PRESS ANY KEY TO BEGIN:");
    EXPECT_EQ(s.g.state.PlaceNames[0], "Fort");
}
