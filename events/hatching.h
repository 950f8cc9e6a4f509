// SPDX-License-Identifier: GPL-3.0-or-later
// The hatching of a clutch: eggs choose among the candidates that the riders
// on Search brought, and a Queen egg, when one was laid, brings a junior
// weyrwoman from one of the Holds. Nothing is asked of the player.
#pragma once

#include <string>

#include "core/game.h"

namespace korvanth {

// Free weyrling slots (100..119 without a name): the most eggs a clutch holds.
int FreeWeyrlingSlots(const GameState& s);

// Riders 0..99 on Search, a rider whose brown dragon is active counting
// twice: the most candidates a hatching can see.
int SearchCandidates(const GameState& s);

// The lines of the hatching screen for a count, in their singular or plural
// form: " 3 molted eggs begin to rock", " 1 candidate presented for
// Impression", "The egg breaks open".
std::string EggLine(int eggs);
std::string CandidateLine(int candidates);
std::string EggsBreakLine(int eggs);

// EventCode 2. Hatches the clutch on a full screen with its hum: each egg
// Impresses a candidate (who becomes a weyrling in the first free slot) or
// dies, until eggs or candidates run out; an egg that Impresses when no
// weyrling slot is free dies instead, so no slot is ever overwritten. A Queen
// egg (ClutchState 2) then brings a girl from one of seven Holds into the
// first free weyrwoman slot, and her holder's regard rises by 0..2 (an
// undependable one may lose 1 again), held within 1..5. Ends with the next
// HatchTime and no clutch laid. Leaves CurrentCharacter changed.
void Hatching(Game& g);

}  // namespace korvanth
