// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the player's three questions with their refusals, the start line,
// and the weyr a new game builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/generators.h"
#include "core/startup.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Types scripted answers into the start-up questions, reads back the screens taken on the way, and
// checks the game state the run leaves behind. The helper here gives the answers in the order the
// questions come: name, dragon, time. In row(screen, line) screens count from 0 and lines from 1,
// so a refusal and what follows it are compared as screens 0 and 1. The weyr tests unpack one
// character at a time into fields of the one GameState. The last tests call the name generators
// and the opening directly, the latter with a host that fakes sound and program runs.
std::string Answers(const std::string& name, const std::string& dragon, const std::string& time) {
    return Script({"type " + name, "enter", "type " + dragon, "enter", "type " + time, "enter", "screen"});
}

}  // namespace

TEST(StartUp, QuestionsScreen) {
    Session s(Script({"screen"}));
    s.RunProgram();
    EXPECT_EQ(s.row(0, 1), "        Korvanth");
    EXPECT_EQ(s.row(0, 6), "YOUR NAME:");
}

// The mark must be the second character and the name at most 8 long. J'xenabcd has 9 characters
// and fails only on length; Jxenabcdefg has 11 and no mark, so it gets both messages.
TEST(StartUp, NameRefusals) {
    struct Case {
        const char* typed;
        std::vector<std::string> messages;
    } cases[] = {
        {"Jxen", {"NOT A VALID DRAGONRIDER NAME"}},
        {"'Jxen", {"NOT A VALID DRAGONRIDER NAME"}},
        {"J'xenabcd", {"NAME TOO LONG"}},
        {"Jxenabcdefg", {"NOT A VALID DRAGONRIDER NAME", "NAME TOO LONG"}},
    };
    for (const auto& c : cases) {
        // The first screen comes at the first message's wait, the second after both.
        Session s(Script({std::string("type ") + c.typed, "enter", "screen", "wait 2", "screen"}));
        s.RunProgram();
        EXPECT_EQ(s.row(0, 6), std::string("YOUR NAME: ") + c.typed);
        EXPECT_EQ(s.row(0, 7), c.messages[0]) << c.typed;
        if (c.messages.size() == 2) {
            // Two messages overflow the three-row window, which scrolls.
            EXPECT_EQ(s.row(1, 6), c.messages[0]) << c.typed;
            // The window holds rows 6 to 8, so the scroll drops the question and lifts the
            // messages from rows 7 and 8 to 6 and 7.
            EXPECT_EQ(s.row(1, 7), c.messages[1]) << c.typed;
        }
    }
}

TEST(StartUp, AnAcceptedAnswerAsksTheNextQuestion) {
    // 8 characters with the mark at position 2 is fine; a refusal asks again in
    // a cleared window.
    Session s(Script({"type J'xenabc", "enter", "screen", "type quilth", "enter", "screen"}));
    s.RunProgram();
    EXPECT_EQ(s.row(0, 6), "YOUR NAME: J'xenabc");
    EXPECT_EQ(s.row(0, 9), "DRAGON'S NAME:");
    EXPECT_EQ(s.g.state.CharacterTable[0].name, "J'xenabc");
    // The three questions sit three rows apart, at 6, 9 and 12, so one window can be cleared
    // without touching the answers above it.
    EXPECT_EQ(s.row(1, 12), "TIME:");
    EXPECT_EQ(s.g.state.DragonTable[0].name, "Quilth");
}

// A dragon's name must end in th and have at most 10 letters: quilt fails the first rule,
// abcdefghith with 11 letters the second, abcdefghijkl with 12 both.
TEST(StartUp, DragonNameRefusals) {
    struct Case {
        const char* typed;
        const char* first;
        const char* second;
    } cases[] = {
        {"quilt", "NOT A VALID DRAGON NAME", nullptr},
        {"abcdefghith", "NAME TOO LONG", nullptr},
        {"abcdefghijkl", "NOT A VALID DRAGON NAME", "NAME TOO LONG"},
    };
    for (const auto& c : cases) {
        Session s(
            Script({"type J'xen", "enter", std::string("type ") + c.typed, "enter", "screen", "wait 2", "screen"}));
        s.RunProgram();
        EXPECT_EQ(s.row(0, 9), std::string("DRAGON'S NAME: ") + c.typed);
        EXPECT_EQ(s.row(0, 10), c.first);
        if (c.second) {
            EXPECT_EQ(s.row(1, 9), c.first);
            EXPECT_EQ(s.row(1, 10), c.second);
        }
    }
}

// 51 is a number past the upper bound, so its refusal clears the window and asks again on row 12.
// A word that is no number gets BASIC's own message instead, and the question is repeated below it
// on row 14.
TEST(StartUp, TimeRefusalsAndRedoFromStart) {
    Session s(Script({"type J'xen", "enter", "type QUILTH", "enter", "type 51", "enter", "screen", "wait 2",
                      "type soon", "enter", "screen"}));
    s.RunProgram();
    EXPECT_EQ(s.row(0, 12), "TIME: 51");
    EXPECT_EQ(s.row(0, 13), "TIME NOT WITHIN LEGAL BOUNDRIES");
    EXPECT_EQ(s.row(1, 12), "TIME: soon");
    EXPECT_EQ(s.row(1, 13), "Redo from start");
    EXPECT_EQ(s.row(1, 14), "TIME:");
}

