// SPDX-License-Identifier: GPL-3.0-or-later
#include "chronicle/chronicle_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace korvanth {

// Renders a chronicle as plain text in three forms: a listing, a marked-up form for scripts, and
// pictures in block characters. The first two build on the same entry line and row writer, and
// differ in order and markers. The pictures take two steps: the samples and marks are first sorted
// into titled series of points, then one time span is found over all the series and each is drawn
// against it. The chronicle is only read.
std::string EntryLine(const ChronicleEntry& e) { return e.date + "  " + e.summary; }

namespace {
void Rows(std::string& out, const ChronicleScreen& s, const char* lead) {
    for (int r = 1; r <= kRows; ++r) out += lead + s.rowText(r) + "\n";
}
}  // namespace

std::string ChronicleListing(const ChronicleData& d) {
    std::string out;
    for (const ChronicleEntry& e : d.entries) {
        out += EntryLine(e) + "\n";
        for (std::size_t k = 0; k < e.screens.size(); ++k) {
            out += "  -- screen " + std::to_string(k + 1) + " of " + std::to_string(e.screens.size()) + " --\n";
            Rows(out, e.screens[k], "  |");
        }
    }
    if (d.entries.empty()) out += "The chronicle has no entries yet.\n";
    return out;
}

std::string ChronicleScriptText(const ChronicleData& d) {
    std::string out = "@chronicle\n";
    // Entries are kept oldest first, so they are walked backwards here; the screens within an
    // entry stay in their own order.
    for (auto it = d.entries.rbegin(); it != d.entries.rend(); ++it) {
        out += "@entry " + EntryLine(*it) + "\n";
        for (const ChronicleScreen& s : it->screens) {
            out += "@page\n";
            Rows(out, s, "");
        }
    }
    out += "@end\n";
    return out;
}

