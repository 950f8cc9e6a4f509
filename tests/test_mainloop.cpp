// SPDX-License-Identifier: GPL-3.0-or-later
// The main loop's menu, its commands and its dispatch of events.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/clock.h"
#include "core/event_timers.h"
#include "core/mainloop.h"
#include "events/negotiations.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Runs cycles of the main loop on a new game until the script ends.
void Cycles(Game& g) {
    while (true) MainLoopCycle(g, GameRoutines());
}

// The same with the game's commands but a stand-in for every event's scene,
// so a test of the dispatch does not depend on what a scene shows or waits.
void StandInCycles(Game& g) {
    Routines r = GameRoutines();
    r.events = {};
    r = WithStandIns(r);
    while (true) MainLoopCycle(g, r);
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
    s.Run(StandInCycles);
    EXPECT_EQ(s.row(0, 1), "         ZAROZODU' ZOVEZUR IVUZ");
    EXPECT_EQ(s.row(0, 4), StandInLine(kEventConclave));
    EXPECT_EQ(s.row(0, 23), "PRESS ANY KEY TO CONTINUE:");
    // The stand-in moves the conclave on to the next host and time.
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
    s.Run(StandInCycles);
    EXPECT_EQ(s.row(0, 4), StandInLine(kEventConclave));
    EXPECT_EQ(s.row(1, 4), StandInLine(kEventLordHolderConclave));
}

TEST(MainLoop, TheTurnOfThePass) {
    Session s(Script({"wait 1", "screen"}));
    s.NewGame(-1);
    s.g.state.GameTime = -3;
    s.Run(StandInCycles);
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

namespace {

// What a scene found when the dispatch called it.
struct SceneSeen {
    int calls = 0;
    int code = -1;
    std::string row1;
    int cursorRow = 0;
};
SceneSeen seen;

void RecordingScene(Game& g) {
    ++seen.calls;
    seen.code = g.state.EventCode;
    seen.row1 = g.con.screen().rowText(1);
    seen.cursorRow = g.con.screen().cursorRow();
    g.state.EventCode = kEventDelegationDue;  // as a scene might leave it
}

}  // namespace

TEST(Dispatch, WhatEachSceneFindsAndLeaves) {
    for (int code = kEventHatching; code < kEventCodeCount; ++code) {
        SCOPED_TRACE(code);
        Session s("");
        s.NewGame(0);
        Routines r;
        r.events[static_cast<std::size_t>(code)] = RecordingScene;
        s.g.con.cls();
        s.g.state.EventCode = static_cast<std::int16_t>(code);
        seen = {};
        s.Run([&](Game& g) { DispatchEvent(g, r); });
        ASSERT_EQ(seen.calls, 1);
        // The deaths from the periodic update come under the weyr's header.
        bool header = code == kEventRiderDies || code == kEventDragonDies;
        EXPECT_EQ(seen.row1 == "         ZAROZODU' ZOVEZUR IVUZ", header);
        EXPECT_EQ(seen.cursorRow, header ? 4 : 1);
        // An opinion's scene reads which of the two it is; a notable death
        // finds a draw of 0, 1 or 2; every other scene finds EventCode clear.
        int found = code == kEventOpinionOther || code == kEventOpinionOwn ? code : 0;
        if (code == kEventNotableDeath && seen.code >= 0 && seen.code <= 2) found = seen.code;
        EXPECT_EQ(seen.code, found);
        bool clearedAfter = code == kEventNotableDeath || code == kEventOpinionOther || code == kEventOpinionOwn;
        EXPECT_EQ(s.g.state.EventCode, clearedAfter ? 0 : kEventDelegationDue);
    }
}

TEST(Dispatch, ANotableDeathDrawsOneInTenThenOneInFiveOverIt) {
    // 2 comes with odds 1 in 5; 1 with 1 in 10 of the rest (0.08). The draws
    // the other way round would give 0.18 and 0.1.
    Session s("");
    s.NewGame(0);
    Routines r;
    r.events[kEventNotableDeath] = RecordingScene;
    int counts[3] = {};
    const int runs = 40000;
    s.Run([&](Game& g) {
        for (int i = 0; i < runs; ++i) {
            g.state.EventCode = kEventNotableDeath;
            DispatchEvent(g, r);
            ++counts[seen.code];
        }
    });
    EXPECT_NEAR(counts[1] / double(runs), 0.08, 0.008);
    EXPECT_NEAR(counts[2] / double(runs), 0.2, 0.008);
}

TEST(Dispatch, TheWingThatCameDueReturnsLateInALongGame) {
    // Past 2^24 a due time in a 32-bit real may round up above the game time
    // that the clock found past it, and the wing would never come home.
    Session s("");
    s.NewGame(50);
    GameState& st = s.g.state;
    st.WingDelegate[3] = 150;
    st.WingDelegateDue[3] = 16777219;
    st.GameTime = 16777219.5;
    EXPECT_EQ(DueDelegation(st), 3);
}

TEST(EventTimers, EachMovesItsOwnTimerWithOneDrawOverItsSpan) {
    struct Case {
        void (*move)(Game&);
        float GameState::*timer;
        double lo, hi;
    };
    const Case cases[] = {
        {NextHatchTime, &GameState::HatchTime, 500, 2500},
        {NextConclaveTime, &GameState::ConclaveTime, 500, 2500},
        {NextLordHolderConclaveTime, &GameState::LordHolderConclaveTime, 500, 2500},
        {NextFlightTime, &GameState::FlightTime, 500, 3500},
        {NextThreadTime, &GameState::ThreadTime, 100, 1636},
    };
    const float GameState::*all[] = {&GameState::HatchTime, &GameState::ConclaveTime,
                                     &GameState::LordHolderConclaveTime, &GameState::FlightTime,
                                     &GameState::ThreadTime};
    for (const Case& c : cases) {
        Session s("");
        s.NewGame(0);
        GameState& st = s.g.state;
        double lowest = 1e9, highest = -1e9;
        for (int i = 0; i < 2000; ++i) {
            st.GameTime = 1234.5f;
            st.ClutchState = 1;
            GameState before = st;
            Random next = s.g.rng;
            next.uniform();
            c.move(s.g);
            EXPECT_EQ(s.g.rng.uniform(), next.uniform()) << "one draw";
            double ahead = static_cast<double>(st.*c.timer) - 1234.5;
            lowest = std::min(lowest, ahead);
            highest = std::max(highest, ahead);
            for (auto t : all) {
                if (t != c.timer) {
                    EXPECT_EQ(st.*t, before.*t);
                }
            }
            EXPECT_EQ(st.ClutchState, c.move == NextHatchTime ? 0 : 1);
            EXPECT_EQ(st.ConclaveHost, before.ConclaveHost);
        }
        EXPECT_GE(lowest, c.lo);
        EXPECT_LT(highest, c.hi);
        EXPECT_LT(lowest, c.lo + 0.01 * (c.hi - c.lo));
        EXPECT_GT(highest, c.hi - 0.01 * (c.hi - c.lo));
    }
}

TEST(EventTimers, TheConclaveHostGoesRoundTheEightWeyrs) {
    Session s("");
    for (int host = 1; host <= 8; ++host) {
        s.g.state.ConclaveHost = static_cast<std::int16_t>(host);
        AdvanceConclaveHost(s.g);
        EXPECT_EQ(s.g.state.ConclaveHost, host == 8 ? 1 : host + 1);
    }
}
