// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/screen.h"

#include <algorithm>

namespace korvanth {

// Models the text screen as a grid of coloured cells with a cursor and a scrolling window of rows.
// Text enters through putChar and newLine, which scroll the window when the cursor leaves its
// bottom row. Operations that change cells or move the cursor end in touch(), except scrollWindow,
// which leaves that to newLine. Rows and columns count from 1.
Screen::Screen() { clear(); }

void Screen::setWidth(int columns) {
    width_ = columns <= 40 ? 40 : 80;
    resetWindow();
    clear();
}

// Blanks the whole grid whatever the window, which keeps its bounds.
void Screen::clear() {
    for (Cell& c : cells_) c = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    row_ = 1;
    col_ = 1;
    pendingWrap_ = false;
    ++clears_;
    for (auto& n : rowClears_) ++n;
    touch();
}

void Screen::clearWindow() {
    for (int r = winTop_; r <= winBottom_; ++r) ++rowClears_[static_cast<std::size_t>(r - 1)];
    for (int r = winTop_; r <= winBottom_; ++r)
        for (int c = 1; c <= kMaxColumns; ++c)
            cells_[index(r, c)] = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    row_ = winTop_;
    col_ = 1;
    pendingWrap_ = false;
    touch();
}

void Screen::setWindow(int top, int bottom) {
    top = std::clamp(top, 1, kRows);
    // Clamped against the corrected top, so setWindow(10, 5) gives the single row 10 and the
    // window is never empty.
    bottom = std::clamp(bottom, top, kRows);
    winTop_ = top;
    winBottom_ = bottom;
}

void Screen::locate(int row, int col) {
    row_ = std::clamp(row, 1, kRows);
    col_ = std::clamp(col, 1, width_);
    pendingWrap_ = false;
    touch();
}

void Screen::showCursor(bool visible) {
    if (visible != cursorVisible_) {
        cursorVisible_ = visible;
        touch();
    }
}

void Screen::setColours(int fg, int bg) {
    if (fg >= 0) fg_ = fg & 15;
    if (bg >= 0) bg_ = bg & 7;
}

void Screen::putChar(std::uint8_t ch) {
    if (pendingWrap_) newLine();
    cells_[index(row_, col_)] = Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    // The wrap waits for the next character. Filling the window's last row therefore does not
    // scroll yet, and a newLine after a full row moves down one row, not two.
    if (col_ >= width_)
        pendingWrap_ = true;
    else
        ++col_;
    touch();
}

void Screen::newLine() {
    pendingWrap_ = false;
    col_ = 1;
    if (row_ == winBottom_)
        scrollWindow();
    else if (row_ < kRows)
        ++row_;
    touch();
}

void Screen::backOne() {
    // With a wrap pending the cursor still stands on the character just written, so dropping the
    // flag is the whole step back.
    if (pendingWrap_) {
        pendingWrap_ = false;
    } else if (col_ > 1) {
        --col_;
    } else if (row_ > 1) {
        --row_;
        col_ = width_;
    }
    touch();
}

void Screen::scrollWindow() {
    // Going downwards copies each row before it is overwritten; a one-row window skips this and is
    // only blanked.
    for (int r = winTop_; r < winBottom_; ++r)
        for (int c = 1; c <= kMaxColumns; ++c) cells_[index(r, c)] = cells_[index(r + 1, c)];
    for (int c = 1; c <= kMaxColumns; ++c)
        cells_[index(winBottom_, c)] = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
}

std::string Screen::rowText(int row) const {
    std::string out;
    int last = 0;
    // Finds the last non-blank first, so trailing blanks are dropped and a blank row gives an
    // empty string.
    for (int c = 1; c <= width_; ++c)
        if (at(row, c).ch != ' ') last = c;
    for (int c = 1; c <= last; ++c) out += Cp437ToUtf8(at(row, c).ch);
    return out;
}

std::string_view Cp437ToUtf8(std::uint8_t ch) {
    static const auto table = [] {
        std::array<std::string, 256> t;
        for (int i = 0; i < 256; ++i) t[i] = (i >= 32 && i < 127) ? std::string(1, static_cast<char>(i)) : " ";
        t[219] = "\u2588";
        t[4] = "\u2666";
        return t;
    }();
    // The view points into the static table, so it stays valid after the call.
    return table[ch];
}

}  // namespace korvanth
