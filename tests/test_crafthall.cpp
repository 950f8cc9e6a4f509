// SPDX-License-Identifier: GPL-3.0-or-later
// Command 6, the crafthall request: its refusals, the request and answer
// screens, the odds of a grant, and what a grant or a denial leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/event_codes.h"
#include "core/mainloop.h"
#include "events/crafthall.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

const std::string kPicker = "ENTER CHARACTER NUMBER OR PRESS <RETURN>";
const std::string kAnyKey = "PRESS ANY KEY TO CONTINUE:";

// A quiet new game whose weyrhealer (131) is a Journeyman-B of morale 7 and
// whose Master singer (130) cannot be replaced.
struct Fixture {
    explicit Fixture(std::initializer_list<std::string> script, std::uint64_t seed = 6) : s(Script(script), seed) {
        s.NewGame(0);
        Quiet(s.g.state);
        s.Who(130) = {"Orlanne", Code(6, 0, 0, 0, 5)};
        s.Who(131) = {"Maelis", Code(7, 0, 0, 0, 3)};
        s.Who(136).AttributeCode = Code(2, 2, 2, 2, 4);
    }
    bool Run() {
        bool returned = false;
        s.Run([&](Game& g) {
            RequestCrafthall(g);
            returned = true;
        });
        return returned;
    }
    const std::string& Place(int i) { return s.g.state.PlaceNames[static_cast<std::size_t>(i)]; }
    Session s;
};

void ExpectAsked(Session& s, int screen) {
    EXPECT_EQ(s.row(screen, 1), "REQUEST CRAFTHALL FOR REPLACEMENT");
    EXPECT_EQ(s.row(screen, 2), "WEYRCRAFTMAN");
    EXPECT_EQ(s.row(screen, 3), "");
    EXPECT_EQ(s.row(screen, 4), "Whom do you wish to replace?");
    EXPECT_EQ(s.row(screen, 22), kPicker);
}

// The MIDI number of a note of the music strings: C of octave 3 is middle C.
double NoteHz(int octave, int semitone) { return 440.0 * std::pow(2.0, (12 * octave + 24 + semitone - 69) / 12.0); }

}  // namespace

