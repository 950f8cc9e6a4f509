// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's own strings, read from the terminfo entry curses loaded.
#pragma once

#include "platform/colours.h"
#include "platform/term_writer.h"

namespace korvanth {

// Call after curses has set up the terminal. `utf8`: glyphs go out as UTF-8
// (the line-drawing set is then never used).
TermStrings LoadTermStrings(bool utf8, ColourDepth depth);

// The byte the terminal's line-drawing set shows for the VT100 character
// `name` ('0' the block, '`' the diamond), or 0 when the set lacks it.
char AcsCharacter(char name);

// Whether the terminal can move its cursor to any cell, which the game needs.
bool CanPlaceCursor();

}  // namespace korvanth
