// SPDX-License-Identifier: GPL-3.0-or-later
// The chronicle as the terminal shows it: the viewer that F1 opens over the
// game, and the column of the latest entries beside the game where the
// terminal is wide enough. Pure: it lays out cells of the screen's own kind
// (a CP437 character and DOS colours) for the Host to draw, so its screens
// are tested without a terminal.
#pragma once

#include <cstdint>
#include <vector>

#include "chronicle/chronicle_data.h"

namespace korvanth {

// The keys the viewer answers; the Host turns the terminal's into these.
enum class ViewKey { None, Toggle, Up, Down, PageUp, PageDown, Home, End, Left, Right, Enter, Back };

// The narrowest terminal that has room for the column beside the game.
constexpr int kSideColumnTerminal = 82;

class ChronicleView {
public:
    bool isOpen() const { return open_; }
    // Answers a key: F1 opens or closes, Esc goes back a step (closing from
    // the list), the others move. Returns true when what is shown changed.
    bool handle(ViewKey key, const ChronicleData& data, int lines);
    // Fills `cells` (lines x cols, row-major) with what the viewer shows: the
    // list of entries, or one screen of an entry where the game's stands.
    void compose(const ChronicleData& data, int lines, int cols, std::vector<Cell>& cells) const;

    // Which entry, counted from the newest, and which of its screens.
    int selected() const { return selected_; }
    int page() const { return page_; }
    bool showingPages() const { return pages_; }

private:
    void clampTo(const ChronicleData& data, int lines);
    int listRows(int lines) const { return lines - 3; }

    bool open_ = false;
    bool pages_ = false;
    int selected_ = 0;  // 0 the newest
    int top_ = 0;       // the first entry in view
    int page_ = 0;
};

// The latest entries, newest at the top, dimmed, in a column of `columns`
// cells by kRows rows; row-major into `cells` (kRows x columns).
void ComposeSideColumn(const ChronicleData& data, int columns, std::vector<Cell>& cells);

}  // namespace korvanth
