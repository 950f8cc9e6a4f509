// SPDX-License-Identifier: GPL-3.0-or-later
// The spine of the game: the command menu while the clock runs, and the
// dispatch of whatever event the clock or a command brought about.
#pragma once

#include "core/game.h"
#include "core/routines.h"

namespace korvanth {

// Reads the place names, waits for the first key, then cycles for ever. The
// game ends only by FarewellRequest (Esc, or a lost Weyrleadership).
[[noreturn]] void MainLoop(Game& g, const Routines& routines);

// The start of the loop: place names, "PRESS ANY KEY TO BEGIN:", one key.
void MainLoopStart(Game& g);

// One cycle of the loop (exposed for tests).
void MainLoopCycle(Game& g, const Routines& routines);

// Runs the event in EventCode as the dispatch table says.
void DispatchEvent(Game& g, const Routines& routines);

// The clutch, which the loop shows itself.
void LayClutch(Game& g);

}  // namespace korvanth
