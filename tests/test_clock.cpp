// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock: the date fields, the date line, one tick's order of checks
// and the periodic update.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/clock.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// A new game whose timers are out of reach, so a tick raises only what a test sets up.
void QuietGame(Session& s) {
    s.NewGame(0);
    Quiet(s.g.state);
}

}  // namespace

TEST(Clock, TimeBreakdown) {
    struct Case {
        float time;
        int pass;
        int first, second, third;
    } cases[] = {
        {0, 0, 0, 0, 0},       {4567, 0, 7, 28, 2}, {-19999, -1, 0, 0, 190}, {100000, 1, 0, 0, 0},
        {-1, -1, 18, 99, 199}, {19.5f, 0, 0, 1, 0}, {20.5f, 0, 0, 1, 0},     {99999.4f, 0, 19, 99, 49},
    };
    for (auto c : cases) {
        GameState s;
        s.GameTime = c.time;
        s.PassState = static_cast<std::int16_t>(c.pass);
        DateFields d = TimeBreakdown(s);
        EXPECT_EQ(d.first, c.first) << c.time;
        EXPECT_EQ(d.second, c.second) << c.time;
        EXPECT_EQ(d.third, c.third) << c.time;
    }
}

TEST(Clock, DateLine) {
    struct Case {
        float time;
        int pass;
        const char* line;
    } cases[] = {
        {4567, 0, "       DAY  7.28. 2 TENTH PASS"},
        {-1, -1, "       DAY 18.99.199 NINTH INTERVAL"},
        {0, 0, "       DAY  0. 0. 0 TENTH PASS"},
        {100000, 1, "       DAY  0. 0. 0 TENTH INTERVAL"},
    };
    for (auto c : cases) {
        Session s("");
        s.g.con.setWidth(40);
        s.g.state.GameTime = c.time;
        s.g.state.PassState = static_cast<std::int16_t>(c.pass);
        DrawDate(s.g);
        EXPECT_EQ(s.g.con.screen().rowText(25), c.line);
    }
}

TEST(Clock, TimesNoGameReachesStillGiveADateOnItsRow) {
    // The breakdown holds the time within 32 bits: the date stops there,
    // and the line still fits row 25 without wrapping onto the menu.
    struct Case {
        double time;
        int pass;
        const char* line;
    } cases[] = {
        {3e9, 1, "       DAY  7.82.1073691 TENTH INTERVAL"},
        {INFINITY, 1, "       DAY  7.82.1073691 TENTH INTERVAL"},
        {-3e9, -1, "       DAY 12.17.-1073542 NINTH INTERVAL"},
        {-1e300, -1, "       DAY 12.17.-1073542 NINTH INTERVAL"},
        {NAN, 0, "       DAY  0. 0. 0 TENTH PASS"},
    };
    for (auto c : cases) {
        Session s("");
        s.g.con.setWidth(40);
        s.g.state.GameTime = c.time;
        s.g.state.PassState = static_cast<std::int16_t>(c.pass);
        DrawDate(s.g);
        EXPECT_EQ(s.g.con.screen().rowText(25), c.line) << c.time;
        EXPECT_EQ(s.g.con.screen().rowText(24), "") << c.time;
    }
}

TEST(Clock, UpdateTimeNeverWraps) {
    Session s("");
    QuietGame(s);
    GameState& st = s.g.state;
    st.CharacterUpdateTime = std::numeric_limits<std::int32_t>::max() - 2;
    PeriodicUpdate(s.g);
    EXPECT_EQ(st.CharacterUpdateTime, std::numeric_limits<std::int32_t>::max());
    PeriodicUpdate(s.g);
    EXPECT_EQ(st.CharacterUpdateTime, std::numeric_limits<std::int32_t>::max());
}

TEST(Clock, EveryTickAddsItsShareHoweverLongTheGameRuns) {
    // Far into the Tenth Interval a 32-bit real would round a tick's 0.06
    // to 0.0625 (past 2^17) or lose it (past 2^20), and no timer would come due.
    for (double start : {131072.0, 1048576.0, 2000000.0, 16777217.0, 1e9, 1.9e9}) {
        Session s("");
        QuietGame(s);
        GameState& st = s.g.state;
        st.PassState = 1;
        st.GameTime = start;
        for (float* t : {&st.ThreadTime, &st.HatchTime, &st.LordHolderConclaveTime, &st.FlightTime})
            *t = static_cast<float>(kLatestTimer);
        st.CharacterUpdateTime = 2100000000;
        st.ConclaveTime = static_cast<float>(start + 100);
        bool key = false;
        DateMemo memo;
        int dueAt = 0;
        for (int tick = 1; tick <= 2500; ++tick) {
            double before = st.GameTime;
            ClockTick(s.g, key, memo);
            ASSERT_NEAR(st.GameTime - before, 0.06, 1e-6) << start;
            if (st.EventCode == kEventConclave && dueAt == 0) dueAt = tick;
            st.EventCode = 0;
        }
        EXPECT_NEAR(st.GameTime - start, 150.0, 1e-3) << start;
        // The timer holds what a 32-bit real makes of start + 100.
        double ahead = static_cast<double>(st.ConclaveTime) - start;
        ASSERT_GT(ahead, 0) << start;
        EXPECT_NEAR(dueAt, ahead / 0.06, 1.0) << start;
    }
}

