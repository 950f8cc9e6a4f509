// SPDX-License-Identifier: GPL-3.0-or-later
// The end of an attack: the report, what the holds, the weyrs, the
// weyrwomen and the Craftmasters now think of the Weyrleader, the weyr's
// morale, and the next Threadfall.
#pragma once

#include "battle/battle_state.h"
#include "core/game.h"

namespace korvanth {

// Rows 17..25 cleared, then "END OF THREADFALL" at row 18 and the Thread that
// reached the ground and the dead on rows 20 and 21.
void ThreadfallReport(Game& g, const BattleState& b);

// Regard and morale after a fall that grounded `grounded` clumps and cost
// `casualties` lives. The attacked holder is pleased by two clumps or fewer;
// the others judge by their own view of Threadfall; the weyr's riders,
// weyrlings and weyrcraft gain or lose heart. Leaves CurrentCharacter at 135
// with the digits of 134.
void ThreadfallAftermath(Game& g, int attackedHold, int grounded, int casualties);

// The next Threadfall 100..1636 units on, then the 4 units the attack took.
void ThreadfallTime(Game& g);

}  // namespace korvanth
