// SPDX-License-Identifier: GPL-3.0-or-later
// The battle board: the opening of an attack, the conditions drawn for it,
// and the screen the player fights on. Row by row:
//   2 the attacked hold, 3 the weyr's readiness, 4 winds and weather,
//   5 the heading, 6..15 one line per wing, 18..21 the Thread at each level
//   (the fall and the maneuver to their right), 24 orders, 25 the fight.
#pragma once

#include "battle/battle_state.h"
#include "core/game.h"

namespace korvanth {

// The weyr header, music to the foreground, and "THREADFALL" flashing four
// times on row 4 with its tones.
void ThreadfallOpening(Game& g);

// Draws the attack: the hold, the Thread to fall, winds, weather and fall,
// the weyrcraft's effects, the wings out of action, the readiness, the
// firestone and the leadership of each wing, in that order. Prints rows 2 and
// 3 as it goes. Leaves CurrentCharacter at 134 with its digits, as the
// weyrcraft's effects do.
void SetUpBattle(Game& g, BattleState& b);

// Rows 4 to 23 of the board as they stand at the start.
void DrawBoard(Game& g, const BattleState& b);

// Row 4: "Winds - ...  Weather - ...".
void ShowWindsAndWeather(Game& g, const BattleState& b);
// Rows 20..23 from column 25: the three maneuver names.
void ShowManeuvers(Game& g, const BattleState& b);
// Row 18 from column 25: the density of the fall.
void ShowFall(Game& g, const BattleState& b);
// The counts of the four level lines, rows 21 (ground) up to 18 (level 3).
void ShowThreadCounts(Game& g, const BattleState& b);
// Wing w's name and averages at row w + 6 from column 3. The caller prints
// the out-of-action mark and the line end. Keeps CurrentCharacter.
void RedrawWingLine(Game& g, const BattleState& b, int w);
// The C column after a wing line: " *" for a wing with no one left, else the
// count as a number; nothing (or, with `blankWhenNone`, two blanks) for 0.
void PrintOutOfAction(Game& g, int count, bool blankWhenNone);

}  // namespace korvanth
