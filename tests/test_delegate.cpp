// SPDX-License-Identifier: GPL-3.0-or-later
// Command 5, delegate and recall wings: the menu, every refusal, the wing's
// rating, the screens of a mission sent or called home, and its due time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/console/format.h"
#include "personnel/delegate.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

const std::string kPicker = "ENTER CHARACTER NUMBER OR PRESS <RETURN>";
const std::string kAnyKey = "PRESS ANY KEY TO CONTINUE:";

// A new game on a fixed seed where nothing of the clock's own comes due and
// the periodic update leaves everyone alone; wing 2 is fit to be sent.
struct Fixture {
    explicit Fixture(std::initializer_list<std::string> script) : s(Script(script), 5) {
        s.NewGame(0);
        GameState& st = s.g.state;
        Quiet(st);
        st.CharacterTable[20].name = "Benlar";
        st.CharacterTable[40].name = "Lenna";
        st.DragonTable[40] = {"Sorth", 1451};
        st.CharacterTable[131] = {"Maelis", Code(7, 0, 0, 0, 3)};
        st.CharacterTable[140].name = "Garrow";
        SetWing(Code(6, 7, 7, 6, 1));
    }
    void SetWing(std::int32_t code) {
        for (int i = 20; i <= 29; ++i) SetWingMember(i, code, 1391);
    }
    void SetWingMember(int i, std::int32_t code, std::int16_t dragon) {
        s.g.state.CharacterTable[static_cast<std::size_t>(i)].AttributeCode = code;
        s.g.state.DragonTable[static_cast<std::size_t>(i)].DragonCode = dragon;
    }
    // Runs the command; true when it came back by itself (not by the end of the script).
    bool Run() { return s.Returns(DelegateWings); }
    const std::string& Place(int i) { return s.g.state.PlaceNames[static_cast<std::size_t>(i)]; }

    Session s;
};

void ExpectMenu(Session& s, int screen) {
    const char* rows[] = {"DELEGATE WINGS:",
                          "",
                          "",
                          "1 - Negotiate Individually / Assign to",
                          "                             Weyrcraft",
                          "",
                          "2 - Recall Wing",
                          "",
                          "3 - Cancel"};
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(s.row(screen, r), rows[r - 1]) << "row " << r;
    EXPECT_EQ(s.row(screen, 22), "ORDERS:");
}

using Missions = std::vector<std::int32_t>;
Missions Delegations(const GameState& st) {
    Missions m(st.WingDelegate.begin(), st.WingDelegate.end());
    m.insert(m.end(), st.WingDelegateDue.begin(), st.WingDelegateDue.end());
    return m;
}

}  // namespace

// Anything but 1..3 at "ORDERS: " draws the menu afresh, with no message;
// 3 leaves at once, with no wait for a key.
TEST(Delegate, MenuAndOrdersOutOfRange) {
    const char* answers[] = {"", "abc", "0", "4", "-1", "0.5", "3.5", "40000", "1e30", "-99999999"};
    for (const char* answer : answers) {
        SCOPED_TRACE(std::string("answer '") + answer + "'");
        std::string typed = *answer ? std::string("type ") + answer : std::string("# nothing typed");
        Fixture f({"screen", typed, "enter", "screen", "type 3", "enter"});
        Missions before = Delegations(f.s.g.state);
        ASSERT_TRUE(f.Run());
        ExpectMenu(f.s, 0);
        ExpectMenu(f.s, 1);
        EXPECT_EQ(f.s.screens().size(), 2u);
        EXPECT_EQ(Delegations(f.s.g.state), before);
    }
}

