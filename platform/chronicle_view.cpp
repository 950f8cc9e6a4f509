// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chronicle_view.h"

#include <algorithm>
#include <string>

#include "platform/text_layout.h"

namespace korvanth {

namespace {

// Colours of the viewer, in the screen's own numbers.
constexpr std::uint8_t kTitleFg = 15, kTitleBg = 2;  // the weyr's header
constexpr std::uint8_t kTextFg = 7, kHintFg = 8;
constexpr std::uint8_t kDimFg = 8;

// Rows and columns count from 0 here, while a ChronicleScreen's at() counts both from 1.
std::size_t Index(int row, int col, int cols) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col);
}

// Writes ASCII text at a row from a column, cut at `end` (exclusive).
void Put(std::vector<Cell>& cells, int cols, int row, int col, const std::string& text, std::uint8_t fg,
         std::uint8_t bg, int end = -1) {
    if (end < 0) end = cols;
    for (char c : text) {
        // Without this stop a long text would run on into the next row, as the cells are one
        // row-major array.
        if (col >= end) break;
        auto ch = static_cast<unsigned char>(c);
        // Anything outside printable ASCII becomes a blank, one for each byte, so the columns
        // after it keep their places.
        cells[Index(row, col++, cols)] = Cell{static_cast<std::uint8_t>(ch >= 32 && ch <= 126 ? ch : ' '), fg, bg};
    }
}

void Fill(std::vector<Cell>& cells, int cols, int row, std::uint8_t fg, std::uint8_t bg) {
    for (int c = 0; c < cols; ++c) cells[Index(row, c, cols)] = Cell{' ', fg, bg};
}

// Entries are stored oldest first, so k counts back from the end: with 5 entries, k = 0 is index
// 4. k must be below the number of entries, and the list must not be empty.
const ChronicleEntry& Newest(const ChronicleData& d, int k) {
    return d.entries[d.entries.size() - 1 - static_cast<std::size_t>(k)];
}

}  // namespace

// Brings the selection, the scroll position and the page back into range after a key has moved
// them, so that compose can index with them directly. An empty list leaves the selection and the
// top at 0.
void ChronicleView::clampTo(const ChronicleData& data, int lines) {
    const int n = static_cast<int>(data.entries.size());
    selected_ = std::clamp(selected_, 0, std::max(0, n - 1));
    const int rows = std::max(1, listRows(lines));
    if (selected_ < top_) top_ = selected_;
    // Scrolls just far enough to show the selection on the last row: with 10 rows and entry 12
    // selected, the top becomes 3.
    if (selected_ >= top_ + rows) top_ = selected_ - rows + 1;
    top_ = std::clamp(top_, 0, std::max(0, n - 1));
    if (pages_) {
        const int count = n == 0 ? 0 : static_cast<int>(Newest(data, selected_).screens.size());
        if (count == 0) pages_ = false;
        page_ = std::clamp(page_, 0, std::max(0, count - 1));
    }
}

bool ChronicleView::handle(ViewKey key, const ChronicleData& data, int lines) {
    if (key == ViewKey::None) return false;
    if (!open_) {
        if (key != ViewKey::Toggle) return false;
        // Opens at the newest entry, which is what just happened.
        open_ = true;
        pages_ = false;
        selected_ = top_ = page_ = 0;
        return true;
    }
    // The list has three lines fewer than the terminal, for the title, the hint and a blank above
    // the hint. At least one row is assumed, so paging still moves on a tiny terminal.
    const int rows = std::max(1, listRows(lines));
    const int n = static_cast<int>(data.entries.size());
    if (key == ViewKey::Toggle) {
        open_ = false;
        return true;
    }
    if (pages_) {
        const int count = static_cast<int>(Newest(data, selected_).screens.size());
        switch (key) {
            case ViewKey::Back: pages_ = false; break;
            case ViewKey::Enter:
            case ViewKey::Right:
            case ViewKey::Down:
            case ViewKey::PageDown:
                // Past the last screen, back to the list.
                if (page_ + 1 >= count)
                    pages_ = false;
                else
                    ++page_;
                break;
            case ViewKey::Left:
            case ViewKey::Up:
            case ViewKey::PageUp: page_ = std::max(0, page_ - 1); break;
            case ViewKey::Home: page_ = 0; break;
            case ViewKey::End: page_ = std::max(0, count - 1); break;
            default: return false;
        }
    } else {
        switch (key) {
            case ViewKey::Back: open_ = false; return true;
            // These moves may step outside the list, even to -1 for End when it is empty; clampTo
            // below puts them right.
            case ViewKey::Up: --selected_; break;
            case ViewKey::Down: ++selected_; break;
            case ViewKey::PageUp: selected_ -= rows; break;
            case ViewKey::PageDown: selected_ += rows; break;
            case ViewKey::Home: selected_ = 0; break;
            case ViewKey::End: selected_ = n - 1; break;
            case ViewKey::Enter:
            case ViewKey::Right:
                // An entry without screens stays in the list view, because the page view needs at
                // least one screen to show.
                if (n > 0 && !Newest(data, selected_).screens.empty()) {
                    pages_ = true;
                    page_ = 0;
                }
                break;
            default: return false;
        }
    }
    clampTo(data, lines);
    return true;
}

