// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold of the screen whenever the game waits for the player: the
// shape of the DOS screen, the characters it can show, the date line while
// the clock runs, the menu while it shows and the battle board's fixed rows
// while a fall is fought. Written from the rules, not from the code that
// draws them, so a drawing that goes astray is seen.
#pragma once

#include <string>
#include <vector>

#include "core/console/console.h"
#include "core/state.h"

namespace korvanth::soak {

struct ScreenMoment {
    Console::Waiting waiting = Console::Waiting::Other;
    std::uint64_t ticksAwaited = 0;  // ticks of this run of ticks before the present wait
    bool inFall = false;             // a Threadfall's scene is being played
};

// Every rule the screen breaks, one line each; empty when it keeps them all.
std::vector<std::string> CheckScreen(const Screen& screen, const GameState& s, const ScreenMoment& moment);

// The date line for game time `time` in the Pass's state `passState`, as it
// stands from row 25, column 8.
std::string DateLine(double time, int passState);

}  // namespace korvanth::soak
