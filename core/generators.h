// SPDX-License-Identifier: GPL-3.0-or-later
// The character generators of a new game, also used when the weyr grows or a
// notable is replaced. Each acts on the slot CurrentCharacter names and stores
// the codes; the working digits are left alone.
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
// A weyrcraftsman in 130..134 of craft rank `rank`.
void WeyrcraftGenerator(Game& g, int rank);
// A Craftmaster or holder in 135..165.
void HolderGenerator(Game& g);

}  // namespace korvanth
