// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal Host writes to the terminal: the cells that changed since
// the last frame, in as few bytes as the terminal's own strings allow, and
// the cursor where the player types. Pure, so that what a frame costs can be
// tested with made-up terminal strings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/colours.h"

namespace korvanth {

// One cell as the terminal shows it.
struct TermCell {
    char32_t glyph = U' ';  // a code point, or with `acs` a letter of the line-drawing set
    bool acs = false;
    TermColour colour;
    bool operator==(const TermCell&) const = default;
};

// The terminal's strings, from its terminfo entry. A function left empty is
// a capability the terminal lacks; only `cup` is required.
struct TermStrings {
    std::function<std::string(int row, int col)> cup;  // rows and columns from 0
    std::function<std::string(int col)> hpa;
    std::function<std::string(int n)> cuf, cub, cuu, cud;
    std::function<std::string(int colour)> setaf, setab;
    std::string sgr0, bold, rev, smacs, rmacs, enacs, civis, cnorm;
    bool autoMargin = true;   // a character in the last column wraps...
    bool eatsNewline = true;  // ...only when the next one comes (xenl)
    bool utf8 = true;         // glyphs go out as UTF-8, else as single bytes
};

class TermWriter {
public:
    explicit TermWriter(TermStrings strings) : s_(std::move(strings)) {}

    // The terminal's size; what it shows is unknown afterwards.
    void resize(int rows, int cols);
    // What the terminal shows, its colours and its cursor are unknown (it was
    // resized or came back from a suspension): the next frame draws it all.
    void forget();

    // Appends to `out` what turns the terminal into `frame` (rows x cols
    // cells, row by row), with the cursor shown at `caretRow`, `caretCol`
    // (from 0) or hidden.
    void update(const std::vector<TermCell>& frame, int caretRow, int caretCol, bool caretVisible, std::string& out);
    // Appends what leaves the terminal in its plain colours with its cursor
    // shown, before it is handed back.
    void release(std::string& out);

    int rows() const { return rows_; }
    int cols() const { return cols_; }

private:
    std::string moveString(int row, int col) const;
    void moveTo(int row, int col, std::string& out);
    void setColour(const TermColour& c, std::string& out);
    void setAcs(bool on, std::string& out);
    void showCursor(bool visible, std::string& out);
    void put(int row, int col, const TermCell& cell, std::string& out);
    void glyphBytes(const TermCell& cell, std::string& out) const;

    TermStrings s_;
    int rows_ = 0;
    int cols_ = 0;
    std::vector<TermCell> shown_;
    bool shownKnown_ = false;
    int row_ = -1;  // the terminal's cursor; -1 unknown
    int col_ = -1;
    bool colourKnown_ = false;
    TermColour colour_;
    int acs_ = -1;          // 0 off, 1 on, -1 unknown
    int cursorShown_ = -1;  // likewise
};

}  // namespace korvanth
