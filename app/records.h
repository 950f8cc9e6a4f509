// SPDX-License-Identifier: GPL-3.0-or-later
// The hall of Weyrleaders: a line in the save folder for every game that
// ended (a lost flight or the farewell asked for with Esc), and the best ten.
// A game played over several runs, saved and loaded again, is one entry: a
// game is known by its player, its dragon and its start time (which is in the
// save), and each later run brings its entry up to date.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"

namespace korvanth {

inline constexpr const char* kHallFileName = "weyrleaders.txt";

enum class Ending { LostFlight, LeftWeyr };

struct HallEntry {
    std::string player;
    std::string dragon;
    double turns = 0;  // Turns held, from the game's start to its end
    std::optional<int> lastFlightScore;
    Ending ending = Ending::LeftWeyr;
    // The game time at which the game began; absent on lines written before
    // the hall knew it.
    std::optional<float> start;
    // Not in the file: the run went on a game loaded from a save, so it
    // brings that game's entry up to date instead of adding one.
    bool continued = false;
    bool operator==(const HallEntry&) const = default;
};

// Whether `s` holds a game that began: the main loop has read the place
// names. A farewell from the opening questions ends no game.
bool GameBegun(const GameState& s);

// How the game in `s` ended when the farewell came: a lost flight (also when
// Esc answered the flight's last key), else the player left the weyr.
Ending EndingOf(const GameState& s);

// The hall's entry for the game in `s` as it ends.
HallEntry EntryOfGame(const GameState& s, Ending how);

// One line of the file, line feed included: the names (anything but
// printable ASCII becomes '?', so a field never holds a tab), the Turns with
// three decimals, the score or "-", "lost" or "left", and the start time (the
// shortest text that reads back to it), parted by tabs. A line of five fields
// (no start time) is one written before the start time was kept.
std::string FormatEntry(const HallEntry& e);
// An entry from one line without its line feed; empty when malformed.
std::optional<HallEntry> ParseEntry(std::string_view line);

struct HallText {
    std::vector<HallEntry> entries;
    std::vector<std::string> damaged;  // whole lines that are not entries
    std::size_t partialTail = 0;       // bytes after the last line feed
};
// The lines of a hall file. Its end, when not a line feed, is the rest of an
// append that never finished: never an entry and never damage.
HallText ParseHall(std::string_view text);

// The best `n`: the longest held first, then the better last flight (none
// below any), then the earlier game.
std::vector<HallEntry> BestEntries(std::vector<HallEntry> entries, std::size_t n);

// The hall as `korvanth --records` prints it, out of `total` games.
std::string FormatHall(const std::vector<HallEntry>& best, std::size_t total);

struct HallRead {
    std::vector<HallEntry> entries;
    std::vector<std::string> notices;  // for the player, one sentence each
    bool ok = true;                    // false: the file could not be read at all
};

// Reads the hall in `saveDir` (a missing file is an empty hall). A file with
// damaged lines is renamed aside whole (weyrleaders.txt.damaged, or with a
// number when that is taken) and its good lines start a new file, written
// beside it and renamed into place; a notice says so.
HallRead ReadHall(const std::string& saveDir);

// The entry of `entries` that a continued game `e` brings up to date: the
// latest with its player, dragon and start time; failing that the latest with
// its player and dragon and no start time (the game's earlier runs, from
// before the hall kept it). None for a new game.
std::optional<std::size_t> EntryContinued(const std::vector<HallEntry>& entries, const HallEntry& e);

// `was` brought up to date by a later run of its game `now`: the Turns held
// and the ending are the later run's, and so is the last flight when that run
// had one.
HallEntry Continue(const HallEntry& was, const HallEntry& now);

// Adds `e` to the hall in `saveDir` as one write at the file's end, synced
// to the disk; an unfinished line at the end is cut off first, so it never
// runs into the new one. A continued game's entry is brought up to date in
// its place instead, the file rewritten beside itself and renamed into place.
// One game at a time does either in a folder (the folder is locked). Never
// throws: what went wrong is in the notices.
std::vector<std::string> AppendToHall(const std::string& saveDir, const HallEntry& e);

}  // namespace korvanth
