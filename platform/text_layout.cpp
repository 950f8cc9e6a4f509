// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_layout.h"

#include <algorithm>

namespace korvanth {

// Measures and wraps short texts by code point: bytes of the form 10xxxxxx continue a character
// and are not counted, so a two-byte letter is one column. That measure decides the breaks in
// WrapText, which splits at blanks, and in WrapPhrases, which hands only phrases too wide for a
// line to WrapText. The notice builders send their wordings through WrapPhrases. With zero or
// fewer columns both wrappers return no lines.
int TextWidth(std::string_view s) {
    int n = 0;
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

std::vector<std::string> WrapText(std::string_view text, int columns) {
    std::vector<std::string> lines;
    if (columns <= 0) return lines;
    std::string line;
    int lineWidth = 0;
    auto flush = [&] {
        if (!line.empty()) lines.push_back(line);
        line.clear();
        lineWidth = 0;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        // On the last word find gives npos; without the min, adding 1 to it would wrap to 0 and
        // start the text again.
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        std::string_view word = text.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty()) continue;
        int w = TextWidth(word);
        // The 1 is the joining blank: in 10 columns, 5 + 1 + 5 is 11, so a second five-letter word
        // starts a new line.
        if (lineWidth > 0 && lineWidth + 1 + w > columns) flush();
        while (w > columns) {
            flush();
            std::size_t cut = 0;
            for (int taken = 0; cut < word.size(); ++cut) {
                // Stops at the lead byte after `columns` code points, so a multi-byte character
                // stays whole: in 3 columns "abcdefgh" gives "abc" and "def", and "gh" stays open
                // for the next word.
                if ((static_cast<unsigned char>(word[cut]) & 0xC0) != 0x80 && taken++ == columns) break;
            }
            lines.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
            w = TextWidth(word);
        }
        if (w == 0) continue;
        if (lineWidth > 0) {
            line += ' ';
            ++lineWidth;
        }
        line += word;
        lineWidth += w;
    }
    flush();
    return lines;
}

std::vector<std::string> WrapPhrases(const std::vector<std::string>& phrases, int columns) {
    std::vector<std::string> lines;
    if (columns <= 0) return lines;
    std::string line;
    for (const std::string& phrase : phrases) {
        const int w = TextWidth(phrase);
        if (!line.empty() && TextWidth(line) + 1 + w <= columns) {
            line += ' ';
            line += phrase;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        if (w <= columns) {
            line = phrase;
            continue;
        }
        std::vector<std::string> parts = WrapText(phrase, columns);
        if (parts.empty()) continue;
        // The last part stays open so that the next phrase can still join it.
        line = parts.back();
        parts.pop_back();
        lines.insert(lines.end(), parts.begin(), parts.end());
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> TooSmallNotice(int needCols, int needRows, int cols, int rows) {
    const std::string need = std::to_string(needCols) + "x" + std::to_string(needRows);
    const std::string now = std::to_string(cols) + "x" + std::to_string(rows);
    const std::vector<std::vector<std::string>> wordings = {
        {"KORVANTH needs a terminal", "of at least " + need + ".", "Please enlarge it", "(it is " + now + " now)."},
        {"KORVANTH needs a terminal", "of at least " + need + "."},
        {"KORVANTH needs " + need},
        {"Enlarge to " + need},
        {need},
    };
    std::vector<std::string> lines;
    // From fullest to shortest: for 80x25 in a 20x2 window the first two wordings need more than 2
    // lines, so "KORVANTH needs 80x25", exactly 20 wide, is taken.
    for (const auto& phrases : wordings) {
        lines = WrapPhrases(phrases, cols);
        if (static_cast<int>(lines.size()) <= rows) break;
    }
    // Even the bare size may not fit; the max keeps negative rows from turning into a huge size.
    if (static_cast<int>(lines.size()) > rows) lines.resize(static_cast<std::size_t>(std::max(rows, 0)));
    return lines;
}

std::vector<std::string> EnlargeHint(int cols, bool farewell) {
    std::vector<std::string> lines =
        WrapPhrases({"Drag a corner of the window,", "or choose a larger size", "in the terminal's settings."}, cols);
    if (farewell) {
        for (const std::string& line :
             WrapPhrases({"The farewell ballad needs 80 columns;", "Esc leaves without it."}, cols))
            lines.push_back(line);
    }
    return lines;
}

}  // namespace korvanth
