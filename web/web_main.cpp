// SPDX-License-Identifier: GPL-3.0-or-later
// korvanth in a browser page: the page passes its parameters as arguments,
// the data files are preloaded into /data and the saves live in /saves, which
// the page keeps in IndexedDB one file at a time. The game keeps the weyr's
// chronicle as the terminal's does (vael_x.chr beside each save); the page
// shows it beside the screen. Besides main, the page asks the game a few
// questions of its own (below).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/records.h"
#include "chronicle/chronicle.h"
#include "chronicle/chronicle_file.h"
#include "chronicle/chronicle_text.h"
#include "core/datafiles.h"
#include "core/saveload.h"
#include "platform/web_frame.h"
#include "platform/web_host.h"
#include "run/run_game.h"

// Implemented by web/korvanth_library.js: the game saved under `letter` and
// has written its chronicle beside the save (or failed to), so the page
// keeps the two in the browser together.
extern "C" void korvanth_chronicle_saved(const char* letter);

namespace {

using namespace korvanth;

struct WebOptions {
    double speed = 1.0;
    std::optional<std::uint64_t> seed;
};

// The page checks its parameters before it starts the game; what reaches
// here malformed is left at its default with a word on the console.
WebOptions ParseArgs(int argc, char** argv) {
    WebOptions o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        char* end = nullptr;
        if (name == "--speed") {
            const double x = std::strtod(value.c_str(), &end);
            if (*end == '\0' && x >= 0.01 && x <= 1000)
                o.speed = x;
            else
                std::cerr << "korvanth: speed " << value << " ignored (0.01 to 1000)\n";
        } else if (name == "--seed") {
            const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
            if (*end == '\0' && !value.empty() && value[0] != '-')
                o.seed = n;
            else
                std::cerr << "korvanth: seed " << value << " ignored (a whole number)\n";
        }
    }
    return o;
}

// The game being played, for the page's questions; null before it is made
// and after it ended.
const GameState* gPlaying = nullptr;

class WatchPlay final : public RunObserver {
public:
    void began(Game& g) override { gPlaying = &g.state; }
    void ended(Game&, const RunResult&) override { gPlaying = nullptr; }
};

// The chronicle as the terminal keeps it, telling the page when a save's
// chronicle is written and counting the times a load replaced what it held
// (the page then reads its entries afresh; otherwise they only grow).
class WebChronicle final : public Chronicle {
public:
    void saved(const Game& g, const std::string& letter) override {
        Chronicle::saved(g, letter);
        korvanth_chronicle_saved(letter.c_str());
    }
    void loaded(const Game& g, const std::string& letter) override {
        Chronicle::loaded(g, letter);
        ++epoch;
    }
    int epoch = 1;
};

// Outlives main, so the page can still show it after the farewell.
WebChronicle gChronicle;

// A field of the page's lines: tabs and line ends would part it.
std::string Field(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

std::string Decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

// The game's own loader, asked by the page before an uploaded file takes the
// place of a save: an empty text when `size` bytes at `bytes` load as a
// save, else the loader's reason, naming the line. The text lives until the
// next call.
extern "C" __attribute__((used, visibility("default"))) const char* korvanth_check_save(const char* bytes, int size) {
    static std::string why;
    const auto scratch = std::make_unique<GameState>();
    why = size < 0 ? std::string("THE FILE ENDS EARLY")
                   : ParseSave(std::string(bytes, static_cast<std::size_t>(size)), *scratch);
    return why.c_str();
}

// Whether a game is under way (its main loop began and the run has not
// ended): the page then asks before it is left.
extern "C" __attribute__((used, visibility("default"))) int korvanth_game_under_way() {
    return gPlaying && GameBegun(*gPlaying) ? 1 : 0;
}

// The hall of Weyrleaders kept in this browser, as `korvanth --records`
// prints it, with what reading it had to tell. The text lives until the
// next call.
extern "C" __attribute__((used, visibility("default"))) const char* korvanth_hall_text() {
    static std::string text;
    const HallRead hall = ReadHall("/saves");
    text.clear();
    for (const auto& n : hall.notices) text += n + "\n";
    if (hall.ok) text += FormatHall(BestEntries(hall.entries, 10), hall.entries.size());
    return text.c_str();
}

// ---- The chronicle, for the page's panel -------------------------------------

// Grows whenever anything the panel or the chart shows changed: an entry, a
// load, a sample of the standing, a fall or a flight. The page asks it when
// it draws a frame of the game, and reads the rest only when it grew.
extern "C" __attribute__((used, visibility("default"))) double korvanth_chronicle_generation() {
    static std::uint64_t seen[5] = {0, 0, 0, 0, 0};
    static double generation = 0;
    const ChronicleData& d = gChronicle.data();
    const std::uint64_t now[5] = {gChronicle.generation(), static_cast<std::uint64_t>(gChronicle.epoch),
                                  d.standing.size(), d.falls.size(), d.flights.size()};
    if (!std::equal(std::begin(now), std::end(now), std::begin(seen))) {
        std::copy(std::begin(now), std::end(now), std::begin(seen));
        ++generation;
    }
    return generation;
}

// The entries from the `from`th on (oldest first, counted from 0), as lines:
// first "EPOCH COUNT", then for each entry "SCREENS<tab>DATE<tab>SUMMARY".
// Entries are only ever added, but a load replaces them all and the epoch
// grows: when `epoch` is not the chronicle's, every entry comes from the
// first. The text lives until the next call.
extern "C" __attribute__((used, visibility("default"))) const char* korvanth_chronicle_entries(int epoch, int from) {
    static std::string text;
    const auto& entries = gChronicle.data().entries;
    const std::size_t n = entries.size();
    std::size_t first = epoch == gChronicle.epoch && from > 0 ? std::min(static_cast<std::size_t>(from), n) : 0;
    text = std::to_string(gChronicle.epoch) + " " + std::to_string(n) + "\n";
    for (std::size_t k = first; k < n; ++k) {
        const ChronicleEntry& e = entries[k];
        text += std::to_string(e.screens.size()) + "\t" + Field(e.date) + "\t" + Field(e.summary) + "\n";
    }
    return text.c_str();
}

namespace {
WebFrame gShown;  // the chronicle's screen the page asked for last
}

// Screen `page` of entry `index` (oldest first, from 0) of the chronicle of
// `epoch`, packed as the game's frames are: returns its width, or 0 when
// there is no such screen; its cells and text are then read by the two
// below, until the next call.
extern "C" __attribute__((used, visibility("default"))) int korvanth_chronicle_screen(int epoch, int index, int page) {
    const auto& entries = gChronicle.data().entries;
    if (epoch != gChronicle.epoch || index < 0 || static_cast<std::size_t>(index) >= entries.size()) return 0;
    const auto& screens = entries[static_cast<std::size_t>(index)].screens;
    if (page < 0 || static_cast<std::size_t>(page) >= screens.size()) return 0;
    const ChronicleScreen& s = screens[static_cast<std::size_t>(page)];
    if (s.width != 40 && s.width != kMaxColumns) return 0;
    gShown.width = s.width;
    std::size_t i = 0;
    gShown.text.clear();
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= s.width; ++c) {
            gShown.cells[i++] = s.at(r, c).ch;
            gShown.cells[i++] = CellAttribute(s.at(r, c));
        }
        if (r > 1) gShown.text += '\n';
        gShown.text += s.rowText(r);
    }
    return s.width;
}

