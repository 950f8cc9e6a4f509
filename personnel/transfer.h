// SPDX-License-Identifier: GPL-3.0-or-later
// Command 3: moving a dragonrider to another place in the wings. A rider's
// wing and rank are nothing but the index of his slot, so a transfer swaps two
// slots, each with its dragon.
#pragma once

#include "core/game.h"

namespace korvanth {

// The rank of a slot by its place in the wing: 0 Wingleader, 1 Wingsecond,
// 2 Wingrider (every place from 2 on).
int RankNumber(int slot);

// The changes a move from slot `from` to slot `to` makes in the person now in
// `from` (a vacant slot is worked on too): a wing rider changing rank trades
// morale against experience, and loses 0..3 experience on changing wing; a
// weyrling gains 1..5 morale and gets experience and fatigue as a new rider.
// Draws fresh random numbers in that order, clamps, and stores the code back
// into `from`. The register is left alone.
void AdjustForTransfer(Game& g, int from, int to);

// Command 3. One transfer per use; returns after it, after 999 at either
// prompt, or as soon as the clock raises an event (nothing then changes).
void TransferDragonrider(Game& g);

}  // namespace korvanth
