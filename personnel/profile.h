// SPDX-License-Identifier: GPL-3.0-or-later
// Command 1: the character profile, one person at a time, until the player
// asks to return or an event comes due.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"

namespace korvanth {

// Command 1. Asks for characters with PickCharacter and shows each one's
// profile; returns on 999 or as soon as the clock raises an event while the
// prompt waits. Changes nothing but what the clock changes while it waits,
// CurrentCharacter and the working digits.
void CharacterProfile(Game& g);

// The word the profile prints after "Status: " for a rider's duty code;
// empty for a code it never names (8, or anything out of the table).
std::string DutyWord(int code);

// The weyr a holder 140..165 is bound to, without " Weyr"; empty outside them.
std::string BoundWeyr(int index);

// The character sketch of a Craftmaster or holder (135..165) with name `name`
// and digits d1..d5 (view of Threadfall, view of dragons, temper, character,
// regard). A digit outside its listed values adds nothing.
std::string CharacterSketch(int index, std::string_view name, int d1, int d2, int d3, int d4, int d5);

// Breaks a sketch into the lines the profile prints: the first holds at most
// 39 characters, each later one at most 38 once its leading blanks are gone;
// lines end at a blank, which stays at the end of its line. A run of more than
// 38 characters without a blank is cut where the line is full.
std::vector<std::string> WrapSketch(std::string_view sketch);

}  // namespace korvanth
