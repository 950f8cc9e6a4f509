// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soak/screen_checks.h"

#include <cmath>
#include <cstdio>

#include "core/clock.h"

namespace korvanth::soak {

namespace {

// Row `row` as the cells' own codes, all 80 columns.
std::string Cells(const Screen& screen, int row) {
    std::string out;
    for (int col = 1; col <= kMaxColumns; ++col) out += static_cast<char>(screen.at(row, col).ch);
    return out;
}

std::string Shown(const std::string& text) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127)
            out += c;
        else
            out += "\\x" + std::string(1, "0123456789abcdef"[u >> 4]) + "0123456789abcdef"[u & 15];
    }
    return out;
}

// The cells from column `col` hold `text`.
bool HoldsAt(const std::string& row, int col, const std::string& text) {
    return row.compare(static_cast<std::size_t>(col - 1), text.size(), text) == 0;
}

std::string RowSays(int row, const std::string& cells) {
    std::string t = cells;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return "row " + std::to_string(row) + " reads \"" + Shown(t) + "\"";
}

// The characters a cell can hold: what the keyboard types and the data files
// give (printable ASCII), and the opening's full block.
bool Showable(unsigned char c) { return (c >= 32 && c <= 126) || c == 219; }

const char* const kHeader = "         ZAROZODU' ZOVEZUR IVUZ";
const char* const kMenu[8] = {
    "1 - CHARACTER PROFILE", "2 - DRAGONWING STATUS", "3 - TRANSFER DRAGONRIDER", "4 - ASSIGN DRAGONRIDER",
    "5 - DELEGATE WINGS",    "6 - REQUEST CRAFTHALL", "7 - WEYR COMMAND",         "8 - DRAGONRIDER CONCLAVE",
};

}  // namespace

std::string DateLine(double time, int passState) {
    GameState at;
    at.GameTime = time;
    at.PassState = static_cast<std::int16_t>(passState);
    DateFields d = TimeBreakdown(at);
    auto whole = [](double v) { return static_cast<long long>(std::nearbyint(v)); };
    char buf[64];
    std::snprintf(buf, sizeof buf, d.third < 100 ? "DAY %2lld.%2lld.%2lld" : "DAY %2lld.%2lld.%3lld", whole(d.first),
                  whole(d.second), whole(d.third));
    std::string line = buf;
    line += passState < 0 ? " NINTH" : " TENTH";
    line += passState == 0 ? " PASS" : " INTERVAL";
    return line;
}

std::vector<std::string> CheckScreen(const Screen& screen, const GameState& s, const ScreenMoment& moment) {
    std::vector<std::string> out;
    std::vector<std::string> rows(kRows + 1);
    for (int r = 1; r <= kRows; ++r) rows[static_cast<std::size_t>(r)] = Cells(screen, r);

    // 25 rows of 40 columns; 80 only for the farewell's ballad, which
    // ends the program.
    const int width = screen.width();
    if (width != 40 && width != 80) out.push_back("the screen is " + std::to_string(width) + " columns wide");
    for (int r = 1; r <= kRows; ++r) {
        const std::string& row = rows[static_cast<std::size_t>(r)];
        for (int col = 1; col <= kMaxColumns; ++col) {
            auto c = static_cast<unsigned char>(row[static_cast<std::size_t>(col - 1)]);
            if (col > width && c != ' ') {
                out.push_back("row " + std::to_string(r) + " holds \"" + Shown(std::string(1, static_cast<char>(c))) +
                              "\" at column " + std::to_string(col) + " of a " + std::to_string(width) +
                              "-column screen");
                break;
            }
            if (!Showable(c)) {
                out.push_back("row " + std::to_string(r) + " column " + std::to_string(col) + " holds the code " +
                              std::to_string(c) + ", which the console cannot show");
                break;
            }
        }
    }
    if (width != 40) return out;

    // While the clock runs, its last tick drew the date at row 25, column 8,
    // before it moved the time on by a tick (or not, where the clock stops).
    if (moment.waiting == Console::Waiting::Tick && moment.ticksAwaited > 0) {
        const std::string& row = rows[kRows];
        std::string before = DateLine(s.GameTime - kTickUnits, s.PassState), now = DateLine(s.GameTime, s.PassState);
        if (!HoldsAt(row, 8, before) && !HoldsAt(row, 8, now))
            out.push_back("while the clock runs at game time " + std::to_string(s.GameTime) + " " +
                          RowSays(kRows, row) + ", not \"" + std::string(7, ' ') + before + "\"");
    }

    // The menu, whenever its prompt shows.
    if (HoldsAt(rows[22], 1, "ENTER COMMAND: ")) {
        std::vector<std::string> want(23, "");
        want[1] = kHeader;
        for (int k = 0; k < 8; ++k) want[static_cast<std::size_t>(4 + 2 * k)] = kMenu[k];
        for (int r = 1; r <= 21; ++r) {
            std::string expected = want[static_cast<std::size_t>(r)];
            expected.resize(kMaxColumns, ' ');
            if (rows[static_cast<std::size_t>(r)] != expected) {
                out.push_back("the menu shows, but " + RowSays(r, rows[static_cast<std::size_t>(r)]) + " where \"" +
                              want[static_cast<std::size_t>(r)] + "\" belongs");
                break;
            }
        }
    }

    // The battle board, while the fall's steps run: its headings, the level
    // labels and the panels' titles stay where the board drew them.
    if (moment.inFall && moment.waiting == Console::Waiting::Step) {
        struct Fixed {
            int row, col;
            const char* text;
        } fixed[] = {
            {4, 1, "Winds - "},     {5, 1, "             MOR FAT EXP HEL DGH  C  S"},
            {18, 1, " LEVEL 3 - "}, {19, 1, " LEVEL 2 - "},
            {20, 1, " LEVEL 1 - "}, {21, 1, "GROUNDED - "},
            {18, 25, "Fall - "},    {20, 25, "Wing Maneuver -"},
        };
        for (const Fixed& f : fixed) {
            if (!HoldsAt(rows[static_cast<std::size_t>(f.row)], f.col, f.text)) {
                out.push_back("during a fall " + RowSays(f.row, rows[static_cast<std::size_t>(f.row)]) +
                              ", without \"" + f.text + "\" at column " + std::to_string(f.col));
                break;
            }
        }
        for (int w = 0; w < 10; ++w) {
            const std::string& row = rows[static_cast<std::size_t>(6 + w)];
            // A wing's line: its mark, its leader's name, the averages.
            if (row[1] != ' ' || row[11] != '-') {
                out.push_back("during a fall wing " + std::to_string(w) + "'s " + RowSays(6 + w, row));
                break;
            }
        }
    }
    return out;
}

}  // namespace korvanth::soak
