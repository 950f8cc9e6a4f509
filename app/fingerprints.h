// SPDX-License-Identifier: GPL-3.0-or-later
// What a recording depends on besides its keys, and why a replay may have
// gone out of step: the data files and the saves as they were when it began.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/script.h"

namespace korvanth {

// The saves in a folder, by their file names.
std::vector<std::filesystem::path> SavesIn(const std::string& dir);

// The data files the game reads and the saves in the save folder, hashed.
std::vector<Fingerprint> Fingerprints(const Paths& paths);

// The files that are not as they were when `rec` was recorded, one line
// each ("\n  the data file ... is not the one it was recorded with").
std::string Differences(const Recording& rec, const std::vector<Fingerprint>& now);

}  // namespace korvanth
