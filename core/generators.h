// SPDX-License-Identifier: GPL-3.0-or-later
// The character generators of a new game, also used when the weyr grows or a
// notable is replaced. Each acts on CurrentCharacter and stores the codes.
#pragma once

#include "core/game.h"

namespace korvanth {

// Turns a listed name into a rider's name: the second letter (the third after
// an "h") becomes an apostrophe. A name too short for that stays as it is.
std::string ContractName(const std::string& name);

// A dragonrider with a new dragon in slot 1..119. fresh = 1: the caller named
// the dragon and the rider starts untrained (a new weyrling).
void RiderGenerator(Game& g, int fresh);
// A gold rider in 120..129. named = 1: the caller has set the person's name.
void GoldRiderGenerator(Game& g, int named);
// A weyrcraftsman in 130..134 with the rank the caller put in Digit5.
void WeyrcraftGenerator(Game& g);
// A Craftmaster or holder in 135..165.
void HolderGenerator(Game& g);

}  // namespace korvanth