// One turn is 2000 units of GameTime, with 1 added for a start before 0: 50 gives 100000, and -10
// gives -20000 + 1 = -19999.
TEST(StartUp, StartLineForTheThreeEras) {
    struct Case {
        const char* time;
        const char* line;
        float gameTime;
        int pass;
    } cases[] = {
        {"0", "    Begin DAY  0. 0. 0 TENTH PASS", 0, 0},
        {"-10", "    Begin DAY  0. 0.190 NINTH INTERVAL", -19999, -1},
        {"50", "    Begin DAY  0. 0. 0 TENTH INTERVAL", 100000, 1},
    };
    for (const auto& c : cases) {
        Session s(Answers("J'xen", "quilth", c.time));
        s.RunProgram();
        EXPECT_EQ(s.row(0, 9), "        Welcome, Weyrleader, to");
        EXPECT_EQ(s.row(0, 10), "           the world of Vael");
        EXPECT_EQ(s.row(0, 13), c.line);
        EXPECT_EQ(s.row(0, 24), "PRESS ANY KEY TO BEGIN:");
        EXPECT_EQ(s.g.state.GameTime, c.gameTime);
        EXPECT_EQ(s.g.state.StartTime, c.gameTime);
        EXPECT_EQ(s.g.state.PassState, c.pass);
    }
}

// RELOAD has no mark in second place, so it must be caught before the name is checked.
TEST(StartUp, ReloadInAnyCaseGoesToTheLoadScreen) {
    Session s(Script({"type rElOaD", "enter", "screen"}));
    s.RunProgram();
    EXPECT_EQ(s.row(0, 1), "        KORVANTH");
    EXPECT_EQ(s.row(0, 3), "LOAD GAME");
    EXPECT_EQ(s.row(0, 4), "Enter file letter (A-Z)");
    EXPECT_EQ(s.row(0, 5), "?");
}

TEST(NewGame, TheWeyrItBuilds) {
    Session s(Answers("j'XEN", "quilth", "0"));
    s.RunProgram();
    GameState& st = s.g.state;
    EXPECT_EQ(st.CharacterTable[0].name, "J'xen");
    for (int i = 1; i <= 109; ++i) {
        const auto& name = st.CharacterTable[static_cast<std::size_t>(i)].name;
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_LE(name.size(), 8u);
        EXPECT_NE(name.find('\''), std::string::npos) << name;
        // Both unpack calls work on the character chosen here and overwrite the same fields, so it
        // must be set first for each i.
        st.CurrentCharacter = static_cast<std::int16_t>(i);
        UnpackAttributes(st);
        UnpackDragon(st);
        EXPECT_GE(st.Experience, 5) << i;  // a start in the Pass: experience 5..9
        EXPECT_EQ(st.Health, 9);
        EXPECT_EQ(st.Digit5, 1);
        int c = st.DragonColour;
        // The order of the tests matters: 1 also satisfies i % 10 == 1 and would otherwise be
        // allowed colour 4. So 1 rides 3, 40 rides 4, 41 rides 3 or 4, and 42 rides anything from
        // 1 to 4.
        bool colourFits = i == 1        ? c == 3
                          : i % 10 == 0 ? c == 4
                          : i % 10 == 1 ? (c == 3 || c == 4)
                                        : (c >= 1 && c <= 4);
        EXPECT_TRUE(colourFits) << i << " rides colour " << c;
    }
    // These empty rider slots still hold a packed code with its digits at 0, unlike the slots from
    // 166 on, whose code is plain 0.
    for (int i = 110; i <= 119; ++i) {
        EXPECT_TRUE(st.CharacterTable[static_cast<std::size_t>(i)].name.empty());
        EXPECT_EQ(st.CharacterTable[static_cast<std::size_t>(i)].AttributeCode, 100000);
        EXPECT_EQ(st.DragonTable[static_cast<std::size_t>(i)].DragonCode, 1000);
    }
    for (int i = 120; i <= 129; ++i) {
        st.CurrentCharacter = static_cast<std::int16_t>(i);
        UnpackDragon(st);
        EXPECT_EQ(st.DragonColour, 5);
    }
    for (int i = 166; i <= 256; ++i) EXPECT_EQ(st.CharacterTable[static_cast<std::size_t>(i)].AttributeCode, 0);
    EXPECT_GE(st.ThreadTime, 150);
    EXPECT_LT(st.ThreadTime, 2150);
    EXPECT_GE(st.HatchTime, 300);
    EXPECT_LT(st.HatchTime, 2300);
    EXPECT_GE(st.ConclaveHost, 1);
    EXPECT_LE(st.ConclaveHost, 8);
    EXPECT_EQ(st.CharacterUpdateTime, 1);
    EXPECT_EQ(st.ClutchState, 0);
}

