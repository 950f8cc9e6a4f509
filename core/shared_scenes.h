// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces of scenes that the weyr's events and the Threadfall battle both use.
// They live in core so that the battle needs nothing beyond core.
#pragma once

#include <cstdint>

#include "core/game.h"

namespace korvanth {

// Clears screen rows 24 and 25 and leaves the cursor at row 24, column 1 with
// the window whole again.
void ClearBottomRows(Game& g);

// The short falling call of a queen or a wing in the air: music to
// foreground, then eleven one-tick tones from 120 Hz down to 100 Hz and an
// inaudible two-tick rest. Waits for the tones before it as foreground
// sound does.
void FlightCall(Game& g);

// Removes CurrentCharacter, the dead rider, from the weyr. Mode 0 announces
// his death, mode 1 his dragon's, mode 999 nothing and without the weyr-wide
// loss of morale (the battle prints its own words). The name goes; the duty
// code becomes 0 and the Weyrlingmaster and Weyrsecond counts follow it; the
// dragon's name and code stay. A dead weyrwoman's slot is closed up toward
// 120, the empty slot ending at 122. Every other death costs each rider and
// weyrling rnd(5) of morale, a weyrwoman's rnd(10). A 150 Hz tone sounds in
// the background and stops after a 3-second wait that a key cuts short.
// Leaves CurrentCharacter at 120 after the morale loss, else at the dead
// rider's slot; the working digits are changed.
void RiderDeath(Game& g, std::int16_t& mode);

// The mode of a death the battle tells in its own words.
constexpr int kDeathUnmourned = 999;

// The rule of RiderDeath without its screen and sound: the removal of
// CurrentCharacter and, unless `mode` is kDeathUnmourned, the weyr-wide loss
// of morale, with the same draws and what it leaves in the register.
void RemoveDeadRider(GameState& s, Random& rng, int mode);

// The sound of a death: the 150 Hz tone in the background, stopped after a
// 3-second wait that a key cuts short.
void DeathKnell(Game& g);

}  // namespace korvanth
