// SPDX-License-Identifier: GPL-3.0-or-later
// The one way out of the game: a ballad on an 80-column screen.
#pragma once

#include <string>
#include <vector>

#include "core/game.h"

namespace korvanth {

// The lines of ballad `b` of a ballad file's lines: empty when the ballad is
// missing, has no header after it, or is longer than 23 lines.
std::vector<std::string> BalladLines(const std::vector<std::string>& file, int b);

// Shows a random ballad and returns; the program then ends. Nothing is saved.
void Farewell(Game& g);

}  // namespace korvanth
