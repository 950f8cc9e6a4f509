// SPDX-License-Identifier: GPL-3.0-or-later
// The moves of the event timers. Each event's scene sets its own timer anew at
// its end through these, so a scene and a test's stand-in for it (or two
// scenes of one timer) cannot move it differently. Each is one random draw
// (AdvanceConclaveHost none).
#pragma once

#include "core/game.h"

namespace korvanth {

// The next clutch's hatching a whole 500..2499 units from now, and no clutch
// laid.
void NextHatchTime(Game& g);

// The conclave passes to the next of the eight weyrs' hosts, 8 back to 1.
void AdvanceConclaveHost(Game& g);

// The next dragonrider conclave at least 500 and under 2500 units from now.
void NextConclaveTime(Game& g);

// The next conclave of the Lord Holders at least 500 and under 2500 units from now.
void NextLordHolderConclaveTime(Game& g);

// The next mating flight at least 500 and under 3500 units from now.
void NextFlightTime(Game& g);

// The next Threadfall at least 100 and under 1636 units from now. ThreadTime
// only: the time Threadfall itself takes is the caller's.
void NextThreadTime(Game& g);

}  // namespace korvanth
