// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/colours.h"

namespace korvanth {

namespace {

// DOS colour -> ANSI colour. Written out rather than computed so it reads
// against a palette chart.
constexpr int kDosToAnsi[16] = {
    0,   // black
    4,   // blue
    2,   // green
    6,   // cyan
    1,   // red
    5,   // magenta
    3,   // brown (ANSI yellow, dark)
    7,   // light grey
    8,   // dark grey
    12,  // light blue
    10,  // light green
    14,  // light cyan
    9,   // light red
    13,  // light magenta
    11,  // yellow
    15,  // bright white
};

// fg * 8 + bg with the low three bits of fg flipped, which puts grey (7) on
// black (0) at 0 and keeps the bright foregrounds above the 64 base pairs.
int PairFor(int fg, int bg) { return (fg ^ 7) * 8 + bg; }

}  // namespace

ColourDepth ChooseDepth(bool hasColours, int colours, int colourPairs) {
    if (!hasColours) return ColourDepth::Mono;
    if (colours >= 16 && colourPairs > HighestPair(ColourDepth::Sixteen)) return ColourDepth::Sixteen;
    if (colours >= 8 && colourPairs > HighestPair(ColourDepth::Eight)) return ColourDepth::Eight;
    return ColourDepth::Mono;
}

int DosToAnsi(int dos) { return kDosToAnsi[dos & 15]; }

TermColour ResolveColour(int dosFg, int dosBg, ColourDepth depth) {
    TermColour t;
    const int fg = DosToAnsi(dosFg);
    const int bg = DosToAnsi(dosBg & 7);
    switch (depth) {
        case ColourDepth::Sixteen:
            t.fg = fg;
            t.bg = bg;
            t.pair = PairFor(fg, bg);
            break;
        case ColourDepth::Eight:
            t.fg = fg & 7;
            t.bg = bg;
            t.bold = fg >= 8;
            t.pair = PairFor(t.fg, t.bg);
            break;
        case ColourDepth::Mono:
            t.bold = dosFg >= 8;
            t.reverse = (dosBg & 7) != 0;
            break;
    }
    return t;
}

int HighestPair(ColourDepth depth) {
    switch (depth) {
        case ColourDepth::Sixteen: return 16 * 8 - 1;
        case ColourDepth::Eight: return 8 * 8 - 1;
        case ColourDepth::Mono: return 0;
    }
    return 0;
}

int AnsiForegroundSgr(int dos) {
    const int ansi = DosToAnsi(dos);
    return ansi < 8 ? 30 + ansi : 90 + (ansi - 8);
}

}  // namespace korvanth
