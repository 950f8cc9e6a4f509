// SPDX-License-Identifier: GPL-3.0-or-later
// The dragonwing status board (command 2).
#pragma once

#include "core/game.h"
#include "core/wing_averages.h"

namespace korvanth {

// Command 2.
void DragonwingStatus(Game& g);

}  // namespace korvanth
