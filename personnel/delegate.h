// SPDX-License-Identifier: GPL-3.0-or-later
// Command 5: sending a wing out of the weyr to negotiate or to assist, and
// calling one home early. The command only records the mission; its outcome
// comes when the clock finds it due.
#pragma once

#include "core/game.h"

namespace korvanth {

// Records wing `wing` (0..9) as sent to character `target`, due 50..250 game
// units from now (a whole number, rounded ties to even). One random draw.
void RecordDelegation(Game& g, int wing, int target);

// Command 5. Returns after one delegation or recall (with an any-key pause),
// on "3 - Cancel", on 999 at a character prompt, or as soon as the clock
// raises an event; a refused order records nothing and shows the menu again.
void DelegateWings(Game& g);

}  // namespace korvanth
