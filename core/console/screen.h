// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS text screen as a model: 25 rows of 40 or 80 cells, a cursor, the
// current colours and a scrolling window. Rows and columns count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvanth {

constexpr int kRows = 25;
constexpr int kMaxColumns = 80;

struct Cell {
    std::uint8_t ch = ' ';  // a CP437 character code
    std::uint8_t fg = 7;    // 0..15
    std::uint8_t bg = 0;    // 0..7
    bool operator==(const Cell&) const = default;
};

class Screen {
public:
    Screen();

    int width() const { return width_; }
    const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool pendingWrap() const { return pendingWrap_; }
    int windowTop() const { return winTop_; }
    int windowBottom() const { return winBottom_; }
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    // Grows whenever a cell, the cursor or the width changes; a Host compares
    // it to know whether anything needs drawing.
    std::uint64_t generation() const { return generation_; }
    // Grows at every clear of the whole screen (a width set clears too), so
    // an observer can tell a new screen from one drawn over.
    std::uint64_t clears() const { return clears_; }
    // Grows at every clear that blanks row `row` (of the screen or of a
    // window holding it): a row cleared and written again is a new row.
    std::uint64_t rowClears(int row) const { return rowClears_[static_cast<std::size_t>(row - 1)]; }

    // 40 or 80 columns; clears the screen and resets the window.
    void setWidth(int columns);
    // Fills the whole screen with the background colour; cursor to 1,1.
    void clear();
    // Fills the scrolling window; cursor to its first row, column 1.
    void clearWindow();
    // Rows a..b become the scrolling window (the cursor is not moved).
    void setWindow(int top, int bottom);
    void resetWindow() { setWindow(1, kRows); }
    // Moves the cursor (clamped to the screen).
    void locate(int row, int col);
    void showCursor(bool visible);
    // -1 leaves a colour as it is.
    void setColours(int fg, int bg = -1);

    // Writes one character at the cursor. A character in the last column leaves
    // the cursor pending there; the next character wraps to the next line.
    void putChar(std::uint8_t ch);
    // A line end: to column 1 of the next row, scrolling the window when the
    // cursor stands on its last row. After a pending wrap it moves one line only.
    void newLine();
    // Moves back one cell for a line editor: to the previous row's last column
    // from column 1. Clears a pending wrap first.
    void backOne();

    // Row `row` as UTF-8 text, trailing blanks removed.
    std::string rowText(int row) const;

private:
    int index(int row, int col) const { return (row - 1) * kMaxColumns + (col - 1); }
    void scrollWindow();
    void touch() { ++generation_; }

    std::array<Cell, kRows * kMaxColumns> cells_{};
    int width_ = 40;  // the game's screen; only the farewell needs 80
    int row_ = 1;
    int col_ = 1;
    bool pendingWrap_ = false;
    bool cursorVisible_ = true;
    int fg_ = 7;
    int bg_ = 0;
    int winTop_ = 1;
    int winBottom_ = kRows;
    std::uint64_t generation_ = 1;
    std::uint64_t clears_ = 0;
    std::array<std::uint64_t, kRows> rowClears_{};
};

// The Unicode text of a CP437 character as the game uses them: the block
// (219) and the diamond (4) have their own glyphs, ASCII is itself, anything
// else shows as a blank.
std::string_view Cp437ToUtf8(std::uint8_t ch);

}  // namespace korvanth
