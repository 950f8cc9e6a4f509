// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/farewell.h"

#include <algorithm>

#include "core/console/format.h"
#include "core/datafiles.h"

namespace korvanth {

namespace {
// Ends the game's display with one randomly chosen ballad, cut out of a text file by its numbered
// header and centred on the screen, or with a fixed line when no ballad can be had.
constexpr int kBallads = 21;
constexpr std::size_t kMaxBalladLines = 23;
constexpr const char* kPlainFarewell = "Fly well, Weyrleader. Vael will sing of you.";
}  // namespace

std::vector<std::string> BalladLines(const std::vector<std::string>& file, int b) {
    std::size_t i = 0;
    while (i < file.size() && NumberValue(file[i]) != b) ++i;
    if (i == file.size()) return {};
    std::vector<std::string> lines;
    for (++i; i < file.size(); ++i) {
        // A non-zero number marks the next header and closes the ballad; blank lines within it
        // must therefore read as 0 to be kept.
        if (NumberValue(file[i]) != 0) return lines.size() > kMaxBalladLines ? std::vector<std::string>{} : lines;
        lines.push_back(file[i]);
    }
    return {};  // no header line closes the ballad
}

void Farewell(Game& g) {
    Console& con = g.con;
    con.armEscTrap(false);
    con.colour(-1, 0);
    std::vector<std::string> lines;
    std::vector<std::string> file;
    bool readable = false;
    try {
        readable = ReadLines(FindDataFile(g.paths, "BALLADS.TXT"), file);
    } catch (const DataFileError&) {
        readable = false;
    }
    // The draw is made even when the file could not be read, so the random sequence does not
    // depend on the file.
    int b = 1 + g.rng.rnd(kBallads);
    if (readable) lines = BalladLines(file, b);
    if (lines.empty()) lines = {kPlainFarewell};
    int last = static_cast<int>(lines.size()) - 1;
    std::size_t width = 0;
    for (const auto& l : lines) width = std::max(width, l.size());
    int margin = (80 - static_cast<int>(width)) / 2;
    con.setWidth(80);
    con.colour(1 + g.rng.rnd(15));
    // A ballad of 23 lines has last = 22 and starts on row 1; a single line starts on row 12.
    con.locate((24 - last) / 2, 1);
    for (const auto& l : lines) {
        // Text 60 wide gets a margin of 10. From 79 wide upward the margin is 0 or less, so column
        // 1 is used.
        con.tab(std::max(margin, 1));
        con.printLine(l);
    }
    con.printLine();
    con.printLine();
    con.printLine();
}

}  // namespace korvanth
