// SPDX-License-Identifier: GPL-3.0-or-later
// Orders 11 and 12 of the orders screen: riders as compact one-line rows, so
// the player can see whom to give a duty.
#pragma once

#include "core/game.h"
#include "core/screens.h"

namespace korvanth {

// Order 11: the rows of one wing, chosen by its Wingleader's index (0, 10 ..
// 90), or of the weyrlings (100). The listing stays on screen for the next
// "ORDERS: ". A refusal sends the orders screen to a redraw; 999 or an event
// ends the command.
NextStep WingProfile(Game& g);

// Order 12: every rider 0..99 whose morale, fatigue, experience, health,
// dragon health or duty meets the condition built from three menus. A key
// pressed during the listing cuts the rows short. Rebuilds
// WeyrlingmasterCount and WeyrsecondCount from the duty codes of all occupied
// rider slots. Bad menu numbers and refusals redraw the orders screen; an
// event ends the command.
NextStep DetailByAttribute(Game& g);

// One listing row for CurrentCharacter, whose attributes and dragon are
// already unpacked: mark, index, name, the numbers and the status column.
void PrintListingRow(Game& g);

}  // namespace korvanth
