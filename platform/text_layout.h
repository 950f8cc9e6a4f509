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

}  // namespace korvanth
