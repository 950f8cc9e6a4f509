// SPDX-License-Identifier: GPL-3.0-or-later
// The small events of weyr life: deaths among the riders and the notables, a
// crafthall calling its man home, plague, a weyrwoman's visit and a mating
// flight at another weyr. Each begins with the weyr header and two empty
// lines, but for the deaths of EventCodes 17 and 18, whose header the main
// loop draws.
#pragma once

#include "core/game.h"

namespace korvanth {

// EventCode 8, with the case in EventCode (the main loop's draw): 0 a
// Craftmaster or holder dies and a successor takes his slot, and a Lord
// Holder's death calls a conclave; 1 a weyrwoman dies, never the last one;
// 2 a rider or weyrling 1..119 dies. A case whose victim's slot is empty
// shows only the header. The player never dies here.
void NotableDeath(Game& g);

// EventCode 9: a Craftmaster recalls the weyrcraftsman of his craft, and a
// new one of a random rank takes the slot.
void CraftRecall(Game& g);

// EventCode 10: each of 0..122 who is there loses rnd(10) health with chance
// 1 in 4.
void Plague(Game& g);

// EventCode 11: one of the weyrwomen visits another weyr (not Southern), a
// crafthall or a hold, and its head's regard moves as after a meeting whose
// outcome is her own regard for the player. With no weyrwoman left the visit
// is skipped: nothing is drawn or changed.
void WeyrwomanVisit(Game& g);

// EventCode 13: a queen rises at one of the other weyrs, and that weyr has a
// new Weyrleader with a new dragon and a random regard for the player.
void FlightElsewhere(Game& g);

// EventCodes 17 and 18: the rider (or the dragon) of CurrentCharacter, chosen
// by the periodic update, dies, with RiderDeath's announcement and losses.
void RiderDies(Game& g);
void DragonDies(Game& g);

}  // namespace korvanth
