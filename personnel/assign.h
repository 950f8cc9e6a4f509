// SPDX-License-Identifier: GPL-3.0-or-later
// Command 4: the orders screen for individual riders. It sets a rider's duty
// or grounds his dragon, and opens the wing profile and the rider listings
// that help the player choose.
#pragma once

#include "core/game.h"

namespace korvanth {

// Command 4. Stays open for any number of orders; returns on "13 - RETURN",
// on 999 at a character prompt, or as soon as the clock raises an event.
// Keeps WeyrlingmasterCount and WeyrsecondCount in step with the duty codes
// it stores. Leaves CurrentCharacter and the working digits changed (the
// picker and the listings work in the register).
void AssignDragonrider(Game& g);

}  // namespace korvanth
