// Saved games: the file format, the letter screen, and refusals that never
// lose a game.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/mainloop.h"
#include "core/saveload.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
}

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
    std::string text;
    for (auto& l : lines) text += l + "\r\n";
    GameState back;
    ASSERT_EQ(ParseSave(text, back), "");
    EXPECT_FLOAT_EQ(back.ThreadTime, 0.06f);
    EXPECT_FLOAT_EQ(back.HatchTime, 0.001f);
    EXPECT_EQ(back.CharacterTable[0].AttributeCode, 153741);
    EXPECT_EQ(back.CharacterTable[0].name, "Sh'vel");
}

TEST(SaveFormat, DamagedFilesAreRefusedAndChangeNothing) {
    Session s("");
    s.NewGame(0);
    std::string good = SaveText(s.g.state);
    auto lines = Lines(good);
    auto join = [](std::vector<std::string> l) {
        std::string t;
        for (auto& x : l) t += x + "\r\n";
        return t;
    };
    std::vector<std::string> shortFile(lines.begin(), lines.begin() + 806);
    auto textForNumber = lines;
    textForNumber[1] = "Sh'vel";
    auto tooBig = lines;
    tooBig[515] = " 40000 ";  // a dragon code is 16-bit
    auto badDelegate = lines;
    badDelegate[780] = " 300 ";
    auto empty = lines;
    empty[806] = "";
    for (const std::string& text :
         {join(shortFile), join(textForNumber), join(tooBig), join(badDelegate), join(empty), std::string()}) {
        GameState target;
        target.CharacterTable[0].name = "Mine";
        EXPECT_NE(ParseSave(text, target), "");
        EXPECT_EQ(target.CharacterTable[0].name, "Mine");
    }
}

TEST(SaveCommands, SaveThenLoadFromTheMenu) {
    Session s(Script(
        {"type 9", "enter", "type b", "enter", "screen", "type 10", "enter", "type B", "enter", "wait 1", "screen"}));
    s.NewGame(0);
    s.Run(Cycles);
    std::string path = s.paths().saveDir + "/vael_b.sav";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Lines(ReadFile(path)).size(), 807u);
    // The banner stands under the letter screen; the menu follows at once,
    // with no continue prompt.
    EXPECT_EQ(s.row(0, 1), "         ZAROZODU' ZOVEZUR IVUZ");
    EXPECT_EQ(s.row(1, 22), "ENTER COMMAND:");
    EXPECT_TRUE(s.output().find("PRESS ANY KEY TO CONTINUE") == std::string::npos);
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
    WriteFile(s.paths().saveDir + "/vael_d.sav", "J'xen\r\n 123 \r\n");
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

TEST(SaveCommands, AFailedSaveLeavesThePreviousSaveWhole) {
    Session s(Script({"type c", "enter", "screen"}));
    s.NewGame(0);
    std::string path = s.paths().saveDir + "/vael_c.sav";
    WriteFile(path, "the old save");
    // The temporary file cannot be made: a folder stands in its way.
    std::filesystem::create_directory(path + ".tmp");
    s.Run([](Game& g) { SaveGame(g); });
    EXPECT_EQ(ReadFile(path), "the old save");
    EXPECT_EQ(s.row(0, 7), "SAVING VAEL_C.SAV");
    EXPECT_EQ(s.row(0, 8), "CANNOT SAVE VAEL_C.SAV");
    EXPECT_EQ(s.host().recordedAudio().bells.size(), 2u);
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
    std::string save = ReadFile(maker.paths().saveDir + "/vael_e.sav");

    Session s(Script({"type RELOAD", "enter", "type e", "enter", "screen"}));
    WriteFile(s.paths().saveDir + "/vael_e.sav", save);
    s.RunProgram();
    EXPECT_EQ(s.g.state.GameTime, maker.g.state.GameTime);
    EXPECT_EQ(s.g.state.CharacterTable[5].name, maker.g.state.CharacterTable[5].name);
    EXPECT_EQ(s.row(0, 24), "PRESS ANY KEY TO BEGIN:");
    EXPECT_EQ(s.g.state.PlaceNames[0], "Fort");
}
