// SPDX-License-Identifier: GPL-3.0-or-later
// What the weyr's chronicle keeps, as plain values: its entries with their
// screens, the samples of the weyr's standing, each Threadfall's counts and
// each flight's score. Only the screen model's cells are needed to hold
// them, so a front end can show them without knowing the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/console/screen.h"

namespace korvanth {

// One screen as it stood: 25 rows of `width` cells.
struct ChronicleScreen {
    int width = 40;
    std::vector<Cell> cells;  // row-major, kRows * width

    static ChronicleScreen Of(const Screen& screen);
    const Cell& at(int row, int col) const { return cells[static_cast<std::size_t>((row - 1) * width + (col - 1))]; }
    Cell& at(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * width + (col - 1))]; }
    // Row `row` as UTF-8 text, trailing blanks removed.
    std::string rowText(int row) const;
    bool operator==(const ChronicleScreen&) const = default;
};

struct ChronicleEntry {
    // What it tells of: an event scene (its code), a command (its number), or
    // a note of the chronicle's own.
    enum class Kind { Event, Command, Note };
    Kind kind = Kind::Note;
    int number = 0;
    double time = 0;      // game time when it began
    std::string date;     // that moment as the date line tells it
    std::string summary;  // one line in the game's words
    std::vector<ChronicleScreen> screens;
    bool operator==(const ChronicleEntry&) const = default;
};

// The weyr's standing, sampled every 100 units of game time.
struct StandingSample {
    double time = 0;
    double weyrs = 0;    // average regard of the other Weyrleaders, 123..129
    double crafts = 0;   // of the Craftmasters, 135..139
    double holders = 0;  // of the holders, 140..165
    int riders = 0;      // dragonriders of the wings present (0..99, not weyred)
    int dragons = 0;     // their dragons fit to fly
    double morale = 0;   // average morale of the riders of the wings
    bool operator==(const StandingSample&) const = default;
};

struct FallMark {
    double time = 0;
    int fell = 0;
    int destroyed = 0;
    bool operator==(const FallMark&) const = default;
};

struct FlightMark {
    double time = 0;
    int score = 0;
    bool operator==(const FlightMark&) const = default;
};

struct ChronicleData {
    std::vector<ChronicleEntry> entries;  // oldest first
    std::vector<StandingSample> standing;
    std::vector<FallMark> falls;
    std::vector<FlightMark> flights;
    bool operator==(const ChronicleData&) const = default;
};

}  // namespace korvanth
