// SPDX-License-Identifier: GPL-3.0-or-later
// The screen as the browser page draws it, packed in one place so that the
// page needs no knowledge of the screen model's classes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/console/host.h"
#include "core/console/screen.h"

namespace korvanth {

// DOS text memory's own layout: for each cell of the screen's width, row by
// row, the character and then its attribute byte (foreground in bits 0..3,
// background in bits 4..6, bit 7 blinking, which the screen model never sets).
// The cursor is the caret the console placed (at the prompt while the game
// waits for a key), not the model's. `text` holds the 25 rows as the
// headless runs print them (UTF-8, trailing blanks removed), joined by line
// ends, for the page's text mirror.
struct WebFrame {
    std::array<std::uint8_t, kRows * kMaxColumns * 2> cells{};
    int width = 40;
    int cursorRow = 1;
    int cursorCol = 1;
    bool cursorVisible = false;
    std::string text;
};

std::uint8_t CellAttribute(const Cell& cell);

void PackFrame(const Screen& screen, const Caret& caret, WebFrame& frame);

}  // namespace korvanth
