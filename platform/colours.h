// SPDX-License-Identifier: GPL-3.0-or-later
// How DOS text colours reach a curses terminal. Pure functions, so the one
// table they rest on can be checked without a terminal.
#pragma once

namespace korvanth {

// What the terminal can show, best first.
enum class ColourDepth {
    Sixteen,  // colours 0..15, a pair for every foreground over every background
    Eight,    // colours 0..7; a bright foreground is its base colour in bold
    Mono,     // no colour at all: a coloured background shows as reverse video
};

// Sixteen needs 128 colour pairs, Eight 64, counting pair 0 (see ResolveColour).
ColourDepth ChooseDepth(bool hasColours, int colours, int colourPairs);

// The ANSI (and curses) number of a DOS colour 0..15. The two orders differ by
// bits 0 and 2: DOS 1 is blue where ANSI 1 is red.
int DosToAnsi(int dos);

struct TermColour {
    int pair = 0;  // curses colour pair; always 0 in Mono
    int fg = 7;    // the terminal colours that pair stands for
    int bg = 0;
    bool bold = false;     // Eight: a bright foreground
    bool reverse = false;  // Mono: a background other than black
    bool operator==(const TermColour&) const = default;
};

// The pair and attributes that show DOS foreground `dosFg` (0..15) over DOS
// background `dosBg` (0..7). Light grey on black, DOS's own default, is pair
// 0: an 8-colour terminal has exactly 64 pairs with pair 0 among them, and all
// 64 combinations are needed (bold grey on grey is bright white on grey). The
// host must make pair 0 grey on black with assume_default_colors.
TermColour ResolveColour(int dosFg, int dosBg, ColourDepth depth);

// The highest pair number ResolveColour hands out at a depth.
int HighestPair(ColourDepth depth);

// The SGR parameter (30..37, 90..97) that selects a DOS foreground colour.
int AnsiForegroundSgr(int dos);

}  // namespace korvanth
