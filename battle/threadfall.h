// SPDX-License-Identifier: GPL-3.0-or-later
// Threadfall: the one event the player fights in real time. Entered from the
// main loop for its event; owns the whole screen until the report is shown.
#pragma once

#include "battle/battle_state.h"
#include "core/game.h"

namespace korvanth {

// The whole attack: opening, board, the fall and the orders, the report and
// what follows from it. Game time stands still meanwhile and moves 4 units at
// the end. Leaves CurrentCharacter at 135 and the report on the screen.
void ThreadfallBattle(Game& g);

// The opening, the set-up and the board of a new attack.
void OpenThreadfall(Game& g, BattleState& b);

// "COMMAND: " and the orders, with the fall running while the player thinks,
// until no Thread is left in the air.
void OrderLoop(Game& g, BattleState& b);

// The report and the aftermath of a fall that has ended.
void EndOfThreadfall(Game& g, const BattleState& b);

}  // namespace korvanth
