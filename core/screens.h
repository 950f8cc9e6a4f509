// Screens shared by almost every part of the game.
#pragma once

#include "core/game.h"

namespace korvanth {

// Throws away keys typed ahead, white on green, clears the screen and puts
// the weyr's name on row 1.
void WeyrHeader(Game& g);

// Clears rows 22..25 (the message area) and leaves the window whole; the
// caller places the cursor.
void ClearMessageArea(Game& g);

// "PRESS ANY KEY TO CONTINUE:" at row 23 with the clock running: returns after
// a key, or at once when the clock raised an event (the key is then not read).
void PressAnyKeyPrompt(Game& g);

// An error message in capitals with two beeps, then a wait of 2 seconds that a
// key cuts short (the key stays for the next read).
void Refuse(Game& g, std::string_view message);

}  // namespace korvanth
