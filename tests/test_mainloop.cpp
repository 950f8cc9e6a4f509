// The main loop's menu, its commands and its dispatch of events.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/clock.h"
#include "core/mainloop.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Runs cycles of the main loop on a new game until the script ends.
void Cycles(Game& g) {
    while (true) MainLoopCycle(g, GameRoutines());
}

}  // namespace

TEST(MainLoop, MenuStandsOnEvenRowsWithThePromptAtRow22) {
    Session s(Script({"wait 1", "screen"}));
    s.NewGame(0);
    s.Run(Cycles);
    EXPECT_EQ(s.row(0, 1), "         ZAROZODU' ZOVEZUR IVUZ");
    const char* entries[] = {"1 - CHARACTER PROFILE",  "2 - DRAGONWING STATUS",   "3 - TRANSFER DRAGONRIDER",
                             "4 - ASSIGN DRAGONRIDER", "5 - DELEGATE WINGS",      "6 - REQUEST CRAFTHALL",
                             "7 - WEYR COMMAND",       "8 - DRAGONRIDER CONCLAVE"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.row(0, 4 + 2 * i), entries[i]);
    EXPECT_EQ(s.row(0, 22), "ENTER COMMAND:");
    // One second is 200 ticks, 12 units: the date shows day 12 of the first hundred.
    EXPECT_EQ(s.row(0, 25), "       DAY 12. 0. 0 TENTH PASS");
}

TEST(MainLoop, CommandNumbersRoundAndOutOfRangeRedraws) {
    // 1.5 runs command 2 (the status board); 0.5, 10.6, letters and an empty
    // line only redraw the menu.
    Session s(Script({"type 0.5", "enter", "type 10.6", "enter", "enter", "type x", "enter", "screen", "type 1.5",
                      "enter", "screen"}));
    s.NewGame(0);
    s.Run(Cycles);
    EXPECT_EQ(s.row(0, 22), "ENTER COMMAND:");
    EXPECT_EQ(s.row(1, 1), "DRAGONWING STATUS:");
    EXPECT_EQ(s.row(1, 23), "PRESS ANY KEY TO CONTINUE:");
}

TEST(MainLoop, AnEventDueWhileTheMenuWaitsIsDispatchedAfterAClear) {
    Session s(Script({"wait 1", "screen", "type x", "screen"}));
    s.NewGame(0);
    s.g.state.ConclaveTime = s.g.state.GameTime + 6;  // half a second away
    int host = s.g.state.ConclaveHost;
    s.Run(Cycles);
    EXPECT_EQ(s.row(0, 1), "         ZAROZODU' ZOVEZUR IVUZ");
    EXPECT_EQ(s.row(0, 4), "A dragonrider conclave meets.");
    EXPECT_EQ(s.row(0, 23), "PRESS ANY KEY TO CONTINUE:");
    // Until its scene is written the conclave still moves on to the next host and time.
    EXPECT_EQ(s.g.state.ConclaveHost, host == 8 ? 1 : host + 1);
    EXPECT_GE(s.g.state.ConclaveTime, s.g.state.GameTime + 400);
    EXPECT_EQ(s.row(1, 4), "1 - CHARACTER PROFILE");
}

TEST(MainLoop, TheClutchIsAnnouncedAndAQueenEggWhenThereIsRoom) {
    for (bool thirdQueen : {true, false}) {
        Session s(Script({"wait 1", "screen"}));
        s.NewGame(0);
        s.g.state.HatchTime = s.g.state.GameTime + 150.5f;
        if (!thirdQueen) s.g.state.CharacterTable[122].name.clear();
        s.Run(Cycles);
        EXPECT_EQ(s.row(0, 4), s.g.state.DragonTable[120].name + " lays a clutch");
        EXPECT_EQ(s.row(0, 6), thirdQueen ? "" : "A Queen egg is layed!");
        EXPECT_EQ(s.g.state.ClutchState, thirdQueen ? 1 : 2);
        EXPECT_EQ(s.g.state.EventCode, 0);
        // The clutch sounds 200 Hz for 36 ticks.
        const auto& tones = s.host().recordedAudio().tones;
        ASSERT_FALSE(tones.empty());
        EXPECT_EQ(tones.back().hz, 200);
        EXPECT_NEAR(tones.back().seconds, 36 * 65536.0 / 1193182.0, 1e-9);
    }
}

TEST(MainLoop, AnEventRaisedDuringTheContinuePromptRunsWithNoMenuBetween) {
    Session s(Script({"wait 1", "screen", "wait 1", "screen"}));
    s.NewGame(0);
    GameState& st = s.g.state;
    st.ConclaveTime = st.GameTime + 6;
    st.LordHolderConclaveTime = st.GameTime + 18;
    s.Run(Cycles);
    EXPECT_EQ(s.row(0, 4), "A dragonrider conclave meets.");
    EXPECT_EQ(s.row(1, 4), "The Lord Holders meet in conclave.");
}

TEST(MainLoop, TheTurnOfThePass) {
    Session s(Script({"wait 1", "screen"}));
    s.NewGame(-1);
    s.g.state.GameTime = -3;
    s.Run(Cycles);
    EXPECT_EQ(s.row(0, 4), "Beginning of Tenth Pass");
    EXPECT_EQ(s.g.state.PassState, 0);
}

TEST(MainLoop, EscEndsTheGameWithABalladFromAnyPrompt) {
    Session s(Script({"type 9", "enter", "type a", "esc"}));
    s.NewGame(0);
    s.g.con.armEscTrap(true);
    s.Run(Cycles);
    ASSERT_TRUE(s.farewellShown());
    EXPECT_EQ(s.g.con.screen().width(), 80);
    EXPECT_FALSE(s.g.con.escTrapArmed());
    EXPECT_FALSE(std::filesystem::exists(s.paths().saveDir + "/vael_a.sav"));
}
