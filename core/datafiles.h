// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the game's shipped data files, and any file whole.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game.h"

namespace korvanth {

// How many names the game reads from the shipped lists VAELNAME.txt (people)
// and DRGNNAME.txt (dragons).
constexpr std::size_t kPersonNameCount = 225;
constexpr std::size_t kDragonNameCount = 184;

// A data file that is missing, unreadable or short. The message names the
// file and the folders searched; the run of the game (RunGame) ends with it,
// and the program prints it and ends with status 1.
struct DataFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The full path of a data file: the first of the data folders that holds it.
// Throws DataFileError when none does.
std::string FindDataFile(const Paths& paths, const std::string& name);

// The items of a list file: an item ends at a line end or a comma, and loses
// its leading and trailing blanks. Throws DataFileError when unreadable.
std::vector<std::string> ReadItems(const std::string& path);

// The whole of a file, byte for byte; nothing when it is not a file that
// can be opened and read to its end (a folder, a missing file, a read error).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// The whole lines of a text file (line ends removed, CR included).
bool ReadLines(const std::string& path, std::vector<std::string>& lines);

// The first `count` items of data file `name`, or DataFileError when it holds fewer.
std::vector<std::string> ReadDataItems(const Paths& paths, const std::string& name, std::size_t count);

// Reads the places of placname.dat into the state's PlaceNames, or throws
// DataFileError.
void ReadPlaceNames(const Paths& paths, GameState& s);

// The first `count` names of name list `name`. Each must be a name the game
// can hold and show: 1 to `longest` printable characters; DataFileError
// naming the file and the item otherwise.
std::vector<std::string> ReadNameList(const Paths& paths, const std::string& name, std::size_t count,
                                      std::size_t longest);

}  // namespace korvanth
