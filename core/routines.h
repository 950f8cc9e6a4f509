// SPDX-License-Identifier: GPL-3.0-or-later
// How the main loop reaches the commands and event handlers of the other
// game folders without depending on them: the program fills this table once
// (app/routines_table.cpp), with every command and every event's scene. An
// empty entry plays nothing: a command redraws the menu, an event's timer
// stays where it was (only a test's table has one).
#pragma once

#include <array>

#include "core/event_codes.h"
#include "core/game.h"

namespace korvanth {

using Routine = void (*)(Game&);

struct Routines {
    // Commands 1..8 of the menu (index = command number; 0 unused).
    std::array<Routine, 9> commands{};
    // Event scenes by EventCode (index = code). The main loop clears the
    // screen and EventCode before a scene, except that the two opinions find
    // their own code, and a notable death finds whose death it is (0, 1 or 2)
    // and EventCode is cleared after these three. The deaths of a rider and of
    // a dragon find the weyr's header and two blank lines already shown. The
    // clutch and the turn of the Pass are the loop's own scenes.
    std::array<Routine, kEventCodeCount> events{};
};

}  // namespace korvanth
