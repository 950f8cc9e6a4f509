// Screens shared by almost every part of the game.
#pragma once

#include <initializer_list>
#include <string_view>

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

// Prints a refusal from the cursor on, each text a line, the last with two
// beeps, then waits with the any-key prompt. The cursor is put back below the
// message, so a further refusal does not land in the message area that the
// next prompt clears. False when the clock raised an event meanwhile.
bool RefuseAndWait(Game& g, std::initializer_list<std::string_view> lines);

}  // namespace korvanth
