// SPDX-License-Identifier: GPL-3.0-or-later
// korvanth: the choice of front end for the command line (app/options.h),
// each of them a run of the game (run/run_game.h) on its Host, and what the
// program says when it ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/fingerprints.h"
#include "app/options.h"
#include "app/records.h"
#include "chronicle/chronicle.h"
#include "chronicle/chronicle_file.h"
#include "chronicle/chronicle_text.h"
#include "core/datafiles.h"
#include "core/game.h"
#include "platform/headless_host.h"
#include "platform/recording_host.h"
#include "platform/replay_host.h"
#include "platform/script.h"
#include "run/exit_status.h"
#include "run/run_game.h"
#ifdef KORVANTH_HAVE_TERMINAL
#include "platform/lines_host.h"
#include "platform/terminal_host.h"
#endif

#ifndef KORVANTH_VERSION
#define KORVANTH_VERSION "0"
#endif

namespace {

using namespace korvanth;

// Everything the game needs from its folders, checked before the screen is
// taken, so a broken installation says so plainly.
void CheckFolders(const Paths& paths) {
    ReadNameList(paths, "VAELNAME.txt", kPersonNameCount, kLongestName);
    ReadNameList(paths, "DRGNNAME.txt", kDragonNameCount, kLongestDragonName);
    ReadDataItems(paths, "placname.dat", kPlaceCount);
    std::error_code ec;
    std::filesystem::create_directories(paths.saveDir, ec);
    if (!std::filesystem::is_directory(paths.saveDir))
        throw DataFileError("cannot create the save folder " + paths.saveDir +
                            (ec ? " (" + ec.message() + ")" : std::string()));
}

// The run of the options' game: its folders, seed and pace.
RunOptions GameRun(const Options& o, const Paths& paths, std::uint64_t seed) {
    RunOptions run;
    run.paths = paths;
    run.seed = seed;
    run.pace.speed = o.speed.value_or(1.0);
    return run;
}

void PrintNotices(const std::vector<std::string>& notices) {
    for (const auto& n : notices) std::cerr << "korvanth: " << n << "\n";
}

// What the run had to say, for after the terminal is given back: the hall's
// notices, then the error it ended with.
void Report(const RunResult& result, const std::string& failure) {
    PrintNotices(result.notices);
    if (!failure.empty()) std::cerr << "korvanth: " << failure << "\n";
}

// --chronicle LETTER, with --plot its pictures.
int PrintChronicle(const Paths& paths, const std::string& letter, bool plot) {
    std::string path = ChroniclePath(paths, letter);
    ChronicleRead read = ReadChronicle(path);
    if (!read.problem.empty()) {
        std::cerr << "korvanth: " << read.problem << " (" << path << ")\n";
        return kExitFailure;
    }
    std::cout << (plot ? ChroniclePlot(read.data) : ChronicleListing(read.data));
    return kExitOk;
}

int PrintHall(const Paths& paths) {
    HallRead hall = ReadHall(paths.saveDir);
    PrintNotices(hall.notices);
    if (!hall.ok) return kExitFailure;
    std::cout << FormatHall(BestEntries(hall.entries, 10), hall.entries.size());
    return kExitOk;
}

// --script: the game headless, its screens on standard output.
int PlayScript(Options o, const Paths& paths) {
    std::optional<std::string> text = ReadWholeFile(*o.script);
    if (!text) {
        std::cerr << "korvanth: cannot read the script " << *o.script << "\n";
        return kExitUsage;
    }
    // A recording names its seed and speed in its first comment lines; they
    // count when the command line does not give them.
    ScriptHeader header = ReadScriptHeader(*text);
    if (!o.seed) o.seed = header.seed;
    if (!o.speed) o.speed = header.speed;
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ParseScript(*text, steps, error)) {
        std::cerr << "korvanth: " << error << "\n";
        return kExitUsage;
    }
    HeadlessHost host(std::move(steps), std::cout);
    RunOptions run = GameRun(o, paths, o.seed.value_or(1));
    run.writeToHall = o.hall;
    Chronicle chronicle;
    if (!o.noChronicle) {
        run.chronicle = &chronicle;
        host.showChronicleWith([&chronicle] { return ChronicleScriptText(chronicle.data()); });
    }
    RunResult result = RunGame(host, run);
    std::cout.flush();
    Report(result, result.failure());
    return result.status;
}

#ifdef KORVANTH_HAVE_TERMINAL

// What the player plays on: the drawn screen, or lines of text (--lines).
struct FrontEnd {
    std::unique_ptr<TerminalHost> screen;
    std::unique_ptr<LinesHost> lines;
    Host& host() { return screen ? static_cast<Host&>(*screen) : static_cast<Host&>(*lines); }
    void shutdown() {
        if (screen) screen->shutdown();
        if (lines) lines->shutdown();
    }
    // The chronicle's viewer draws on the screen; lines of text have none yet.
    void showChronicle(const ChronicleData* chronicle) {
        if (screen) screen->showChronicle(chronicle);
    }
};

std::unique_ptr<FrontEnd> OpenTerminal(const Options& o, bool mute) {
    try {
        auto f = std::make_unique<FrontEnd>();
        if (o.lines)
            f->lines = std::make_unique<LinesHost>(LinesOptions{mute});
        else
            f->screen = std::make_unique<TerminalHost>(TerminalOptions{mute});
        return f;
    } catch (const std::exception& e) {
        std::cerr << "korvanth: " << e.what() << "\n";
        return nullptr;
    }
}

