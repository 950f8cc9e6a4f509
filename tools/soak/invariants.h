// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold of the game state whenever the game waits for the player,
// whatever was typed before: the rules keep these, and a save and a later
// screen rely on them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/state.h"

namespace korvanth::soak {

// The longest names the lists can give; read from the data files, so a
// longer name in a table can only have been made by the game.
struct NameLimits {
    std::size_t person = 0;  // VAELNAME.txt and the traditional names
    std::size_t dragon = 0;  // DRGNNAME.txt
};

// The limits of the shipped lists found in `dataDir`.
NameLimits ReadNameLimits(const std::string& dataDir);

// Every rule the state breaks, one line each; empty when it keeps them all.
std::vector<std::string> CheckState(const GameState& s, const NameLimits& limits);

// Writes the state as a save, reads that back into a fresh state and writes it
// again: the two texts must be the same, or a save and load would change the
// game. Empty when they are; else what went wrong.
std::string CheckSaveRoundTrip(const GameState& s);

}  // namespace korvanth::soak