TEST(Clock, TimeStopsAtTheEndOfItsSpan) {
    Session s("");
    QuietGame(s);
    GameState& st = s.g.state;
    st.PassState = 1;
    st.GameTime = kLatestGameTime - 0.03;
    bool key = false;
    DateMemo memo;
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.GameTime, kLatestGameTime);
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.GameTime, kLatestGameTime);
    EXPECT_EQ(s.g.con.screen().rowText(25), "       DAY  0. 0.999950 TENTH INTERVAL");
}

TEST(Clock, WaitEndsOnAKeyAndPutsTheCursorBack) {
    Session s(Script({"wait 1", "type 5"}));
    QuietGame(s);
    s.g.con.locate(22, 16);
    float t0 = s.g.state.GameTime;
    s.Run([](Game& g) { ClockWait(g); });
    EXPECT_EQ(s.g.state.EventCode, 0);
    EXPECT_TRUE(s.g.con.keyWaiting());
    EXPECT_EQ(s.g.con.screen().cursorRow(), 22);
    EXPECT_EQ(s.g.con.screen().cursorCol(), 16);
    // A second of waiting is 200 ticks, about 12 units.
    EXPECT_NEAR(s.g.state.GameTime - t0, 12.0, 0.2);
    EXPECT_EQ(s.g.con.screen().rowText(25), "       DAY 12. 0. 0 TENTH PASS");
}

TEST(Clock, EndOfThePassRaisesItsEventWithoutTheDate) {
    Session s("");
    QuietGame(s);
    GameState& st = s.g.state;
    st.GameTime = 99999.5f;
    bool key = false;
    DateMemo memo;
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.EventCode, kEventPassTurns);
    EXPECT_EQ(s.g.con.screen().rowText(25), "");
    // The Ninth Interval ends at time 0.
    st.PassState = -1;
    st.GameTime = -0.01f;
    st.EventCode = 0;
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.EventCode, 0);
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.EventCode, kEventPassTurns);
    // In the Tenth Interval it never comes.
    st.PassState = 1;
    st.GameTime = 150000;
    st.EventCode = 0;
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.EventCode, 0);
}

TEST(Clock, ClutchTimerWithAndWithoutRoom) {
    Session s("");
    QuietGame(s);
    GameState& st = s.g.state;
    bool key = false;
    DateMemo memo;
    st.HatchTime = st.GameTime + 149;
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.EventCode, kEventClutch);  // slots 110..119 are vacant in a new game
    // With every weyrling slot filled no clutch is laid and the hatching moves off.
    for (int i = 100; i <= 119; ++i) st.CharacterTable[static_cast<std::size_t>(i)].name = "W'x";
    st.EventCode = 0;
    float now = st.GameTime;
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.EventCode, 0);
    EXPECT_GE(st.HatchTime, now + 350);
    EXPECT_LT(st.HatchTime, now + 0.06f + 2350);
    // Past the hatching time itself, with room: the clutch and then the hatching; the hatching wins.
    st.CharacterTable[115].name.clear();
    st.HatchTime = st.GameTime - 1;
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.EventCode, kEventHatching);
}

TEST(Clock, ThreadfallOnlyDuringThePass) {
    Session s("");
    QuietGame(s);
    GameState& st = s.g.state;
    bool key = false;
    DateMemo memo;
    st.ThreadTime = st.GameTime - 1;
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.EventCode, kEventThreadfall);
    st.EventCode = 0;
    st.PassState = 1;
    ClockTick(s.g, key, memo);
    EXPECT_EQ(st.EventCode, 0);
}

TEST(Clock, PeriodicUpdateOfAnEmptySlotChangesNothing) {
    Session s("");
    QuietGame(s);
    GameState& st = s.g.state;
    for (int i = 0; i <= 122; ++i) {
        st.CharacterTable[static_cast<std::size_t>(i)].name.clear();
        st.CharacterTable[static_cast<std::size_t>(i)].AttributeCode = 100000 + i;
    }
    auto before = st.CharacterTable;
    auto dragons = st.DragonTable;
    for (int k = 0; k < 500; ++k) PeriodicUpdate(s.g);
    for (int i = 0; i <= 122; ++i) {
        EXPECT_EQ(st.CharacterTable[static_cast<std::size_t>(i)].AttributeCode,
                  before[static_cast<std::size_t>(i)].AttributeCode);
        EXPECT_EQ(st.DragonTable[static_cast<std::size_t>(i)].DragonCode,
                  dragons[static_cast<std::size_t>(i)].DragonCode);
    }
    EXPECT_EQ(st.EventCode, 0);
}