extern "C" __attribute__((used, visibility("default"))) const std::uint8_t* korvanth_chronicle_screen_cells() {
    return gShown.cells.data();
}

extern "C" __attribute__((used, visibility("default"))) const char* korvanth_chronicle_screen_text() {
    return gShown.text.c_str();
}

// What `korvanth --chronicle LETTER --plot` draws, for the page's chart: a
// line "axis<tab>LABEL", then each series with points as "series<tab>line"
// or "series<tab>bars", a tab and its title, followed by its points, "TURN
// VALUE" a line; or, with nothing to draw, "nothing<tab>" and what the
// terminal says then. The text lives until the next call.
extern "C" __attribute__((used, visibility("default"))) const char* korvanth_chronicle_plot() {
    static std::string text;
    text = std::string("axis\t") + kPlotTimeAxis + "\n";
    bool any = false;
    for (const PlotSeries& s : ChroniclePlotSeries(gChronicle.data())) {
        if (s.points.empty()) continue;
        any = true;
        text += std::string("series\t") + (s.bars ? "bars" : "line") + "\t" + Field(s.title) + "\n";
        for (const auto& [t, v] : s.points) text += Decimal(PlotTurn(t)) + " " + Decimal(v) + "\n";
    }
    if (!any) text += std::string("nothing\t") + kPlotNothing + "\n";
    return text.c_str();
}

// Why `size` bytes at `bytes` cannot be read as a chronicle, as the game
// would say at a load; empty when they can. The page asks before an upload
// goes beside a save. The text lives until the next call.
extern "C" __attribute__((used, visibility("default"))) const char* korvanth_check_chronicle(const char* bytes,
                                                                                             int size) {
    static std::string why;
    ChronicleData scratch;
    why = size < 0 ? std::string("it was not written to its end")
                   : ParseChronicle(std::string(bytes, static_cast<std::size_t>(size)), scratch);
    return why.c_str();
}

int main(int argc, char** argv) {
    const WebOptions o = ParseArgs(argc, argv);
    RunOptions run;
    run.paths.dataDirs.push_back("/data");
    run.paths.saveDir = "/saves";
    WebHost host;
    try {
        ReadDataItems(run.paths, "VAELNAME.txt", kPersonNameCount);
        ReadDataItems(run.paths, "DRGNNAME.txt", kDragonNameCount);
        ReadDataItems(run.paths, "placname.dat", kPlaceCount);
    } catch (const DataFileError& e) {
        std::cerr << "korvanth: " << e.what() << "\n";
        return kExitFailure;
    }
    run.seed = o.seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    run.pace.speed = o.speed;
    run.pace.tickBatchSeconds = 1.0 / 12;  // a unit of the date
    run.pace.stepBatchSeconds = 1.0 / 60;  // a frame, as in the terminal
    run.writeToHall = true;
    WatchPlay watch;
    run.observers.push_back(&watch);
    run.chronicle = &gChronicle;
    run.opening = true;
    const RunResult result = RunGame(host, run);
    if (const std::string failure = result.failure(); !failure.empty()) std::cerr << "korvanth: " << failure << "\n";
    // The hall's own words go to the browser's console; the page's hall
    // shows them too, when it is opened.
    for (const auto& n : result.notices) std::cerr << n << "\n";
    return result.status;
}