// Anyone outside the weyrcraft, and a Master, is refused at row 6 with two
// beeps; a key brings the question back, and 999 then leaves. Nothing changes.
TEST(Crafthall, Refusals) {
    struct Case {
        std::string answer, message;
    } cases[] = {
        {"129", "NOT A MEMBER OF THE WEYRCRAFT"},     {"135", "NOT A MEMBER OF THE WEYRCRAFT"},
        {"0", "NOT A MEMBER OF THE WEYRCRAFT"},       {"abc", "NOT A MEMBER OF THE WEYRCRAFT"},
        {"130", "CAN NOT REPLACE A MASTERCRAFTSMAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fixture f({"screen", "type " + c.answer, "enter", "screen", "type x", "screen", "type 999", "enter"});
        std::vector<std::int32_t> before = Snapshot(f.s.g.state);
        std::size_t bells = f.s.host().recordedAudio().bells.size();
        ASSERT_TRUE(f.Run());
        ExpectAsked(f.s, 0);
        EXPECT_EQ(f.s.row(1, 6), c.message);
        EXPECT_EQ(f.s.row(1, 7), "");
        EXPECT_EQ(f.s.row(1, 23), kAnyKey);
        EXPECT_EQ(f.s.host().recordedAudio().bells.size() - bells, 2u);
        ExpectAsked(f.s, 2);
        EXPECT_EQ(Snapshot(f.s.g.state), before);
        EXPECT_EQ(f.s.Who(130).name, "Orlanne");
    }
}

// 999 leaves at once; -1 asks again.
TEST(Crafthall, LeavingThePicker) {
    Fixture f({"type -1", "enter", "screen", "type 999", "enter"});
    std::vector<std::int32_t> before = Snapshot(f.s.g.state);
    ASSERT_TRUE(f.Run());
    ExpectAsked(f.s, 0);
    EXPECT_EQ(f.s.screens().size(), 1u);
    EXPECT_EQ(Snapshot(f.s.g.state), before);
}

// The request, then after three seconds the answer. Granted: a newcomer of the
// next rank in the slot, untried; denied: the same man with less heart. The
// Craftmaster thinks less of the weyr either way, never below 1.
TEST(Crafthall, TheRequestAndItsAnswer) {
    int granted = 0, denied = 0;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        Fixture f({"type 131", "enter", "screen", "wait 4", "screen", "type x"}, seed);
        GameState& st = f.s.g.state;
        std::vector<std::int32_t> before = Snapshot(st);
        ASSERT_TRUE(f.Run());
        const std::string craft = f.Place(8);
        const std::string rows[] = {"REQUEST CRAFTHALL FOR REPLACEMENT",
                                    "WEYRCRAFTMAN",
                                    "",
                                    "Zarozodu' Zovezur Ivuz requests the",
                                    "replacement of Maelis -",
                                    "Journeyman-B " + Lower(craft),
                                    "at Zarozodu' Zovezur Ivuz",
                                    "for the purpose of upgrading the",
                                    "weyrcraft staff.",
                                    "",
                                    craft + "crafthall responds:",
                                    ""};
        for (int r = 1; r <= 12; ++r) EXPECT_EQ(f.s.row(0, r), rows[r - 1]) << "row " << r;
        for (int r = 22; r <= 25; ++r) EXPECT_EQ(f.s.row(0, r), "") << "row " << r;
        for (int r = 1; r <= 11; ++r) EXPECT_EQ(f.s.row(1, r), rows[r - 1]) << "row " << r;
        EXPECT_EQ(f.s.row(1, 13), "");
        EXPECT_EQ(f.s.row(1, 23), kAnyKey);

        const auto& tones = f.s.host().recordedAudio().tones;
        ASSERT_GE(tones.size(), 2u);
        std::int32_t code = f.s.Who(131).AttributeCode;
        int regard = CodeDigit(f.s.Who(136).AttributeCode, 5);
        EXPECT_GE(regard, 2);
        EXPECT_LE(regard, 4);
        EXPECT_EQ(f.s.Who(136).AttributeCode / 10, Code(2, 2, 2, 2, 0) / 10);
        if (f.s.row(1, 12) == "REQUEST GRANTED") {
            ++granted;
            EXPECT_NE(f.s.Who(131).name, "Maelis");
            EXPECT_FALSE(f.s.Who(131).name.empty());
            EXPECT_EQ(code % 10000, 4);                                   // digits 2..4 at 0, the rank one higher
            EXPECT_NEAR(tones[tones.size() - 2].hz, NoteHz(3, 6), 1e-6);  // ...o3g-
        } else {
            ASSERT_EQ(f.s.row(1, 12), "REQUEST DENIED");
            ++denied;
            EXPECT_EQ(f.s.Who(131).name, "Maelis");
            EXPECT_EQ(code % 10000, 3);
            EXPECT_LE(CodeDigit(code, 1), 7);
            EXPECT_GE(CodeDigit(code, 1), 4);
            EXPECT_NEAR(tones[tones.size() - 2].hz, NoteHz(2, 9), 1e-6);  // ...o2a
        }
        // Nobody else changed.
        std::vector<std::int32_t> after = Snapshot(st);
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(i == 131 || i == 136 || after[i] == before[i]) << i;
    }
    EXPECT_GT(granted, 0);
    EXPECT_GT(denied, 0);
}

