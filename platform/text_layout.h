// SPDX-License-Identifier: GPL-3.0-or-later
// Laying out the terminal's own texts (not the game's screen) in a window of
// any size: widths in columns and wrapping at blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvanth {

// Columns a UTF-8 string takes, counting every code point as one.
int TextWidth(std::string_view s);

// Splits `text` at blanks into lines of at most `columns` code points; a word
// longer than a line is cut.
std::vector<std::string> WrapText(std::string_view text, int columns);

// Packs phrases into lines of at most `columns`, breaking only between two
// phrases; a phrase longer than a line is wrapped at its own blanks.
std::vector<std::string> WrapPhrases(const std::vector<std::string>& phrases, int columns);

// The notice shown while the terminal (`cols` x `rows`) is smaller than the
// game needs (`needCols` x `needRows`): the fullest wording that fits, in
// plain ASCII, which every terminal can show.
std::vector<std::string> TooSmallNotice(int needCols, int needRows, int cols, int rows);

// What the notice adds, where there is room, on how to enlarge the terminal;
// at the farewell (`farewell`), also that Esc leaves without it.
std::vector<std::string> EnlargeHint(int cols, bool farewell);

}  // namespace korvanth
