// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock: time moves only while the game waits for the player.
#pragma once

#include "core/event_codes.h"
#include "core/game.h"

namespace korvanth {

// How widely a regard shift of the clock scatters the new regard (rnd(S) - 1).
constexpr int kRegardShiftSpread = 7;
constexpr double kTickUnits = 0.06;

// Ticks game time forward until a key waits (not read; EventCode is then 0)
// or an event is raised in EventCode. Changes CurrentCharacter and the working
// digits; the cursor is where it was on entry.
void ClockWait(Game& g);

// What the date line showed when last drawn, so a tick whose date is
// unchanged on an untouched screen need not draw it again.
struct DateMemo {
    std::int32_t first = -1, second = -1, third = -1, pass = -2;
    std::uint64_t generation = 0;
};

// One tick of the clock, without its pause. Exposed for tests and the bench.
// `keySeen` is set when a key waits.
void ClockTick(Game& g, bool& keySeen, DateMemo& memo);

// The periodic attribute update of one random character 0..122.
void PeriodicUpdate(Game& g);

struct DateFields {
    float first = 0, second = 0, third = 0;
};
// The three date fields of GameTime and PassState: day, hundred-day, Turn.
DateFields TimeBreakdown(const GameState& s);

// " NINTH"/" TENTH" then " PASS"/" INTERVAL" for the current PassState.
std::string PeriodWords(const GameState& s);

// The date line at row 25, column 8, cursor left after it.
void DrawDate(Game& g);

}  // namespace korvanth