void ChronicleView::compose(const ChronicleData& data, int lines, int cols, std::vector<Cell>& cells) const {
    cells.assign(static_cast<std::size_t>(lines) * static_cast<std::size_t>(cols), Cell{' ', kTextFg, 0});
    const int n = static_cast<int>(data.entries.size());
    if (pages_ && n > 0) {
        const ChronicleEntry& e = Newest(data, selected_);
        const ChronicleScreen& s = e.screens[static_cast<std::size_t>(page_)];
        // The screen where the game stands, exactly as it stood.
        const int top = std::max(0, (lines - kRows) / 2);
        const int left = std::max(0, (cols - s.width) / 2);
        for (int r = 1; r <= kRows && top + r - 1 < lines; ++r)
            for (int c = 1; c <= s.width && left + c - 1 < cols; ++c)
                cells[Index(top + r - 1, left + c - 1, cols)] = s.at(r, c);
        // What it is, where there is room beside or under it.
        std::string where = "Screen " + std::to_string(page_ + 1) + " of " + std::to_string(e.screens.size());
        std::string keys = "Enter next, Up back, Esc list, F1 game";
        if (lines > kRows) {
            Put(cells, cols, lines - 1, 0, e.date + "  " + where + "   " + keys, kHintFg, 0);
        } else if (left >= 12) {
            // With 120 columns and a screen 80 wide, left is 20: the text wraps at 18 and is cut
            // before column 19, which leaves a gap beside the screen.
            int width = left - 2;
            std::vector<std::string> side = WrapText(e.date + " - " + where + ". " + keys, width);
            for (std::size_t k = 0; k < side.size() && static_cast<int>(k) < lines; ++k)
                Put(cells, cols, static_cast<int>(k), 0, side[k], kHintFg, 0, left - 1);
        }
        return;
    }
    Fill(cells, cols, 0, kTitleFg, kTitleBg);
    std::string title = "THE WEYR'S CHRONICLE";
    std::string count = std::to_string(n) + (n == 1 ? " entry" : " entries") + ", newest first";
    Put(cells, cols, 0, 1, title, kTitleFg, kTitleBg);
    // The count is shown only if it fits beside the title. For 3 entries the lengths are 20 and
    // 23, so 47 columns are needed; at 80 it starts in column 56 and leaves the last one blank.
    if (static_cast<int>(title.size() + count.size()) + 4 <= cols)
        Put(cells, cols, 0, cols - 1 - static_cast<int>(count.size()), count, kTitleFg, kTitleBg);
    const int rows = std::max(1, listRows(lines));
    if (n == 0) Put(cells, cols, 2, 1, "Nothing has happened yet that the chronicle keeps.", kTextFg, 0);
    for (int k = 0; k < rows && top_ + k < n; ++k) {
        const ChronicleEntry& e = Newest(data, top_ + k);
        const bool chosen = top_ + k == selected_;
        const std::uint8_t fg = chosen ? 0 : kTextFg, bg = chosen ? 7 : 0;
        const int row = 1 + k;
        // The whole row is filled first so that the highlight reaches both edges, beyond the text.
        if (chosen) Fill(cells, cols, row, fg, bg);
        std::string line = e.date + "  " + e.summary;
        if (!e.screens.empty()) line += "  [" + std::to_string(e.screens.size()) + "]";
        // One blank is kept at each side. At 80 columns a line over 78 characters is cut to 75 and
        // the three dots bring it back to 78.
        if (static_cast<int>(line.size()) > cols - 2) line = line.substr(0, static_cast<std::size_t>(cols - 5)) + "...";
        Put(cells, cols, row, 1, line, fg, bg);
    }
    std::string hint = "Up/Down, PgUp/PgDn: move   Enter: its screens   Esc or F1: back to the game";
    if (static_cast<int>(hint.size()) > cols - 2) hint = "Arrows PgUp PgDn  Enter screens  Esc/F1 game";
    Put(cells, cols, lines - 1, 1, hint, kHintFg, 0);
}

void ComposeSideColumn(const ChronicleData& data, int columns, std::vector<Cell>& cells) {
    cells.assign(static_cast<std::size_t>(kRows) * static_cast<std::size_t>(std::max(columns, 0)),
                 Cell{' ', kDimFg, 0});
    // Too narrow for readable text, so the column stays blank.
    if (columns < 8) return;
    int row = 0;
    for (auto it = data.entries.rbegin(); it != data.entries.rend() && row < kRows; ++it) {
        std::vector<std::string> lines = WrapText(it->summary, columns - 2);
        // An entry that would not fit whole ends the column, except the first, which is shown as
        // far as the rows allow. The 1 added is for its date line; the width of columns - 2 above
        // matches the indent of the text below it.
        if (row + 1 + static_cast<int>(lines.size()) > kRows && row > 0) break;
        Put(cells, columns, row++, 0, it->date, kDimFg, 0);
        for (const std::string& l : lines) {
            if (row >= kRows) break;
            Put(cells, columns, row++, 2, l, kDimFg, 0);
        }
        ++row;  // a blank between entries
    }
    if (data.entries.empty()) Put(cells, columns, 0, 0, "F1: the weyr's chronicle", kDimFg, 0);
}

}  // namespace korvanth
