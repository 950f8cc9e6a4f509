// SPDX-License-Identifier: GPL-3.0-or-later
// A program the game runs while it plays (the title's sound check), for the
// Hosts that own a terminal.
#pragma once

#include <string>
#include <vector>

namespace korvanth {

// Runs `path` with `args` and waits for it, its standard input, output and
// error on /dev/null so nothing of it reaches the screen or the stream of
// lines. False when it could not be started (no fork, or no program there);
// its own exit status is its business.
bool RunProgramQuietly(const std::string& path, const std::vector<std::string>& args);

}  // namespace korvanth
