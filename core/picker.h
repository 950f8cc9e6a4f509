// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a character by number or from the paged roster, and the title line
// that names who a character is.
#pragma once

#include "core/game.h"

namespace korvanth {

constexpr int kPickReturn = 999;  // the player asked to go back
constexpr int kPickNone = -1;     // no choice made: redraw and ask again

// Asks "ENTER CHARACTER NUMBER OR PRESS <RETURN>" in the message area; an
// empty answer or a number out of range shows the paged roster. Leaves in
// CurrentCharacter an index 0..165 (maybe vacant), 999 or -1. When the clock
// raises an event while it waits it returns at once, reading nothing, with
// CurrentCharacter as the clock left it: callers test EventCode first.
void PickCharacter(Game& g);

// Prints the name and title of CurrentCharacter from the cursor on, one to
// three lines, each ended. Leaves the dragon digits unpacked for 0..119 and the
// attribute digits for 130..134.
void PrintCharacterTitle(Game& g);

// The short role word the roster shows beside a filled slot.
std::string RosterWord(const GameState& s, int index);

// The rank words of the weyrcraft (Digit5 1..5); empty for any other value.
std::string CraftRankWord(int rank);

}  // namespace korvanth