// A game in the terminal, written down as it goes with --record.
int PlayInTerminal(const Options& o, const Paths& paths) {
    std::uint64_t seed =
        o.seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::ofstream recordFile;
    if (o.record) {
        recordFile.open(*o.record, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::cerr << "korvanth: cannot write the recording " << *o.record << "\n";
            return kExitFailure;
        }
        ScriptWriter header([&](const std::string& line) { recordFile << line << "\n"; });
        header.seed(seed);
        if (o.speed) header.speed(*o.speed);
        header.comment(std::string("recorded by korvanth ") + KORVANTH_VERSION +
                       "; replay with: korvanth --script FILE");
        for (const Fingerprint& f : Fingerprints(paths)) header.fingerprint(f);
        recordFile.flush();
    }
    std::unique_ptr<FrontEnd> host = OpenTerminal(o, o.mute);
    if (!host) return kExitFailure;
    RunOptions run = GameRun(o, paths, seed);
    run.writeToHall = true;
    Chronicle chronicle;
    if (!o.noChronicle) {
        run.chronicle = &chronicle;
        host->showChronicle(&chronicle.data());
    }
    RunResult result;
    if (o.record) {
        // A recording steps every tick exactly, as its replay will.
        RecordingHost recorder(host->host(), recordFile);
        CheckpointHost checked(recorder, recordFile);
        result = RunGame(checked, run);
    } else {
        run.opening = true;
        run.pace.tickBatchSeconds = 1.0 / 12;  // a unit of the date
        run.pace.stepBatchSeconds = 1.0 / 60;  // a frame
        result = RunGame(host->host(), run);
    }
    host->showChronicle(nullptr);
    host->shutdown();
    Report(result, result.failure());
    return result.status;
}

// --replay: watches a recording in the terminal. The game plays in a copy of
// the save folder: a replayed save must not overwrite the player's own games.
int Replay(const Options& o, const Paths& paths) {
    std::optional<std::string> text = ReadWholeFile(*o.replay);
    if (!text) {
        std::cerr << "korvanth: cannot read the recording " << *o.replay << "\n";
        return kExitUsage;
    }
    // The recording's own seed and pace; --speed is the replay's.
    ScriptHeader header = ReadScriptHeader(*text);
    Recording rec;
    std::string error;
    if (!ParseRecording(*text, rec, error)) {
        std::cerr << "korvanth: " << error << "\n";
        return kExitUsage;
    }
    std::string differences = Differences(rec, Fingerprints(paths));
    if (rec.checkpoints.empty() && !differences.empty()) {
        std::cerr << "korvanth: the recording cannot be replayed as it was made:" << differences << "\n";
        return kExitOutOfStep;
    }
    char scratch[] = "/tmp/korvanth-replay-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::cerr << "korvanth: cannot make a folder for the replay's saves in /tmp\n";
        return kExitFailure;
    }
    Paths replayPaths = paths;
    replayPaths.saveDir = scratch;
    std::error_code ec;
    for (const auto& p : SavesIn(paths.saveDir))
        std::filesystem::copy_file(p, std::filesystem::path(scratch) / p.filename(), ec);
    double speed = o.speed.value_or(1.0);
    std::unique_ptr<FrontEnd> host = OpenTerminal(o, o.mute || speed != 1);
    if (!host) {
        std::filesystem::remove_all(scratch, ec);
        return kExitFailure;
    }
    Options game;
    game.speed = header.speed;
    RunOptions run = GameRun(game, replayPaths, header.seed.value_or(1));
    run.writeToHall = true;  // into the copy, which goes with the replay
    RunResult result;
    std::string failure;
    try {
        ReplayHost replay(host->host(), std::move(rec), speed);
        result = RunGame(replay, run);
        failure = result.failure();
    } catch (const OutOfStep& step) {
        char at[32];
        std::snprintf(at, sizeof at, "%.1f", step.at);
        failure = std::string("the replay went out of step ") + at +
                  " s into the recording: the screen is no longer the one recorded, so it stops here "
                  "rather than show a different game." +
                  (differences.empty() ? "\n  its data files and saves are the ones it was recorded with; "
                                         "it was recorded by korvanth " +
                                             (rec.version.empty() ? std::string("(unknown)") : rec.version) +
                                             ", this is korvanth " KORVANTH_VERSION
                                       : differences);
        result.status = kExitOutOfStep;
    }
    host->shutdown();
    std::filesystem::remove_all(scratch, ec);
    Report(result, failure);
    return result.status;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto status = ParseArgs(argc, argv, o)) return *status;
    Paths paths = ResolvePaths(o);
    if (o.help) {
        std::cout << Usage(paths.saveDir, FoundDataDir(paths));
        return kExitOk;
    }
    if (o.records) return PrintHall(paths);
    if (o.chronicle) return PrintChronicle(paths, *o.chronicle, o.plot);
    try {
        CheckFolders(paths);
    } catch (const DataFileError& e) {
        std::cerr << "korvanth: " << e.what() << "\n";
        return kExitFailure;
    }
    if (o.script) return PlayScript(o, paths);
#ifdef KORVANTH_HAVE_TERMINAL
    if (o.replay) return Replay(o, paths);
    return PlayInTerminal(o, paths);
#else
    std::cerr << "korvanth: this build has no terminal front end; use --script FILE\n";
    return kExitFailure;
#endif
}
