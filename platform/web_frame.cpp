// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_frame.h"

namespace korvanth {

// Flattens the screen into the byte layout and text the page draws, masking colours to their bits,
// so foreground 14 on background 1 gives 0x1E.
std::uint8_t CellAttribute(const Cell& cell) {
    return static_cast<std::uint8_t>((cell.fg & 15) | ((cell.bg & 7) << 4));
}

void PackFrame(const Screen& screen, const Caret& caret, WebFrame& frame) {
    frame.width = screen.width();
    std::size_t i = 0;
    for (int r = 1; r <= kRows; ++r) {
        // Rows follow each other without a gap: at width 40, row 2 starts at byte 80.
        for (int c = 1; c <= frame.width; ++c) {
            const Cell& cell = screen.at(r, c);
            frame.cells[i++] = cell.ch;
            frame.cells[i++] = CellAttribute(cell);
        }
    }
    frame.cursorRow = caret.row;
    frame.cursorCol = caret.col;
    frame.cursorVisible = caret.visible;
    frame.text.clear();
    for (int r = 1; r <= kRows; ++r) {
        if (r > 1) frame.text += '\n';
        frame.text += screen.rowText(r);
    }
}

}  // namespace korvanth
