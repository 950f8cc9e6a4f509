// SPDX-License-Identifier: GPL-3.0-or-later
// The dragonrider conclave: the eight weyrs' leaders meet at one weyr, talk a
// little, and agree on ways to better the riders' morale, fatigue or
// experience. It meets in turn at each weyr on schedule, when another weyr
// calls it, or when the player calls it (command 8) at a price in regard.
#pragma once

#include <cstdint>

#include "core/game.h"

namespace korvanth {

// The average regard of the seven other Weyrleaders (123..129) for the
// player, the remainder dropped.
int AverageRegard(const GameState& s);

// What the conclave's agenda does: every slot 0..99 gains rnd(average regard)
// in morale (topic 1), fatigue (2) or experience (3), clamped to 9. With an
// average of 1 or less nobody gains. The register is left alone.
void ConclaveGains(Game& g, int topic);

// The price of calling a conclave: each weyrwoman, other Weyrleader,
// Craftmaster and holder (120..165 but the weyrcraft) loses a point of regard
// with chance 1 in 3, never below 1. An empty weyrwoman's slot ends at regard
// 1 like any other.
void SummonsPenalty(Game& g);

// Prints the remark that follows the host's greeting: remark 0 continues the
// greeting's row, 1..4 first end it and leave a blank row, then a guest and
// the host (character `host`, 0 for the player) speak. Remark 1 is spoken only
// at another weyr or when a clutch is laid here, remark 2 only during the
// Pass; otherwise only the blank rows stand. The guest is drawn here: any
// leader but the host, the player included, except for remark 4, which asks
// the player about the Senior Weyrwoman's queen and so never has him as guest.
void ConclaveRemark(Game& g, int host, int remark);

// The conclave at weyr |host| (1..7 the other weyrs, 8 the player's): 1..8 is
// the scheduled one, -1..-7 one called by that weyr, -8 one called by the
// player. Draws its host screen, the greeting, a remark and the agenda (set by
// the player at "AGENDA: " for -8 and at random for a scheduled one; 1..3
// only, anything else asked again without a word), then the gains and the
// next ConclaveTime. The clock stands still throughout (ConclaveTime moves
// only at the end), so no event can cut it short.
void DragonriderConclave(Game& g, std::int16_t host);

// EventCode 3: the scheduled conclave at ConclaveHost, which then passes to
// the next weyr (8 back to 1).
void ScheduledConclave(Game& g);

// EventCode 6: a conclave called by one of the seven other weyrs at random.
void CalledConclave(Game& g);

// Command 8: the summons, its price in regard, the conclave at the player's
// weyr, and the continue prompt.
void CallConclave(Game& g);

}  // namespace korvanth
