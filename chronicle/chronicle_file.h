// SPDX-License-Identifier: GPL-3.0-or-later
// The chronicle on disk, vael_<letter>.chr beside its save: a text file of
// lines, each a keyword and its fields parted by one blank (LF line ends).
//
//   KORVANTH CHRONICLE 1                    the first line, always
//   standing TIME WEYRS CRAFTS HOLDERS RIDERS DRAGONS MORALE
//   fall TIME FELL DESTROYED
//   flight TIME SCORE
//   entry TIME KIND NUMBER                  an entry begins: its game time, and
//                                           what it tells of: "event" and its
//                                           code, "command" and its number, or
//                                           "note 0"
//   date TEXT                               the date line's words
//   summary TEXT
//   screen WIDTH                            then 25 lines, one a row:
//   row RUNS|TEXT                           the colours, then the characters;
//                                           no RUNS: the colours of the row
//                                           above (never on the first row)
//   next CHANGE CHANGE ...                  a screen that is the one before
//                                           but for these cells, each change
//                                           ROW COLUMN RUNS|TEXT| (cells from
//                                           COLUMN of ROW), parted by blanks
//   end                                     the file is whole
//
// RUNS are colours from the first cell on, as runs FBxN parted by commas:
// foreground F (hexadecimal 0..f), background B (0..7), N cells. In a change
// they may be =N instead, N cells that keep the colours they had,
// or nothing (no blank before the bar either): as many cells as TEXT holds,
// keeping their colours. TEXT
// is the characters: printable ASCII as itself but the backslash, which is
// \\, and the bar, and any other character of the screen, as \xHH; where it
// ends before the cells do, the rest are blanks. Times and averages are decimals. A file without its
// "end" line was not written to its end and is damaged, as is any line that
// is not one of these.
#pragma once

#include <string>

#include "chronicle/chronicle.h"
#include "core/game.h"

namespace korvanth {

// The chronicle beside the save of `letter` (a and A name the same one).
std::string ChroniclePath(const Paths& paths, const std::string& letter);

std::string ChronicleText(const ChronicleData& data);
// Reads a chronicle's text into `out`; returns what is wrong, or empty.
std::string ParseChronicle(const std::string& text, ChronicleData& out);

// Writes the chronicle as a save is written: to a file beside it, flushed and
// renamed over the old one, so a failed write leaves the last one whole.
// Returns what went wrong, or empty.
std::string WriteChronicle(const std::string& path, const ChronicleData& data);

struct ChronicleRead {
    ChronicleData data;   // empty when it could not be read
    std::string problem;  // why not, for the note: empty when it was read
};
ChronicleRead ReadChronicle(const std::string& path);

}  // namespace korvanth
