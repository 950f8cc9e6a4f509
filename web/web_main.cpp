// SPDX-License-Identifier: GPL-3.0-or-later
// korvanth in a browser page: the page passes its parameters as arguments,
// the data files are preloaded into /data and the saves live in /saves, which
// the page keeps in IndexedDB one file at a time. Besides main, the page
// asks the game a few questions of its own (below).
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/records.h"
#include "core/datafiles.h"
#include "core/saveload.h"
#include "platform/web_host.h"
#include "run/run_game.h"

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
    run.opening = true;
    const RunResult result = RunGame(host, run);
    if (const std::string failure = result.failure(); !failure.empty()) std::cerr << "korvanth: " << failure << "\n";
    // The hall's own words go to the browser's console; the page's hall
    // shows them too, when it is opened.
    for (const auto& n : result.notices) std::cerr << n << "\n";
    return result.status;
}