TEST(Clock, WeyrlingTrainingLevelKeepsItsDigitsInRange) {
    // A level of 98 that gains 4 is 102: fatigue 10 clamps to 9, experience 2.
    Session s("");
    QuietGame(s);
    GameState& st = s.g.state;
    for (int i = 0; i <= 122; ++i) st.CharacterTable[static_cast<std::size_t>(i)].name.clear();
    st.CharacterTable[105].name = "T'ven";
    st.CharacterTable[105].AttributeCode = 159891;  // morale 5, level 98, health 9, in training
    st.DragonTable[105].DragonCode = 1291;
    st.WeyrlingmasterCount = 0;
    bool seen92 = false;
    for (int k = 0; k < 3000 && !seen92; ++k) {
        st.CharacterTable[105].AttributeCode = 159891;
        PeriodicUpdate(s.g);
        if (st.CurrentCharacter != 105) continue;
        int code = st.CharacterTable[105].AttributeCode;
        int level = CodeDigit(code, 2) * 10 + CodeDigit(code, 3);
        // With no Weyrlingmaster a trained weyrling gains 1..3: 99, 90..91 after the clamp.
        EXPECT_TRUE(level == 99 || level == 90 || level == 91) << level;
    }
    // Exactly the case of +4 (a Weyrlingmaster adds rnd(3)).
    st.WeyrlingmasterCount = 1;
    for (int k = 0; k < 20000 && !seen92; ++k) {
        st.CharacterTable[105].AttributeCode = 159891;
        PeriodicUpdate(s.g);
        if (st.CurrentCharacter != 105) continue;
        int code = st.CharacterTable[105].AttributeCode;
        seen92 = CodeDigit(code, 2) == 9 && CodeDigit(code, 3) == 2;
    }
    EXPECT_TRUE(seen92);
}

TEST(Clock, ThePlayerNeverDiesOfTheUpdate) {
    Session s("");
    QuietGame(s);
    GameState& st = s.g.state;
    for (int i = 1; i <= 122; ++i) st.CharacterTable[static_cast<std::size_t>(i)].name.clear();
    for (int k = 0; k < 5000; ++k) {
        st.CharacterTable[0].AttributeCode = 100000;  // health 0, weyred
        st.DragonTable[0].DragonCode = 1400;          // dragon health 0, grounded
        st.EventCode = 0;
        PeriodicUpdate(s.g);
        ASSERT_EQ(st.EventCode, 0);
    }
}

TEST(Clock, DeathOddsOfTheUpdate) {
    // At health 0 a weyred rider dies with odds 1 in 4, an active one 1 in 2.
    // Only updates that leave the health at 0 count: the health may rise in
    // the update before the odds are drawn, and never falls for these two.
    struct Case {
        std::int32_t code;
        double odds;
    } cases[] = {{150000, 0.25}, {150001, 0.5}};
    for (auto c : cases) {
        Session s("", 11);
        QuietGame(s);
        GameState& st = s.g.state;
        for (int i = 0; i <= 122; ++i)
            if (i != 7) st.CharacterTable[static_cast<std::size_t>(i)].name.clear();
        // A weyrhealer of no effect, so the health stays at 0 more often.
        st.CharacterTable[131].AttributeCode = Code(0, 0, 0, 0, 3);
        int runs = 0, deaths = 0;
        for (int k = 0; k < 5000000 && runs < 3000; ++k) {
            st.CharacterTable[7].AttributeCode = c.code;
            st.DragonTable[7].DragonCode = 1391;
            st.EventCode = 0;
            PeriodicUpdate(s.g);
            if (st.CurrentCharacter != 7 || CodeDigit(st.CharacterTable[7].AttributeCode, 4) != 0) continue;
            ++runs;
            deaths += st.EventCode == kEventRiderDies;
        }
        ASSERT_EQ(runs, 3000);
        // Odds of 1 in 6 or 1 in 3 for the weyred rider fail this, as do 2 in 5 or 3 in 5 for the active one.
        EXPECT_NEAR(static_cast<double>(deaths) / runs, c.odds, 0.035) << c.code;
    }
}

TEST(Clock, OpinionKeepsItsSpeakerWhenTheUpdateRunsInTheSameTick) {
    // Every tick runs the periodic update; ticks go on until an opinion is voiced.
    Session s("", 3);
    QuietGame(s);
    GameState& st = s.g.state;
    bool key = false;
    DateMemo memo;
    int opinions = 0;
    for (int k = 0; k < 400000 && opinions < 5; ++k) {
        st.CharacterUpdateTime = static_cast<std::int32_t>(st.GameTime) - 1;
        st.EventCode = 0;
        ClockTick(s.g, key, memo);
        if (st.EventCode == kEventOpinionOther || st.EventCode == kEventOpinionOwn) {
            ++opinions;
            EXPECT_GE(st.CurrentCharacter, 135);
            EXPECT_LE(st.CurrentCharacter, 165);
            // The digits are the speaker's, for the handler to read.
            std::int16_t regard = st.Digit5;
            UnpackAttributes(st);
            EXPECT_EQ(st.Digit5, regard);
            if (st.EventCode == kEventOpinionOwn) {
                EXPECT_TRUE(regard == 1 || regard == 5);
            }
        }
    }
    EXPECT_EQ(opinions, 5);
}
