// SPDX-License-Identifier: GPL-3.0-or-later
// The chronicle as plain text (`korvanth --chronicle LETTER`, and a script's
// "chronicle" line) and its pictures (`--plot`).
#pragma once

#include <string>
#include <utility>
#include <vector>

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

// One of the pictures: its title and its points (game time, value), drawn
// as a line of samples or as one mark a point (`bars`).
struct PlotSeries {
    std::string title;
    std::vector<std::pair<double, double>> points;
    bool bars = false;
};

// What the pictures show, in their order: the six of the standing, the
// Thread fallen and destroyed at each Threadfall, and each flight's score;
// a series with nothing to show yet has no points.
std::vector<PlotSeries> ChroniclePlotSeries(const ChronicleData& data);

// The pictures' time axis: the Turn of the date line for a game time.
double PlotTurn(double time);
extern const char* const kPlotTimeAxis;  // its label
// What a chronicle with nothing to draw says instead.
extern const char* const kPlotNothing;

// The standing, the Threadfalls and the flights drawn over the game's dates
// in block characters, within 80 columns and 25 rows a picture, with
// labelled axes. A chronicle with nothing to draw says so.
std::string ChroniclePlot(const ChronicleData& data);

}  // namespace korvanth
