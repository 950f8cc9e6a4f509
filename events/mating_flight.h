// SPDX-License-Identifier: GPL-3.0-or-later
// The Senior Weyrwoman's queen rises to mate: the flight recalls every wing,
// sums the weyr's standing into a score, and the score sets the odds that the
// player's bronze catches her. If another bronze does, the game is over.
#pragma once

#include "core/game.h"

namespace korvanth {

constexpr int kBestFlightScore = 138;
// From this score on the player's bronze always wins.
constexpr int kCertainFlightScore = 130;

// The player's standing over 120..165, empty slots counting as all zeros:
// regard - 2 for everyone but the weyrcraft 130..134, who count by morale
// (the whole part of morale / 1.8, less 2). -92..138.
int FlightScore(const GameState& s);

// How many values the keep draw r takes (r = rnd(span)): 2 plus the score
// divided by 46 toward zero. The player keeps the Weyrleadership when r > 0
// or the score is certain; so 3 in 4 from 92, 2 in 3 from 46, 1 in 2 from
// -45, never from -46 down.
int FlightDrawSpan(int score);
bool KeepsWeyrleadership(int score, int draw);

// EventCode 5: the whole flight with its sounds and its climbing queen and
// bronzes. Every WingDelegate is cleared, whatever the outcome; the next
// flight is set 500..3500 units ahead. Leaves CurrentCharacter 0 when the
// player keeps the Weyrleadership; when he loses it, waits for a key at row
// 24 and leaves CurrentCharacter at kEndOfGame, which ends the game.
void MatingFlight(Game& g);

}  // namespace korvanth
