// SPDX-License-Identifier: GPL-3.0-or-later
// The program's exit statuses, in one place: main() returns them, RunGame
// gives them for the ways a game can end, and the tests and the soak expect
// them.
#pragma once

namespace korvanth {

constexpr int kExitOk = 0;           // the game ended (the farewell, a script run out, Esc in a replay)
constexpr int kExitFailure = 1;      // a data file, the save folder, the terminal or a file it must write failed
constexpr int kExitUsage = 2;        // a wrong command line, or a script or recording that cannot be read
constexpr int kExitOutOfStep = 3;    // a replay that is no longer the recorded game
constexpr int kExitUnexpected = 70;  // an error nothing foresaw (EX_SOFTWARE)
// A signal ends the game with 128 plus its number, as a shell reports it.
constexpr int kExitSignalBase = 128;

}  // namespace korvanth
