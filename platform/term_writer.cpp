// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/term_writer.h"

#include <algorithm>

#include "core/console/format.h"

namespace korvanth {

namespace {

// More changed cells than this and the cursor is hidden while they are
// written, so it is not seen racing across the screen.
constexpr int kHideCursorAbove = 8;

}  // namespace

void TermWriter::resize(int rows, int cols) {
    rows_ = std::max(rows, 0);
    cols_ = std::max(cols, 0);
    shown_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), TermCell{});
    forget();
}

void TermWriter::forget() {
    shownKnown_ = false;
    row_ = col_ = -1;
    colourKnown_ = false;
    acs_ = -1;
    cursorShown_ = -1;
}

std::string TermWriter::moveString(int row, int col) const {
    std::string best = s_.cup(row, col);
    if (row_ < 0 || col_ < 0) return best;
    auto consider = [&](const std::function<std::string(int)>& f, int arg) {
        if (!f) return;
        std::string s = f(arg);
        if (!s.empty() && s.size() < best.size()) best = std::move(s);
    };
    if (row == row_) {
        consider(s_.hpa, col);
        if (col > col_) consider(s_.cuf, col - col_);
        if (col < col_) consider(s_.cub, col_ - col);
    } else if (col == col_) {
        if (row > row_) consider(s_.cud, row - row_);
        if (row < row_) consider(s_.cuu, row_ - row);
    }
    return best;
}

void TermWriter::moveTo(int row, int col, std::string& out) {
    if (row == row_ && col == col_) return;
    out += moveString(row, col);
    row_ = row;
    col_ = col;
}

void TermWriter::setColour(const TermColour& c, std::string& out) {
    if (colourKnown_ && colour_ == c) return;
    const bool reset = !colourKnown_ || (colour_.bold && !c.bold) || (colour_.reverse && !c.reverse);
    if (reset) {
        out += s_.sgr0;
        // The plain attributes bring the terminal's own colours, which need
        // not be ours, and may leave the line-drawing set.
        acs_ = !s_.rmacs.empty() && s_.sgr0.find(s_.rmacs) != std::string::npos ? 0 : -1;
        if (c.bold) out += s_.bold;
        if (c.reverse) out += s_.rev;
        if (s_.setaf) out += s_.setaf(c.fg);
        if (s_.setab) out += s_.setab(c.bg);
    } else {
        if (c.bold && !colour_.bold) out += s_.bold;
        if (c.reverse && !colour_.reverse) out += s_.rev;
        if (s_.setaf && c.fg != colour_.fg) out += s_.setaf(c.fg);
        if (s_.setab && c.bg != colour_.bg) out += s_.setab(c.bg);
    }
    colour_ = c;
    colourKnown_ = true;
}

void TermWriter::setAcs(bool on, std::string& out) {
    if (acs_ == (on ? 1 : 0)) return;
    out += on ? s_.smacs : s_.rmacs;
    acs_ = on ? 1 : 0;
}

void TermWriter::showCursor(bool visible, std::string& out) {
    if (cursorShown_ == (visible ? 1 : 0)) return;
    if (!visible && s_.civis.empty()) {
        cursorShown_ = 1;  // it cannot be hidden
        return;
    }
    out += visible ? s_.cnorm : s_.civis;
    cursorShown_ = visible ? 1 : 0;
}

void TermWriter::glyphBytes(const TermCell& cell, std::string& out) const {
    if (s_.utf8 && !cell.acs)
        AppendUtf8(cell.glyph, out);
    else
        out += cell.glyph < 0x80 ? static_cast<char>(cell.glyph) : ' ';
}

void TermWriter::put(int row, int col, const TermCell& cell, std::string& out) {
    moveTo(row, col, out);
    setColour(cell.colour, out);
    if (cell.acs || acs_ != 0) setAcs(cell.acs, out);
    glyphBytes(cell, out);
    shown_[static_cast<std::size_t>(row * cols_ + col)] = cell;
    if (++col_ >= cols_) {
        // At the right margin the terminal either waits to wrap or has
        // wrapped: only a full move is sure to land.
        row_ = col_ = -1;
    }
}

void TermWriter::update(const std::vector<TermCell>& frame, int caretRow, int caretCol, bool caretVisible,
                        std::string& out) {
    if (rows_ <= 0 || cols_ <= 0 || frame.size() != shown_.size()) return;
    auto changed = [&](std::size_t i) { return !shownKnown_ || frame[i] != shown_[i]; };
    int changes = 0;
    for (std::size_t i = 0; i < frame.size() && changes <= kHideCursorAbove; ++i)
        if (changed(i)) ++changes;
    if (!shownKnown_) out += s_.enacs;
    if (changes > kHideCursorAbove) showCursor(false, out);
    // Where a terminal wraps at once, a character in the last cell of the
    // screen would scroll it: that one cell is left as it is.
    const bool cornerScrolls = s_.autoMargin && !s_.eatsNewline;
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * cols_ + c);
            if (!changed(i)) continue;
            if (cornerScrolls && r == rows_ - 1 && c == cols_ - 1) {
                shown_[i] = frame[i];
                continue;
            }
            // A short run of cells already right, in the colours in force,
            // may cost less written again than jumped over.
            if (r == row_ && col_ >= 0 && col_ < c && colourKnown_ && shownKnown_) {
                std::string gap;
                bool fits = true;
                for (int k = col_; k < c && fits; ++k) {
                    const TermCell& g = shown_[static_cast<std::size_t>(r * cols_ + k)];
                    fits = g.colour == colour_ && (g.acs ? acs_ == 1 : acs_ == 0);
                    if (fits) glyphBytes(g, gap);
                }
                if (fits && gap.size() < moveString(r, c).size()) {
                    out += gap;
                    col_ = c;
                }
            }
            put(r, c, frame[i], out);
        }
    }
    shownKnown_ = true;
    if (caretVisible && caretRow >= 0 && caretRow < rows_ && caretCol >= 0 && caretCol < cols_) {
        moveTo(caretRow, caretCol, out);
        showCursor(true, out);
    } else {
        showCursor(false, out);
    }
}

void TermWriter::release(std::string& out) {
    out += s_.sgr0;
    if (acs_ != 0 && !s_.rmacs.empty()) out += s_.rmacs;
    if (!s_.cnorm.empty()) out += s_.cnorm;
    forget();
}

}  // namespace korvanth