namespace {

constexpr int kPlotWidth = 64;  // columns of the drawing, within 80 with its scale
constexpr int kPlotHeight = 16;

std::string Number(double v) {
    char buf[32];
    if (std::fabs(v - std::round(v)) < 1e-9)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// One picture of at most 80 columns and 25 rows: a title, the scale at the
// left, the drawing, the axis of Turns under it.
std::string Picture(const PlotSeries& s, double t0, double t1) {
    double lo = 1e300, hi = -1e300;
    for (auto& p : s.points) {
        lo = std::min(lo, p.second);
        hi = std::max(hi, p.second);
    }
    // Bars, and lines that stay above zero, get a floor of zero, so heights compare as true
    // proportions.
    if (s.bars || lo > 0) lo = std::min(lo, 0.0);
    // Equal bounds, as when all values are 0, would divide by zero below.
    if (hi <= lo) hi = lo + 1;
    // Columns: the latest value falling in each.
    std::vector<double> col(kPlotWidth, std::nan(""));
    double span = t1 > t0 ? t1 - t0 : 1;
    for (auto& p : s.points) {
        // Rounds to the nearest of columns 0..63: with times 0 to 2000, a point at 1000 gives 31.5
        // and lands in column 32.
        int c = static_cast<int>(std::floor((p.first - t0) / span * (kPlotWidth - 1) + 0.5));
        c = std::clamp(c, 0, kPlotWidth - 1);
        auto k = static_cast<std::size_t>(c);
        // A line keeps the last point put in a column, so its points must come in time order; bars
        // keep the tallest, so that a small mark does not hide a big one.
        col[k] = std::isnan(col[k]) || !s.bars ? p.second : std::max(col[k], p.second);
    }
    // The standing holds its value until the next sample: a column between
    // two samples that no sample fell in shows the one before, not a gap.
    if (!s.bars) {
        int last = -1;
        for (int c = 0; c < kPlotWidth; ++c) {
            if (std::isnan(col[static_cast<std::size_t>(c)])) continue;
            // With no earlier sample (last is -1) nothing is filled, so columns before the first
            // sample stay blank, as do those after the last.
            for (int k = last + 1; last >= 0 && k < c; ++k)
                col[static_cast<std::size_t>(k)] = col[static_cast<std::size_t>(last)];
            last = c;
        }
    }
    // Eighths of a cell, for the block characters rising from the floor.
    static const char* const kBlocks[9] = {" ",      "\u2581", "\u2582", "\u2583", "\u2584",
                                           "\u2585", "\u2586", "\u2587", "\u2588"};
    std::string out = s.title + "\n";
    for (int row = kPlotHeight; row >= 1; --row) {
        std::string label = (row == kPlotHeight || row == 1 || row == kPlotHeight / 2)
                                ? Number(row == 1 ? lo : (row == kPlotHeight ? hi : (lo + hi) / 2))
                                : "";
        char head[16];
        std::snprintf(head, sizeof head, "%8s |", label.c_str());
        out += head;
        for (int c = 0; c < kPlotWidth; ++c) {
            double v = col[static_cast<std::size_t>(c)];
            if (std::isnan(v)) {
                out += ' ';
                continue;
            }
            // The full height is 16 rows of 8 eighths, and the rows below this one are taken off.
            // With a scale of 0 to 4, 2.6 stands 83.2 eighths high: rows 1 to 10 are full, row 11
            // gets 3 eighths, and row 12 comes out negative and is clamped to a blank.
            double eighths = (v - lo) / (hi - lo) * kPlotHeight * 8 - (row - 1) * 8;
            int e = static_cast<int>(std::clamp(std::floor(eighths + 0.5), 0.0, 8.0));
            if (row == 1 && e == 0) e = 1;  // a value at the floor still shows
            out += kBlocks[e];
        }
        while (out.back() == ' ') out.pop_back();
        out += "\n";
    }
    out += "         +" + std::string(kPlotWidth, '-') + "\n";
    std::string axis(kPlotWidth + 10, ' ');
    auto put = [&](int c, const std::string& text) {
        // Centres the text on its column, then keeps it within the drawing, which starts 10
        // characters in: "12.5" at column 63 would start at 71 and is moved back to 70, to end at
        // 73.
        int at =
            std::clamp(10 + c - static_cast<int>(text.size()) / 2, 10, kPlotWidth + 10 - static_cast<int>(text.size()));
        for (std::size_t k = 0; k < text.size(); ++k) axis[static_cast<std::size_t>(at) + k] = text[k];
    };
    // Rounded to tenths first, so that Turn 3.04 prints as "3" and not "3.0".
    put(0, Number(std::round(PlotTurn(t0) * 10) / 10));
    put(kPlotWidth / 2, Number(std::round(PlotTurn((t0 + t1) / 2) * 10) / 10));
    put(kPlotWidth - 1, Number(std::round(PlotTurn(t1) * 10) / 10));
    while (!axis.empty() && axis.back() == ' ') axis.pop_back();
    out += axis + "\n";
    out += std::string(10, ' ') + kPlotTimeAxis + "\n";
    return out;
}

}  // namespace

// A Turn is 2000 units of game time: 3000 gives 1.5.
double PlotTurn(double time) { return time / 2000.0; }

const char* const kPlotTimeAxis = "Turns from the start of the Pass";
const char* const kPlotNothing =
    "The chronicle has nothing to draw yet: its samples come every 100 units of game time.";

std::vector<PlotSeries> ChroniclePlotSeries(const ChronicleData& d) {
    std::vector<PlotSeries> all;
    auto standing = [&](const char* title, std::function<double(const StandingSample&)> f) {
        PlotSeries s{title, {}, false};
        for (const StandingSample& x : d.standing) s.points.emplace_back(x.time, f(x));
        all.push_back(std::move(s));
    };
    standing("Regard of the other weyrs (average, 1..5)", [](const StandingSample& x) { return x.weyrs; });
    standing("Regard of the Craftmasters (average, 1..5)", [](const StandingSample& x) { return x.crafts; });
    standing("Regard of the holders (average, 1..5)", [](const StandingSample& x) { return x.holders; });
    standing("Dragonriders present", [](const StandingSample& x) { return x.riders; });
    standing("Dragons fit to fly", [](const StandingSample& x) { return x.dragons; });
    standing("Morale of the wings (average, 0..9)", [](const StandingSample& x) { return x.morale; });
    PlotSeries fell{"Thread fallen at each Threadfall (clumps)", {}, true};
    PlotSeries destroyed{"Thread destroyed at each Threadfall (clumps)", {}, true};
    for (const FallMark& f : d.falls) {
        fell.points.emplace_back(f.time, f.fell);
        destroyed.points.emplace_back(f.time, f.destroyed);
    }
    PlotSeries flights{"Score of each mating flight (out of 138)", {}, true};
    for (const FlightMark& f : d.flights) flights.points.emplace_back(f.time, f.score);
    all.push_back(std::move(fell));
    all.push_back(std::move(destroyed));
    all.push_back(std::move(flights));
    return all;
}

std::string ChroniclePlot(const ChronicleData& d) {
    const std::vector<PlotSeries> all = ChroniclePlotSeries(d);
    // The span is shared by all the series, so the same column means the same date in every
    // picture. The bounds start crossed and stay so only when no series has a point.
    double t0 = 1e300, t1 = -1e300;
    for (const PlotSeries& s : all)
        for (auto& p : s.points) {
            t0 = std::min(t0, p.first);
            t1 = std::max(t1, p.first);
        }
    if (t0 > t1) return std::string(kPlotNothing) + "\n";
    std::string out;
    for (const PlotSeries& s : all) {
        if (s.points.empty()) continue;
        if (!out.empty()) out += "\n";
        out += Picture(s, t0, t1);
    }
    return out;
}

}  // namespace korvanth
