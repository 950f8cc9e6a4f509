// SPDX-License-Identifier: GPL-3.0-or-later
// The fall itself: the battle clock that steps it while the player is not
// typing, the engagements of wings against Thread, and the rare strike on
// the Queens' Wing. The rules are plain functions of the game, the battle
// and the generator, so a test can run them one at a time.
#pragma once

#include "battle/battle_state.h"
#include "core/game.h"

namespace korvanth {

// A rider's worth in the air from the working digits of his last unpack and
// his wing's leadership: (3 exp + leadership + 2 fat + 2 dragon health +
// morale + health) / 10, the remainder dropped.
int RiderBase(const GameState& s, int leadership);

// The engagement score of a rider of `base` from wing `wing` meeting Thread at
// `level`, with `selectionPenalty` for the draws that missed and his dragon's
// colour (green dragons flame better). Reads readiness, the weyrminer's
// effect, winds, maneuver attribute 3, the wing's firestone and the fall.
int EngagementScore(const BattleState& b, int wing, int level, int base, int selectionPenalty, int dragonColour);

// The roll against a score s: the clump burns with chance (s - 1) / s, never
// for s of 1 or less.
bool ClumpDestroyed(Random& rng, int score);

// Whether the rider is hurt: certain when his guard (0.7 exp + 0.3 dragon
// health - weather + attribute 2 - 0..density) is 0..1, 1 in the guard above
// that, next to never below 0.
bool Injured(Random& rng, const BattleState& b, int experience, int dragonHealth);

// Whether rider `index` dies of his wounds. The player never does.
bool DiesOfWounds(Random& rng, int index, int health, int dragonHealth);

// One engagement: a level, a wing and a rider are drawn and meet a clump.
// False when there was no Thread at the level drawn, so nothing happened.
// When no wing has anyone left to fly, the clump falls a level unopposed.
bool Engagement(Game& g, BattleState& b);

// Thread strikes one of the weyrwomen; she may die of it. Needs a name in at
// least one of the slots 120..122.
void QueensWingStrike(Game& g, BattleState& b);

// One step of the fall without its pace: a look at the keyboard (setting the
// signal, never taking the key), changes of weather, Thread falling to level
// 3, the strike and the engagement, and the end of the fall. True when the
// step waited on the screen (an engagement or a strike).
bool BattleStep(Game& g, BattleState& b);

// Steps the fall at its own pace (1000 steps a second at speed 1) until a key
// waits or no Thread is left in the air. The key stays in the buffer; the
// cursor is put back where it was.
BattleSignal BattleClock(Game& g, BattleState& b);

}  // namespace korvanth