// A recall of anything but a delegated wing, named by its Wingleader, is
// refused at row 5 and brings the menu back; nothing changes.
TEST(Delegate, RecallRefusals) {
    struct Case {
        std::string answer;
        std::vector<std::string> message;
    } cases[] = {
        {"120", {"MUST RECALL A DRAGONWING"}},
        {"165", {"MUST RECALL A DRAGONWING"}},
        {"105", {"WEYRLINGS CAN NOT BE DELEGATED,", "THEREFORE THEY CAN NOT BE RECALLED"}},
        {"119", {"WEYRLINGS CAN NOT BE DELEGATED,", "THEREFORE THEY CAN NOT BE RECALLED"}},
        {"45", {"DESIGNATE WINGS TO BE RECALLED BY", "THEIR RESPECTIVE WINGLEADERS"}},
        {"41", {"DESIGNATE WINGS TO BE RECALLED BY", "THEIR RESPECTIVE WINGLEADERS"}},
        {"40", {"WING NOT ASSIGNED OUT OF THE WEYR"}},
        {"xyz", {"WING NOT ASSIGNED OUT OF THE WEYR"}},  // letters name the player's own wing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fixture f({"type 2", "enter", "screen", "type " + c.answer, "enter", "screen", "type x", "screen", "type 3",
                   "enter"});
        GameState& st = f.s.g.state;
        st.WingDelegate[4] = 0;
        st.WingDelegate[0] = 0;
        Missions before = Delegations(st);
        std::size_t bells = f.s.host().recordedAudio().bells.size();
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(f.s.row(0, 1), "RECALL A WING:");
        EXPECT_EQ(f.s.row(0, 2), "");
        EXPECT_EQ(f.s.row(0, 3), "Who's Wing do you wish to recall?");
        EXPECT_EQ(f.s.row(0, 22), kPicker);
        int r = 5;
        for (const std::string& line : c.message) EXPECT_EQ(f.s.row(1, r++), line);
        EXPECT_EQ(f.s.row(1, 23), kAnyKey);
        EXPECT_EQ(f.s.host().recordedAudio().bells.size() - bells, 2u);
        ExpectMenu(f.s, 2);
        EXPECT_EQ(Delegations(st), before);
    }
}

// A delegated wing called home by its Wingleader: the entry is cleared (the
// due time stays), the Wingleader reports back, and a key ends the command.
TEST(Delegate, RecallBringsTheWingHome) {
    Fixture f({"type 2", "enter", "type 40", "enter", "screen", "type x"});
    GameState& st = f.s.g.state;
    st.WingDelegate[4] = 135;
    st.WingDelegateDue[4] = 777;
    st.WingDelegate[2] = 140;
    st.WingDelegateDue[2] = 900;
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.s.row(0, 1), "RECALL A WING:");
    EXPECT_EQ(f.s.row(0, 2), "");
    EXPECT_EQ(f.s.row(0, 3), "Lenna - rider of bronze Sorth");
    EXPECT_EQ(f.s.row(0, 4), "Wingleader at Zarozodu' Zovezur Ivuz");
    EXPECT_EQ(f.s.row(0, 5), "and his Wing reporting back to Weyr.");
    EXPECT_EQ(f.s.row(0, 6), "");
    EXPECT_EQ(f.s.row(0, 23), kAnyKey);
    EXPECT_EQ(st.WingDelegate[4], 0);
    EXPECT_EQ(st.WingDelegateDue[4], 777);
    EXPECT_EQ(st.WingDelegate[2], 140);

    // The player's own wing is recalled like any other.
    Fixture own({"type 2", "enter", "type 0", "enter", "screen", "type x"});
    own.s.g.state.WingDelegate[0] = 128;
    own.s.g.state.WingDelegateDue[0] = 900;
    ASSERT_TRUE(own.Run());
    EXPECT_EQ(own.s.row(0, 4), "Weyrleader of Zarozodu' Zovezur Ivuz");
    EXPECT_EQ(own.s.row(0, 5), "and his Wing reporting back to Weyr.");
    EXPECT_EQ(own.s.g.state.WingDelegate[0], 0);
}

// Only the other weyrs' leaders, the weyrcraft, the Craftmasters and the
// holders can receive a wing: anyone of the weyr is refused at row 6.
TEST(Delegate, TargetMustNotBeWeyrfolk) {
    for (const char* answer : {"122", "0", "50", "119", "nobody"}) {
        SCOPED_TRACE(answer);
        Fixture f({"type 1", "enter", "screen", std::string("type ") + answer, "enter", "screen", "type x", "screen",
                   "type 3", "enter"});
        Missions before = Delegations(f.s.g.state);
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(f.s.row(0, 1), "DELEGATE WING");
        EXPECT_EQ(f.s.row(0, 2), "");
        EXPECT_EQ(f.s.row(0, 3), "With whom do you wish to negotiagte /");
        EXPECT_EQ(f.s.row(0, 4), "assign a dragonwing?");
        EXPECT_EQ(f.s.row(0, 22), kPicker);
        EXPECT_EQ(f.s.row(1, 6), "CAN NOT DELEGATE WING TO WEYRFOLK");
        EXPECT_EQ(f.s.row(1, 23), kAnyKey);
        ExpectMenu(f.s, 2);
        EXPECT_EQ(Delegations(f.s.g.state), before);
    }
}

