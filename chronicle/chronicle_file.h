// SPDX-License-Identifier: GPL-3.0-or-later
// The chronicle on disk, vael_<letter>.chr beside its save: a text file of
// lines, each a keyword and its fields parted by one blank (LF line ends).
//
//   KORVANTH CHRONICLE 1                    the first line, always
//   standing TIME WEYRS CRAFTS HOLDERS RIDERS DRAGONS MORALE
//   fall TIME FELL DESTROYED
//   flight TIME SCORE
//   entry TIME                              an entry begins; game time
//   date TEXT                               the date line's words
//   summary TEXT
//   screen WIDTH                            then 25 lines, one a row:
//   row RUNS|TEXT                           the colours, then the characters
//   =                                       the same row as the screen before
//   end                                     the file is whole
//
// RUNS are the row's colours from its first column, as runs FBxN parted by
// commas: foreground F (hexadecimal 0..f), background B (0..7), N cells.
// TEXT is the row's characters with its trailing blanks left off: printable
// ASCII as itself but the backslash, which is \\, and any other character
// of the screen as \xHH. Times and averages are decimals. A file without its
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
