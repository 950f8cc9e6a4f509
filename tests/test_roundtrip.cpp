// SPDX-License-Identifier: GPL-3.0-or-later
// What the game writes must always load, and load back to the same bytes: games
// played from many seeds and starting times, checked after every command and
// every event the main loop runs (the menu, where a save is made, comes
// between them), early in the Ninth Interval and long past the end of the
// Pass. Random answers lose many a mating flight, which ends the game, so
// the games are many rather than long; a hundred of them fight some thirty
// Threadfalls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mainloop.h"
#include "core/random.h"
#include "core/saveload.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Keys a player might give at any prompt: commands, picks, letters, empty
// answers and long reads of the clock. Esc is left out: it ends the game.
std::string PlayerScript(std::uint64_t seed, int steps) {
    static const char* const kKeys[] = {
        "enter",   "enter",   "enter",   "type 1",   "type 2",   "type 3",    "type 4", "type 5",
        "type 7",  "type 10", "type 12", "type 110", "type 123", "type 135",  "type 0", "type 999",
        "type 20", "type 30", "type 9",  "type g",   "type x",   "backspace",
    };
    Random r(seed);
    std::string script;
    for (int i = 0; i < steps; ++i) {
        if (r.oneIn(3))
            script += "wait " + std::to_string(1 + r.rnd(20)) + "\n";
        else
            script += std::string(kKeys[r.rnd(sizeof kKeys / sizeof *kKeys)]) + "\n";
    }
    return script;
}

// Moves every time of a new game `by` units on, as if it had been left
// running that long.
void Later(GameState& s, double by) {
    s.GameTime += by;
    for (float* t : {&s.ThreadTime, &s.HatchTime, &s.ConclaveTime, &s.LordHolderConclaveTime, &s.FlightTime})
        *t = static_cast<float>(*t + by);
    s.CharacterUpdateTime += static_cast<std::int32_t>(by);
}

}  // namespace

TEST(SaveRoundTrip, EveryMomentOfPlayLoadsBackToTheSameBytes) {
    struct Start {
        double turns;
        double later;  // units past the start the game has run
    } starts[] = {
        {-10, 0}, {-3.7, 0}, {0, 0},         {12.5, 0},     {49.99, 0},
        {50, 0},  {50, 1e6}, {50, 16777000}, {50, 1.999e9}, {50, 1999898000},
    };
    int moments = 0;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        const Start& start = starts[seed % (sizeof starts / sizeof *starts)];
        Session s(PlayerScript(seed, 1500), seed);
        s.NewGame(start.turns);
        Later(s.g.state, start.later);
        std::string fault;
        s.Run([&](Game& g) {
            while (fault.empty()) {
                MainLoopCycle(g, GameRoutines());
                std::string text = SaveText(g.state);
                GameState back;
                std::string why = ParseSave(text, back);
                if (!why.empty())
                    fault = "refused: " + why;
                else if (SaveText(back) != text)
                    fault = "loads back to other bytes";
                ++moments;
            }
        });
        EXPECT_EQ(fault, "") << "seed " << seed << ", game time " << s.g.state.GameTime << " event "
                             << s.g.state.EventCode;
    }
    // Enough play to have met events and commands, not a handful of menus.
    EXPECT_GT(moments, 1000);
}
