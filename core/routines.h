// How the main loop reaches the commands and event handlers of the other
// game folders without depending on them: the program fills this table once.
// An empty entry means that routine is not in the game yet.
#pragma once

#include <array>

#include "core/event_codes.h"
#include "core/game.h"

namespace korvanth {

using Routine = void (*)(Game&);

struct Routines {
    // Commands 1..8 of the menu (index = command number; 0 unused).
    std::array<Routine, 9> commands{};
    // Event handlers by EventCode 2..19 (index = code). The main loop does what
    // comes before each handler (clearing EventCode, a header); the clutch
    // (code 1) is the loop's own.
    std::array<Routine, kEventCodeCount> events{};
};

}  // namespace korvanth