// The wing is named by its Wingleader; the refusal stands at row 11 under
// the receiver's title.
TEST(Delegate, LeaderMustLeadAWing) {
    struct Case {
        std::string answer;
        std::vector<std::string> message;
    } cases[] = {
        {"120", {"ANCIENTS' PLATEAU MUST BE REPRESENTED", "BY A DRAGONWING"}},
        {"140", {"ANCIENTS' PLATEAU MUST BE REPRESENTED", "BY A DRAGONWING"}},
        {"100", {"WEYRLINGS CAN NOT REPRESENT THE WEYR"}},
        {"45", {"DELEGATE WINGS BY THEIR RESPECTIVE", "WINGLEADERS"}},
        {"99", {"DELEGATE WINGS BY THEIR RESPECTIVE", "WINGLEADERS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fixture f({"type 1", "enter", "type 140", "enter", "screen", "type " + c.answer, "enter", "screen", "type x",
                   "screen", "type 3", "enter"});
        Missions before = Delegations(f.s.g.state);
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(f.s.row(0, 1), "DELEGATE WING");
        EXPECT_EQ(f.s.row(0, 2), "");
        EXPECT_EQ(f.s.row(0, 3), "Garrow -");
        EXPECT_EQ(f.s.row(0, 4), "Lord Holder of " + f.Place(12) + " Hold");
        EXPECT_EQ(f.s.row(0, 5), "");
        EXPECT_EQ(f.s.row(0, 6), "receives");
        EXPECT_EQ(f.s.row(0, 9), "Who's Wing do you wish to represent you?");
        EXPECT_EQ(f.s.row(0, 22), kPicker);
        int r = 11;
        for (const std::string& line : c.message) EXPECT_EQ(f.s.row(1, r++), line);
        EXPECT_EQ(f.s.row(1, 6), "receives");
        EXPECT_EQ(f.s.row(1, 23), kAnyKey);
        ExpectMenu(f.s, 2);
        EXPECT_EQ(Delegations(f.s.g.state), before);
    }
}

