// SPDX-License-Identifier: GPL-3.0-or-later
// Command 6: the Weyrleader asks a craft's Craftmaster to replace its
// weyrcraftsman with one a rank higher. The Craftmaster's answer favours a
// weyrcraftsman in good heart and a Craftmaster who thinks well of the weyr;
// every request costs some of both.
#pragma once

#include "core/game.h"

namespace korvanth {

// The Craftmaster's answer to a request for weyrcraftsman `craftsman`
// (130..134): granted when rnd(morale / 2) + rnd(regard) is 2 or more, the
// weyrcraftsman's morale and the Craftmaster's regard as they stand. The
// Craftmaster's regard then drops by 0..2, not below 1. Leaves
// CurrentCharacter on the Craftmaster.
bool CraftmasterAnswer(Game& g, int craftsman);

// Command 6. Picks the weyrcraftsman to replace (refusing anyone outside the
// weyrcraft and a Master, and asking again), shows the request and the
// answer. Granted, he is replaced by a newcomer of the next rank; denied, he
// stays with 0..3 less morale. Returns after one answer, at 999, or at once
// when the clock raises an event.
void RequestCrafthall(Game& g);

}  // namespace korvanth
