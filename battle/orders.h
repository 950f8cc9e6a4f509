// SPDX-License-Identifier: GPL-3.0-or-later
// The player's orders during an attack, chosen at "COMMAND: ": 1 send a wing
// to a level, 2 a weyrling's firestone run, 3 the wing maneuver, 4 a rider's
// or dragon's status, 5 a rider's profile. Each question lets the fall run
// (BattleClock) until the player starts to type; a refused answer drops the
// order whole after a message on rows 24 and 25.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "battle/battle_state.h"
#include "core/game.h"

namespace korvanth {

enum class OrderResult { Done, FallEnded };

// Prints `question` at the cursor, runs the fall until a key waits, and reads
// the answer there. Empty when the fall ended first.
std::optional<std::string> AskText(Game& g, BattleState& b, std::string_view question);
// The same, as the answer's number rounded to a whole one (0 for no number).
std::optional<double> Ask(Game& g, BattleState& b, std::string_view question);

// Reads a line on row 24 with the scrolling held to rows 24 and 25, so a long
// answer or a "Redo from start" cannot push the board up.
std::string ReadOrderLine(Game& g, std::string_view question);

// The message of a refused order (each text a line, the last without a line
// end when there are two) with two beeps, then 3 seconds that a key cuts short.
void RefuseOrder(Game& g, std::string_view line);
void RefuseOrder(Game& g, std::string_view first, std::string_view second);

OrderResult DelegateWingOrder(Game& g, BattleState& b);
OrderResult FirestoneRunOrder(Game& g, BattleState& b);
OrderResult ManeuverOrder(Game& g, BattleState& b);
OrderResult StatusChangeOrder(Game& g, BattleState& b);
OrderResult ProfileOrder(Game& g, BattleState& b);

// What a firestone run came to.
struct FirestoneRunOutcome {
    std::string runnerName;  // as he set out (a death empties it)
    bool accident = false, died = false;
    bool incomplete = false;  // he died and the run was lost: the wing still asks
    bool supplied = false;    // the wing has firestone after the run
};

// The rule of the run once runner and wing are known: the wing's new supply,
// the runner's accident (a weyrling of little training nearly always has
// one), his death, his training from it.
FirestoneRunOutcome RunFirestone(GameState& s, Random& rng, BattleState& b, int runner, int wing);
// Its scene: the flight call of an accident, a death and a lost run, and the
// wing's request mark cleared when it has firestone.
void ShowFirestoneRun(Game& g, int wing, const FirestoneRunOutcome& o);
// Both, for the runner CurrentCharacter names.
void FirestoneRun(Game& g, BattleState& b, int wing);

}  // namespace korvanth