TEST(NewGame, NinthIntervalRidersAreGreenerAndThreadComesAfterThePassBegins) {
    Session s(Answers("J'xen", "quilth", "-3"));
    s.RunProgram();
    GameState& st = s.g.state;
    EXPECT_EQ(st.GameTime, -5999);
    for (int i = 1; i <= 109; ++i) {
        st.CurrentCharacter = static_cast<std::int16_t>(i);
        UnpackAttributes(st);
        EXPECT_LE(st.Experience, 4) << i;
    }
    // ThreadTime is on the same scale as GameTime, where the Pass begins at 0, so from -5999 the
    // first fall is at least 150 + 5999 = 6149 units away.
    EXPECT_GE(st.ThreadTime, 150);
    EXPECT_LT(st.ThreadTime, 2150);
}

TEST(NewGame, EarlyStartsKeepTheTraditionalWeyrleaders) {
    // At T = -10 the spread is 0, so all seven take the old names.
    Session s(Answers("J'xen", "quilth", "-10"));
    s.RunProgram();
    const char* names[] = {"At'ri", "I'mari", "F'rent", "W'kile", "L'trent", "S'len", "A'leob"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.g.state.CharacterTable[static_cast<std::size_t>(123 + i)].name, names[i]);
    EXPECT_EQ(s.g.state.DragonTable[123].name, "Chith");
}

// The mark takes the place of one letter after the opening sound: the second in Daven, the third
// in Shavel, since Sh stays whole. Ab shows that the letter lost need not be a vowel. Sh, A and
// the empty name have no letter there and come back unchanged.
TEST(Generators, ContractedRiderNames) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Shavel", "Sh'vel"}, {"Daven", "D'ven"}, {"Ab", "A'"}, {"Sh", "Sh"}, {"A", "A"}, {"", ""},
    };
    for (auto c : cases) EXPECT_EQ(ContractName(c.in), c.out) << c.in;
}

TEST(Generators, ANameListThatRunsOutStartsAgain) {
    NameSource n({"Alpha", "Beta"});
    EXPECT_EQ(n.next(), "Alpha");
    EXPECT_EQ(n.next(), "Beta");
    EXPECT_EQ(n.next(), "Alpha");
}

namespace {

// A headless Host with a sound device and a program runner that only notes
// what it was asked to run.
class TitleHost : public HeadlessHost {
public:
    TitleHost(const std::string& script, std::ostream& out, bool audio, bool runs)
        : HeadlessHost(ScriptSteps(script), out), audio_(audio), runs_(runs) {}
    bool audioAvailable() override { return audio_; }
    // The path and arguments are noted in one flat list even when the answer is false, so a try
    // that fails still leaves 4 entries.
    bool runProgram(const std::string& path, const std::vector<std::string>& args) override {
        ran.push_back(path);
        for (const auto& a : args) ran.push_back(a);
        return runs_;
    }
    std::vector<std::string> ran;

private:
    bool audio_, runs_;
};

}  // namespace

TEST(Opening, TheTitleComesWithASoundDeviceAndRunsTheTitleProgramWhenThere) {
    struct Case {
        bool audio, program, runs;
        bool title;              // the title screen is shown
        std::size_t askedToRun;  // the path and its three arguments, or nothing
    } cases[] = {
        {false, true, true, false, 0},
        {true, true, true, true, 4},
        {true, false, true, true, 0},  // our own tune, ended by Esc
        {true, true, false, true, 4},  // a program that cannot run: the tune too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.audio << c.program << c.runs);
        TempDir data, save;
        // An empty file is enough, since the host runs nothing: the opening only has to find
        // titlms in the data folder.
        if (c.program) std::ofstream(std::filesystem::path(data.path()) / "titlms") << "";
        std::ostringstream out;
        TitleHost host(Script({"esc"}), out, c.audio, c.runs);
        Console con(host);
        Random rng(1);
        NameSource persons, dragons;
        Paths paths{{data.path()}, save.path()};
        Game g{GameState{}, con, rng, persons, dragons, paths};
        // Esc is the script's only step, so a later wait for a key can end in HostQuit. That is
        // expected here, and the checks below read what the run left.
        try {
            Opening(g);
        } catch (const HostQuit&) {
        }
        ASSERT_EQ(host.ran.size(), c.askedToRun);
        if (c.askedToRun != 0) {
            EXPECT_EQ(host.ran[0], (std::filesystem::path(data.path()) / "titlms").string());
            EXPECT_EQ(std::vector<std::string>(host.ran.begin() + 1, host.ran.end()),
                      (std::vector<std::string>{"news", "/q1", "/c0"}));
        }
        EXPECT_EQ(con.screen().rowText(9).find("KORVANTH") != std::string::npos, c.title);
        // Our own tune plays only when the title program did not.
        bool tune = c.title && !(c.program && c.runs);
        EXPECT_EQ(!host.recordedAudio().tones.empty(), tune);
    }
}
