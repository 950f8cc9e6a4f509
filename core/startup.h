// SPDX-License-Identifier: GPL-3.0-or-later
// From the moment the program starts to the main loop: the opening, the
// title, the name lists, the player's three questions and the new game.
#pragma once

#include "core/game.h"
#include "core/routines.h"

namespace korvanth {

// The line of the maker on the opening screen: its letters stand exactly on
// the cells that the dissolve wipes on row 9.
extern const char* const kMakerLine;

struct StartOptions {
    bool opening = true;  // the intro and the title screen (headless runs skip them)
};

// The program's entry to the game; ends in MainLoop, which never returns.
void StartUp(Game& g, const Routines& routines, StartOptions options = {});

// The opening sequence and the title screen.
void Opening(Game& g);

// Shuffles the first `count` items of list file `base`.txt and returns them;
// a copy goes to `base`.DAT in the save folder when it can be written.
std::vector<std::string> ShuffleNameList(Game& g, const std::string& base, std::size_t count);

// Builds a new game that starts at time T (Turns; -10..50) and prints the
// start line. Expects the name sources to be ready.
void NewGame(Game& g, double turns);

}  // namespace korvanth
