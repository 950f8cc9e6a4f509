// SPDX-License-Identifier: GPL-3.0-or-later
// How the main loop reaches the commands and event handlers of the other
// game folders without depending on them: the program fills this table once
// (app/routines_table.cpp), with every command and every event's scene. An
// empty entry plays nothing: a command redraws the menu, an event's timer
// stays where it was (only a test's table has one).
#pragma once

#include <array>
#include <string>

#include "core/event_codes.h"
#include "core/game.h"

namespace korvanth {

using Routine = void (*)(Game&);

// Something that follows the game's story beside it and never changes it
// (the chronicle): the main loop tells it where each event scene and each
// command begins and ends, with the state as it stood, and which save was
// written or read.
class GameWatcher {
public:
    enum class Scene { Event, Command };
    virtual ~GameWatcher() = default;
    // `number` is the EventCode or the command's number; `before` is the state
    // as the scene finds it (an event's code already taken from EventCode).
    virtual void sceneBegins(const GameState& before, Scene scene, int number) = 0;
    virtual void sceneEnds(const GameState& after) = 0;
    // The game was saved as, or loaded from, the save of `letter`.
    virtual void saved(const Game& g, const std::string& letter) = 0;
    virtual void loaded(const Game& g, const std::string& letter) = 0;
};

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
    // Told of the scenes as they come; none by default.
    GameWatcher* watcher = nullptr;
};

}  // namespace korvanth
