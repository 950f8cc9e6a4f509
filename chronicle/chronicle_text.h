// SPDX-License-Identifier: GPL-3.0-or-later
// The chronicle as plain text (`korvanth --chronicle LETTER`, and a script's
// "chronicle" line) and its pictures (`--plot`).
#pragma once

#include <string>

#include "chronicle/chronicle.h"

namespace korvanth {

// One line an entry: its date, two blanks, its summary.
std::string EntryLine(const ChronicleEntry& e);

// Every entry, oldest first, each with its screens' rows as text.
std::string ChronicleListing(const ChronicleData& data);

// The script output's form: "@chronicle", then each entry newest first as
// "@entry DATE  SUMMARY", each of its screens as "@page" and 25 rows, and
// "@end".
std::string ChronicleScriptText(const ChronicleData& data);

// The standing, the Threadfalls and the flights drawn over the game's dates
// in block characters, within 80 columns and 25 rows a picture, with
// labelled axes. A chronicle with nothing to draw says so.
std::string ChroniclePlot(const ChronicleData& data);

}  // namespace korvanth