// The wing's averages count only members on duty with their dragons flying,
// and always divide by ten. Fatigue below 5 is refused; so is experience
// below 5, except in the Ninth Interval.
TEST(Delegate, WingMustBeFitToGo) {
    const std::string kTired = "WING IS TOO FATIGUED TO BE DELEGATED";
    const std::string kUntried = "WING IS TOO INEXPERIENCED TO BE";
    struct Case {
        const char* what;
        std::function<void(Fixture&)> craft;
        std::int16_t pass;
        std::string refusal;  // empty: the wing is sent
    } cases[] = {
        {"all fit", [](Fixture&) {}, 0, ""},
        {"fatigue 5 on average", [](Fixture& f) { f.SetWing(Code(6, 5, 7, 6, 1)); }, 0, ""},
        {"one weyred of ten at fatigue 5",
         [](Fixture& f) {
             f.SetWing(Code(6, 5, 7, 6, 1));
             f.SetWingMember(24, Code(6, 5, 7, 6, 0), 1391);
         },
         0, kTired},
        {"one dragon grounded",
         [](Fixture& f) {
             f.SetWing(Code(6, 5, 7, 6, 1));
             f.SetWingMember(27, Code(6, 5, 7, 6, 1), 1390);
         },
         0, kTired},
        {"four present",
         [](Fixture& f) {
             for (int i = 24; i <= 29; ++i) f.SetWingMember(i, Code(9, 9, 9, 9, 0), 1391);
         },
         0, kTired},
        {"tired and untried: tiredness first", [](Fixture& f) { f.SetWing(Code(6, 4, 2, 6, 1)); }, 0, kTired},
        {"untried in the Pass", [](Fixture& f) { f.SetWing(Code(6, 7, 2, 6, 1)); }, 0, kUntried},
        {"untried in the Tenth Interval", [](Fixture& f) { f.SetWing(Code(6, 7, 4, 6, 1)); }, 1, kUntried},
        {"untried in the Ninth Interval",
         [](Fixture& f) {
             f.SetWing(Code(6, 7, 2, 6, 1));
             f.s.g.state.GameTime = -5000;
         },
         -1, ""},
        {"no Wingleader, fit members",
         [](Fixture& f) {
             f.s.g.state.CharacterTable[20] = {"", kVacantCode};
             f.s.g.state.DragonTable[20] = {"", kVacantDragon};
         },
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f({"type 1", "enter", "type 140", "enter", "type 20", "enter", "screen", "type x", "screen", "type 3",
                   "enter"});
        c.craft(f);
        GameState& st = f.s.g.state;
        st.PassState = c.pass;
        st.WingDelegate[2] = 0;
        ASSERT_TRUE(f.Run());
        if (c.refusal.empty()) {
            EXPECT_EQ(f.s.row(0, 10), "and his dragonwing.");
            EXPECT_EQ(st.WingDelegate[2], 140);
        } else {
            EXPECT_EQ(f.s.row(0, 11), c.refusal);
            EXPECT_EQ(f.s.row(0, 12), c.refusal == kUntried ? "DELEGATED" : "");
            EXPECT_EQ(f.s.row(0, 23), kAnyKey);
            ExpectMenu(f.s, 1);
            EXPECT_EQ(st.WingDelegate[2], 0);
        }
    }
}

// A wing sent to a weyrcraftsman goes to assist him; to anyone else, to
// negotiate. The mission is due 50..250 units from now.
TEST(Delegate, SendingAWing) {
    Fixture f({"type 1", "enter", "type 131", "enter", "screen", "type 20", "enter", "screen", "type x"});
    GameState& st = f.s.g.state;
    st.GameTime = 1234.5f;
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(f.s.row(0, 3), "Maelis -");
    EXPECT_EQ(f.s.row(0, 4), "Journeyman-B " + Lower(f.Place(8)));
    EXPECT_EQ(f.s.row(0, 5), "at Zarozodu' Zovezur Ivuz");
    EXPECT_EQ(f.s.row(0, 6), "");
    EXPECT_EQ(f.s.row(0, 7), "receives");
    EXPECT_EQ(f.s.row(0, 9), "Who's Wing do you wish to represent you?");
    EXPECT_EQ(f.s.row(0, 10), "");

    const std::string after[] = {"DELEGATE WING",
                                 "",
                                 "Maelis -",
                                 "Journeyman-B " + Lower(f.Place(8)),
                                 "at Zarozodu' Zovezur Ivuz",
                                 "",
                                 "receives",
                                 "",
                                 "Benlar of Zarozodu' Zovezur Ivuz",
                                 "and his dragonwing for assistance",
                                 "in weyrcraft duties.",
                                 ""};
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(f.s.row(1, r), after[r - 1]) << "row " << r;
    EXPECT_EQ(f.s.row(1, 23), kAnyKey);
    EXPECT_EQ(st.WingDelegate[2], 131);
    EXPECT_GE(st.WingDelegateDue[2], 1234.5 + 50 - 0.5);
    EXPECT_LE(st.WingDelegateDue[2], 1234.5 + 250 + 0.5);

    // Sent again, now to a Craftmaster: target and due time are replaced.
    Fixture again({"type 1", "enter", "type 135", "enter", "type 20", "enter", "screen", "type x"});
    again.s.g.state.WingDelegate[2] = 131;
    again.s.g.state.WingDelegateDue[2] = 3000;
    ASSERT_TRUE(again.Run());
    EXPECT_EQ(again.s.row(0, 3), again.s.g.state.CharacterTable[135].name + " - Master " + again.Place(7) + " of Vael");
    EXPECT_EQ(again.s.row(0, 5), "receives");
    EXPECT_EQ(again.s.row(0, 9), "Benlar of Zarozodu' Zovezur Ivuz");
    EXPECT_EQ(again.s.row(0, 10), "and his dragonwing.");
    EXPECT_EQ(again.s.row(0, 11), "");
    EXPECT_EQ(again.s.g.state.WingDelegate[2], 135);
    EXPECT_LE(again.s.g.state.WingDelegateDue[2], 251);
}

// 999 at either character prompt leaves; -1 brings the menu back. Nothing
// is recorded either way.
TEST(Delegate, ReturnOrMenuFromThePrompts) {
    struct Case {
        std::initializer_list<std::string> script;
        bool menuAgain;
    } cases[] = {
        {{"type 1", "enter", "type 999", "enter"}, false},
        {{"type 1", "enter", "type 140", "enter", "type 999", "enter"}, false},
        {{"type 2", "enter", "type 999", "enter"}, false},
        {{"type 1", "enter", "type -1", "enter", "screen", "type 3", "enter"}, true},
        {{"type 1", "enter", "type 140", "enter", "enter", "type q", "screen", "type 3", "enter"}, true},
        {{"type 2", "enter", "type 166", "enter", "type q", "screen", "type 3", "enter"}, true},
    };
    for (const Case& c : cases) {
        Fixture f(c.script);
        f.s.g.state.WingDelegate[2] = 0;
        f.s.g.state.WingDelegate[4] = 131;
        f.s.g.state.WingDelegateDue[4] = 900;
        Missions before = Delegations(f.s.g.state);
        ASSERT_TRUE(f.Run());
        if (c.menuAgain) ExpectMenu(f.s, 0);
        EXPECT_EQ(f.s.screens().size(), c.menuAgain ? 1u : 0u);
        EXPECT_EQ(Delegations(f.s.g.state), before);
    }
}

// An event raised while any prompt waits ends the command at once, with
// nothing recorded and the event left for the main loop.
TEST(Delegate, EventEndsTheCommand) {
    struct Case {
        const char* where;
        std::initializer_list<std::string> script;
    } cases[] = {
        {"orders", {"wait 1", "type 1", "enter"}},
        {"receiver", {"type 1", "enter", "wait 1", "type 140", "enter"}},
        {"wing", {"type 1", "enter", "type 140", "enter", "wait 1", "type 20", "enter"}},
        {"recall", {"type 2", "enter", "wait 1", "type 40", "enter"}},
        {"refusal", {"type 2", "enter", "type 45", "enter", "wait 1", "type x", "type 1", "enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Fixture f(c.script);
        GameState& st = f.s.g.state;
        st.WingDelegate[2] = 0;
        st.WingDelegate[4] = 131;
        st.WingDelegateDue[4] = 900;
        st.ConclaveTime = st.GameTime + 2;
        Missions before = Delegations(st);
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(st.EventCode, kEventConclave);
        EXPECT_EQ(Delegations(st), before);
    }
}

// The due time: the game time plus 50 plus 200 times one draw, rounded to the
// nearest whole number, so both ends come up, each half as often as any time
// between them.
TEST(Delegate, DueTimeOdds) {
    Session s("", 3);
    constexpr int n = 80000;
    std::map<int, int> seen;
    for (int k = 0; k < n; ++k) {
        RecordDelegation(s.g, 6, 150);
        ++seen[s.g.state.WingDelegateDue[6]];
    }
    EXPECT_EQ(s.g.state.WingDelegate[6], 150);
    EXPECT_EQ(seen.begin()->first, 50);
    EXPECT_EQ(seen.rbegin()->first, 250);
    EXPECT_EQ(seen.size(), 201u);
    // Expected 200 at each end (sd 14) and 400 for each time between (sd 20).
    EXPECT_NEAR(seen[50], 200, 70);
    EXPECT_NEAR(seen[250], 200, 70);
    double sum = 0;
    for (auto [due, count] : seen) sum += static_cast<double>(due) * count;
    EXPECT_NEAR(sum / n, 150, 0.8);
    int between = 0;
    for (int due = 60; due <= 240; due += 30) between += seen[due];
    EXPECT_NEAR(between, 7 * 400, 200);

    // From a time with a fraction the whole sum is rounded, not its parts.
    s.g.state.GameTime = -333.75f;
    std::map<int, int> later;
    for (int k = 0; k < n; ++k) {
        RecordDelegation(s.g, 6, 150);
        ++later[s.g.state.WingDelegateDue[6]];
    }
    EXPECT_EQ(later.begin()->first, -284);
    EXPECT_EQ(later.rbegin()->first, -84);
    EXPECT_NEAR(later[-284], n * 0.25 / 200, 60);
}

// Late in a long game the due time still lands ahead of the clock, and a time
// no game reaches cannot wrap it round to the distant past.
TEST(Delegate, DueTimeFitsHoweverLateTheGame) {
    Session s("", 3);
    Quiet(s.g.state);
    GameState& st = s.g.state;
    st.PassState = 1;
    st.GameTime = kLatestGameTime - 300;
    RecordDelegation(s.g, 6, 150);
    EXPECT_GE(st.WingDelegateDue[6], kLatestGameTime - 250);
    EXPECT_LE(st.WingDelegateDue[6], kLatestGameTime - 50);
    bool key = false;
    DateMemo memo;
    for (int tick = 0; tick < 800; ++tick) {
        ClockTick(s.g, key, memo);
        ASSERT_NE(st.EventCode, kEventDelegationDue) << tick;
    }
    for (double beyond : {3e9, 1e300}) {
        st.GameTime = beyond;
        RecordDelegation(s.g, 6, 150);
        EXPECT_EQ(st.WingDelegateDue[6], std::numeric_limits<std::int32_t>::max());
    }
}
