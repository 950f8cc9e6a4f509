// SPDX-License-Identifier: GPL-3.0-or-later
// A whole Pass played headless, from the Ninth Interval to the Tenth: the
// clock raises every event of weyr life and diplomacy, each runs its scene,
// none comes again at once, none hangs, and the state stays sound for a save.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/mainloop.h"
#include "core/saveload.h"
#include "personnel/delegate.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// The events whose scenes are checked here; the others have stand-ins
// (WithStandIns), so that the run does not depend on their prompts.
const std::vector<int> kScenes = {
    kEventLordHolderConclave, kEventMatingFlight, kEventDelegationDue, kEventNotableDeath,
    kEventCraftRecall,        kEventPlague,       kEventVisit,         kEventMeetingRequest,
    kEventFlightElsewhere,    kEventOpinionOther, kEventOpinionOwn,    kEventRiderDies,
    kEventDragonDies};

Routines TheseScenes() {
    Routines all = GameRoutines();
    Routines r;
    for (int code : kScenes) r.events[static_cast<std::size_t>(code)] = all.events[static_cast<std::size_t>(code)];
    return WithStandIns(r);
}

// The best standing, so that every flight is kept and the run reaches the end.
void BestStanding(GameState& st) {
    for (int i = 120; i <= 165; ++i) {
        auto& c = st.CharacterTable[static_cast<std::size_t>(i)];
        if (c.name.empty()) continue;  // a slot left vacant holds no regard
        if (i >= 130 && i <= 134)
            c.AttributeCode = c.AttributeCode % 10000 + 190000;
        else
            c.AttributeCode = c.AttributeCode - CodeDigit(c.AttributeCode, 5) + 5;
    }
}

// What every scene must leave: codes that unpack into digits, regards 1..5
// for everyone who holds one, delegations only to those who can receive one.
std::string Unsound(const GameState& st) {
    for (int i = 0; i <= 165; ++i) {
        const auto& c = st.CharacterTable[static_cast<std::size_t>(i)];
        if (c.AttributeCode < 100000 || c.AttributeCode > 199999) return "code of " + std::to_string(i);
        bool regard = (i >= 120 && i <= 129) || i >= 135;
        int d5 = CodeDigit(c.AttributeCode, 5);
        if (regard && !c.name.empty() && (d5 < 1 || d5 > 5)) return "regard of " + std::to_string(i);
    }
    for (int i = 0; i <= 129; ++i) {
        auto d = st.DragonTable[static_cast<std::size_t>(i)].DragonCode;
        if (d < 1000 || d > 1999) return "dragon of " + std::to_string(i);
    }
    for (auto t : st.WingDelegate)
        if (t != 0 && (t < 123 || t > 165)) return "a delegation to " + std::to_string(t);
    GameState back;
    std::string why = ParseSave(SaveText(st), back);
    return why.empty() ? std::string() : "the save is refused: " + why;
}

}  // namespace

TEST(WholePass, EveryEventComesRunsAndGoes) {
    std::string script;
    for (int k = 0; k < 3000; ++k) script += "wait 20\ntype 0\nenter\n";
    Session s(script, 9);
    s.NewGame(-1);
    GameState& st = s.g.state;
    BestStanding(st);
    // A sickly rider and a failing dragon, so that the periodic update's deaths come too.
    st.CharacterTable[57].AttributeCode = Code(5, 5, 5, 0, 1);
    st.DragonTable[63].DragonCode = Dragon(2, 0, 1);
    const Routines routines = TheseScenes();

    std::map<int, int> seen;
    int last = 0;
    double lastTime = -1e9;
    bool ended = false, wentOn = false;
    s.Run([&](Game& g) {
        while (!wentOn) {
            ClockWait(g);
            if (st.EventCode == 0) {
                g.con.readKey();
                continue;
            }
            const int code = st.EventCode;
            const double time = st.GameTime;
            ++seen[code];
            ASSERT_FALSE(code == last && time - lastTime < 1) << "event " << code << " again at " << time;
            last = code;
            lastTime = time;
            if (code == kEventMatingFlight) BestStanding(st);
            g.con.cls();
            DispatchEvent(g, routines);
            ASSERT_NE(st.CurrentCharacter, kEndOfGame) << "at " << time;
            ASSERT_EQ(Unsound(st), "") << "after event " << code << " at " << time;
            if (code == kEventPassTurns && st.PassState == 1) ended = true;
            if (ended && st.GameTime > 100500) wentOn = true;
            // A wing is always out on a mission, so that delegations keep coming home.
            if (st.WingDelegate[2] == 0) RecordDelegation(g, 2, 140 + static_cast<int>(seen[code] % 26));
        }
    });
    EXPECT_TRUE(ended) << "the run stopped at game time " << st.GameTime;
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(st.PassState, 1);
    EXPECT_EQ(seen[kEventPassTurns], 2) << "the beginning and the end, once each";
    for (int code : kScenes) EXPECT_GT(seen[code], 0) << "event " << code << " never came";
    // Flights every 500..3500 units and Lord Holder conclaves every 500..2500 over 102500 units.
    EXPECT_GE(seen[kEventMatingFlight], 102500 / 3500);
    EXPECT_LE(seen[kEventMatingFlight], 102500 / 500 + 1);
    EXPECT_GE(seen[kEventLordHolderConclave], 102500 / 2500);
}