// A Journeyman-A granted is replaced by a Master, whatever the Craftmaster.
TEST(Crafthall, AJourneymanAGivesWayToAMaster) {
    bool seen = false;
    for (std::uint64_t seed = 1; seed <= 20 && !seen; ++seed) {
        Fixture f({"type 134", "enter", "wait 4", "screen", "type x"}, seed);
        f.s.Who(134) = {"Hadric", Code(9, 0, 0, 0, 4)};
        f.s.Who(139).AttributeCode = Code(3, 3, 3, 3, 5);
        ASSERT_TRUE(f.Run());
        if (f.s.row(0, 12) != "REQUEST GRANTED") continue;
        seen = true;
        EXPECT_EQ(f.s.Who(134).AttributeCode % 10000, 5);
        EXPECT_EQ(f.s.row(0, 6), "Journeyman-A " + Lower(f.Place(11)));
    }
    EXPECT_TRUE(seen);
}

// The chance of a grant: rnd(morale / 2) + rnd(regard) of 2 or more.
TEST(Crafthall, GrantOdds) {
    struct Case {
        int morale, regard;
        double odds;
    } cases[] = {
        {0, 1, 0},       {1, 2, 0},         {1, 3, 1 / 3.0}, {0, 4, 2 / 4.0}, {1, 5, 3 / 5.0}, {3, 1, 0},
        {9, 1, 2 / 4.0}, {8, 5, 17 / 20.0}, {6, 1, 1 / 3.0}, {5, 2, 1 / 4.0}, {7, 3, 6 / 9.0}, {4, 4, 5 / 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.morale) + "/" + std::to_string(c.regard));
        Fixture f({});
        const int runs = 4000;
        int yes = 0;
        int regards[6] = {};
        f.s.Run([&](Game& g) {
            for (int k = 0; k < runs; ++k) {
                f.s.Who(132).AttributeCode = Code(c.morale, 0, 0, 0, 2);
                f.s.Who(137).AttributeCode = Code(3, 2, 4, 1, c.regard);
                yes += CraftmasterAnswer(g, 132);
                EXPECT_EQ(f.s.Who(132).AttributeCode, Code(c.morale, 0, 0, 0, 2));
                EXPECT_EQ(f.s.Who(137).AttributeCode / 10, Code(3, 2, 4, 1, 0) / 10);
                ++regards[f.s.Who(137).AttributeCode % 10];
            }
            EXPECT_EQ(g.state.CurrentCharacter, 137);
        });
        EXPECT_NEAR(yes / static_cast<double>(runs), c.odds, 0.025);
        // The regard falls by 0, 1 or 2, a third of the time each, and stops at 1.
        for (int r = 1; r <= 5; ++r) {
            double want = 0;
            for (int drop = 0; drop < 3; ++drop) want += std::max(c.regard - drop, 1) == r ? 1 / 3.0 : 0;
            EXPECT_NEAR(regards[r] / static_cast<double>(runs), want, 0.025) << "regard " << r;
        }
    }
}

// An event raised while the picker or a refusal waits ends the command with
// nothing changed.
TEST(Crafthall, AnEventEndsTheCommand) {
    for (auto script :
         {std::initializer_list<std::string>{"wait 1", "type 131", "enter"},
          std::initializer_list<std::string>{"type 120", "enter", "wait 1", "type x", "type 131", "enter"}}) {
        Fixture f(script);
        GameState& st = f.s.g.state;
        st.ConclaveTime = st.GameTime + 0.5f;
        std::vector<std::int32_t> before = Snapshot(st);
        ASSERT_TRUE(f.Run());
        EXPECT_EQ(st.EventCode, kEventConclave);
        EXPECT_EQ(Snapshot(st), before);
    }
}

// Command 6 from the menu.
TEST(Crafthall, FromTheMenu) {
    Fixture f({"type 6", "enter", "screen", "type 999", "enter", "screen"});
    f.s.Run([](Game& g) {
        Routines r = GameRoutines();
        while (true) MainLoopCycle(g, r);
    });
    ExpectAsked(f.s, 0);
    EXPECT_EQ(f.s.row(1, 4), "1 - CHARACTER PROFILE");
}
