// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/datafiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace korvanth {

namespace {
// Finds the game's data files in an ordered list of folders and turns their text into lines, items
// and checked names. A list goes from FindDataFile through ReadLines and ReadItems to
// ReadDataItems, on which the place and name readers build. The low-level readers report failure
// in their return value, while the item readers throw DataFileError. No state is kept between
// calls, so each one searches and reads the disk again.
std::string FolderList(const Paths& paths) {
    std::string out;
    for (const auto& d : paths.dataDirs) {
        if (!out.empty()) out += ", ";
        out += d;
    }
    return out.empty() ? "(no data folder)" : out;
}

std::string Trim(const std::string& s) {
    auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}
}  // namespace

std::string FindDataFile(const Paths& paths, const std::string& name) {
    for (const auto& dir : paths.dataDirs) {
        std::filesystem::path p = std::filesystem::path(dir) / name;
        // The error_code overload does not throw, so a folder that is missing or cannot be
        // examined just passes the search on to the next one.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    throw DataFileError("cannot find the data file " + name + " (searched: " + FolderList(paths) + ")");
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    // On some platforms a folder opens as a stream without an error, so it is turned away before
    // the open.
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    // The last block is usually short and puts the stream in a failed state, so the loop also goes
    // by gcount: 70000 bytes arrive as 65536 and then 4464.
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return text;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // Reaching the end of the file also stops getline, so only bad() tells a read error. On false
    // after a successful open, `lines` may hold the part already read.
    return !in.bad();
}

std::vector<std::string> ReadItems(const std::string& path) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) throw DataFileError("cannot read the data file " + path);
    std::vector<std::string> items;
    for (const auto& line : lines) {
        std::size_t start = 0;
        // Empty items are kept and counted: "a,,b" gives three items, "a," gives two, and an empty
        // line gives one.
        while (true) {
            std::size_t comma = line.find(',', start);
            items.push_back(Trim(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return items;
}

std::vector<std::string> ReadDataItems(const Paths& paths, const std::string& name, std::size_t count) {
    std::string path = FindDataFile(paths, name);
    std::vector<std::string> items = ReadItems(path);
    if (items.size() < count)
        throw DataFileError("the data file " + path + " holds " + std::to_string(items.size()) +
                            " items; the game needs " + std::to_string(count) + " (searched: " + FolderList(paths) +
                            ")");
    items.resize(count);
    return items;
}

void ReadPlaceNames(const Paths& paths, GameState& s) {
    std::vector<std::string> places = ReadDataItems(paths, "placname.dat", kPlaceCount);
    // ReadDataItems returns exactly kPlaceCount items or throws, so a failure leaves the old names
    // untouched.
    std::copy(places.begin(), places.end(), s.PlaceNames.begin());
}

std::vector<std::string> ReadNameList(const Paths& paths, const std::string& name, std::size_t count,
                                      std::size_t longest) {
    std::vector<std::string> names = ReadDataItems(paths, name, count);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        // The length is counted in bytes. The path is looked up again only for the message.
        if (n.empty() || n.size() > longest || !PrintableText(n))
            throw DataFileError("the data file " + FindDataFile(paths, name) + " holds a name the game cannot use, \"" +
                                n + "\" (item " + std::to_string(i + 1) + "): names are 1 to " +
                                std::to_string(longest) + " printable characters");
    }
    return names;
}

}  // namespace korvanth
