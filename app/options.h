// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of korvanth: what it may say, the help that lists it, and
// where the run's files are (the data folders and the save folder).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/game.h"

namespace korvanth {

struct Options {
    std::optional<std::string> script;
    std::optional<std::string> record;
    std::optional<std::string> replay;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> saveDir;
    std::optional<std::string> dataDir;
    std::optional<double> speed;
    std::optional<std::string> chronicle;  // --chronicle LETTER: print it and exit
    bool plot = false;                     // ... as pictures
    bool noChronicle = false;
    bool mute = false;
    bool lines = false;  // the game as lines of text (platform/lines_host.h)
    bool records = false;
    bool hall = false;  // a --script game goes into the hall of Weyrleaders too
    bool help = false;
};

// Reads the arguments into `o`. An exit status when the program ends here
// (--version, a wrong option: said on standard error), else nothing.
std::optional<int> ParseArgs(int argc, char** argv, Options& o);

// The help text, and where this run's files are.
std::string Usage(const std::string& saveDir, const std::string& dataDir);

// The data folders and the save folder: the options', else the
// environment's, else the installed and the source tree's.
Paths ResolvePaths(const Options& o);

// The folder the data files are found in (empty: none).
std::string FoundDataDir(const Paths& paths);

}  // namespace korvanth
