// SPDX-License-Identifier: GPL-3.0-or-later
// korvanth in a browser page: the page passes its parameters as arguments,
// the data files are preloaded into /data and the saves live in /saves, which
// the page keeps in IndexedDB.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "core/datafiles.h"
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

}  // namespace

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
    run.pace.tickBatchSeconds = 1.0 / 12;
    run.opening = true;
    const RunResult result = RunGame(host, run);
    if (const std::string failure = result.failure(); !failure.empty()) std::cerr << "korvanth: " << failure << "\n";
    return result.status;
}
