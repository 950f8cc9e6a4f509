#include "platform/text_layout.h"

#include <algorithm>

namespace korvanth {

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
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        std::string_view word = text.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty()) continue;
        int w = TextWidth(word);
        if (lineWidth > 0 && lineWidth + 1 + w > columns) flush();
        while (w > columns) {
            flush();
            std::size_t cut = 0;
            for (int taken = 0; cut < word.size(); ++cut) {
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

}  // namespace korvanth
