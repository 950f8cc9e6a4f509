// korvanth: the command line, the choice of front end, the farewell's catch
// and the exit codes.
#include <algorithm>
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

#include "app/records.h"
#include "app/routines_table.h"
#include "core/console/console.h"
#include "core/datafiles.h"
#include "core/farewell.h"
#include "core/game.h"
#include "core/startup.h"
#include "platform/headless_host.h"
#include "platform/recording_host.h"
#include "platform/replay_host.h"
#ifdef KORVANTH_HAVE_TERMINAL
#include "platform/lines_host.h"
#include "platform/terminal_host.h"
#endif

#ifndef KORVANTH_VERSION
#define KORVANTH_VERSION "0"
#endif

namespace {

using namespace korvanth;

struct Options {
    std::optional<std::string> script;
    std::optional<std::string> record;
    std::optional<std::string> replay;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> saveDir;
    std::optional<std::string> dataDir;
    std::optional<double> speed;
    bool mute = false;
    bool lines = false;
    bool records = false;
    bool help = false;
};

struct OptionHelp {
    const char* name;
    const char* value;  // what follows the option, or empty
    const char* meaning;
};

// Every option the program takes, as --help shows them: one line each, the
// details are the manual page's.
constexpr OptionHelp kOptionHelp[] = {
    {"--mute", "", "play without sound"},
    {"--lines", "", "play in plain lines of text (screen readers, braille)"},
    {"--speed", "X", "run the game clock X times as fast (0.01 to 1000)"},
    {"--seed", "N", "start the random generator from N (default: the clock)"},
    {"--save-dir", "DIR", "keep saves, name lists and the hall of Weyrleaders in DIR"},
    {"--data-dir", "DIR", "read the game's data files from DIR"},
    {"--script", "FILE", "play FILE headless, screens on standard output"},
    {"--record", "FILE", "write this session to FILE as a script that replays it"},
    {"--replay", "FILE", "watch a recording at its pace (--speed X: X times as fast)"},
    {"--records", "", "print the hall of Weyrleaders (the best ten) and exit"},
    {"--help", "", "show this help and exit"},
    {"--version", "", "show the version and exit"},
};

// The help text, and where this run's files are.
std::string Usage(const std::string& saveDir, const std::string& dataDir) {
    std::ostringstream out;
    out << "Usage: korvanth [OPTION]...\n"
           "Lead a weyr of dragonriders on the world of Vael.\n\n";
    for (const OptionHelp& o : kOptionHelp) {
        std::string head = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : std::string());
        head.resize(std::max<std::size_t>(head.size() + 1, 21), ' ');
        out << head << o.meaning << "\n";
    }
    out << "\nEsc ends the game at any time. Saved games: command 9 saves, 10 loads.\n"
           "Saves and the hall of Weyrleaders: "
        << saveDir << "\nData files: " << (dataDir.empty() ? std::string("not found") : dataDir)
        << "\nThe manual page korvanth(6) tells more.\n";
    return out.str();
}

int UsageError(const std::string& message) {
    std::cerr << "korvanth: " << message << "\nTry 'korvanth --help' for more information.\n";
    return 2;
}

std::optional<int> ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasValue = false;
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        auto need = [&]() -> std::optional<std::string> {
            if (hasValue) return value;
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        // Only what --help lists is taken, so the help cannot leave one out.
        bool listed = std::any_of(std::begin(kOptionHelp), std::end(kOptionHelp),
                                  [&](const OptionHelp& h) { return a == h.name; });
        if (!listed && a != "-h") return UsageError("unknown option '" + a + "'");
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--version") {
            std::cout << "korvanth " << KORVANTH_VERSION << "\n";
            return 0;
        }
        if (a == "--mute") {
            o.mute = true;
        } else if (a == "--lines") {
            o.lines = true;
        } else if (a == "--records") {
            o.records = true;
        } else if (a == "--script" || a == "--record" || a == "--replay" || a == "--save-dir" || a == "--data-dir" ||
                   a == "--seed" || a == "--speed") {
            auto v = need();
            if (!v || v->empty()) return UsageError("option " + a + " needs a value");
            if (a == "--script") o.script = *v;
            if (a == "--record") o.record = *v;
            if (a == "--replay") o.replay = *v;
            if (a == "--save-dir") o.saveDir = *v;
            if (a == "--data-dir") o.dataDir = *v;
            if (a == "--seed") {
                char* end = nullptr;
                unsigned long long n = std::strtoull(v->c_str(), &end, 10);
                if (*end != '\0' || (*v)[0] == '-') return UsageError("--seed needs a whole number");
                o.seed = n;
            }
            if (a == "--speed") {
                char* end = nullptr;
                double x = std::strtod(v->c_str(), &end);
                if (*end != '\0' || !(x >= 0.01 && x <= 1000))
                    return UsageError("--speed needs a number from 0.01 to 1000");
                o.speed = x;
            }
        } else {
            return UsageError("unknown option '" + a + "'");
        }
    }
    if (o.lines && (o.script || o.records))
        return UsageError("--lines is a way to play; it cannot go with --script or --records");
    if (o.script && o.record) return UsageError("--record plays in the terminal; it cannot go with --script");
    if (o.records && (o.script || o.record))
        return UsageError("--records prints the hall of Weyrleaders; it cannot go with --script or --record");
    if (o.replay && (o.script || o.record || o.seed))
        return UsageError("--replay plays a recording as it was made; it cannot go with --script, --record or --seed");
    return std::nullopt;
}

// A recording names its seed and speed in its first comment lines; they
// count when the command line does not give them.
void ReadScriptHeader(const std::string& text, Options& o) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && line.rfind('#', 0) == 0) {
        if (line.rfind("# seed ", 0) == 0 && !o.seed) {
            char* end = nullptr;
            unsigned long long n = std::strtoull(line.c_str() + 7, &end, 10);
            if (end != line.c_str() + 7) o.seed = n;
        }
        if (line.rfind("# speed ", 0) == 0 && !o.speed) {
            char* end = nullptr;
            double x = std::strtod(line.c_str() + 8, &end);
            if (end != line.c_str() + 8 && x >= 0.01 && x <= 1000) o.speed = x;
        }
    }
}

// The share folder beside the folder the program runs from (games/../share
// /korvanth), so an installed game finds its data under whatever prefix it
// was installed or packaged to.
std::optional<std::string> InstalledDataDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return (exe.parent_path().parent_path() / "share" / "korvanth").string();
}

Paths ResolvePaths(const Options& o) {
    Paths p;
    if (o.dataDir) {
        p.dataDirs.push_back(*o.dataDir);
    } else {
        if (const char* env = std::getenv("KORVANTH_DATA_DIR"); env && *env) p.dataDirs.push_back(env);
        if (auto beside = InstalledDataDir(); beside && *beside != KORVANTH_INSTALL_DATA_DIR)
            p.dataDirs.push_back(*beside);
        p.dataDirs.push_back(KORVANTH_INSTALL_DATA_DIR);
        p.dataDirs.push_back(KORVANTH_SOURCE_DATA_DIR);
    }
    if (o.saveDir) {
        p.saveDir = *o.saveDir;
    } else if (const char* env = std::getenv("KORVANTH_SAVE_DIR"); env && *env) {
        p.saveDir = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        p.saveDir = (std::filesystem::path(xdg) / "korvanth").string();
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        p.saveDir = (std::filesystem::path(home) / ".local" / "share" / "korvanth").string();
    } else {
        p.saveDir = ".";
    }
    return p;
}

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

// Plays the game on `host` until it ends; returns the exit status.
// `opening`: the intro and title; `realTime`: a player at a terminal, for
// whom clock ticks may gather into frames (a recording steps them exactly).
// What the hall of Weyrleaders has to tell goes to `notices`, for after the
// terminal is given back.
int Play(Host& host, const Options& o, const Paths& paths, std::uint64_t seed, bool opening, bool realTime,
         std::vector<std::string>& notices) {
    PaceOptions pace;
    pace.speed = o.speed.value_or(1.0);
    if (realTime) {
        pace.tickBatchSeconds = 1.0 / 12;  // a unit of the date
        pace.stepBatchSeconds = 1.0 / 60;  // a frame
    }
    Console con(host, pace);
    Random rng(seed);
    NameSource persons, dragons;
    Game g{GameState{}, con, rng, persons, dragons, paths};
    Routines routines = GameRoutines();
    try {
        StartUp(g, routines, StartOptions{opening});
    } catch (const FarewellRequest&) {
        // Entered before the ballad, so a player who closes the terminal at
        // the farewell still has his game in the hall.
        if (GameBegun(g.state)) {
            notices = AppendToHall(paths.saveDir, EntryOfGame(g.state, EndingOf(g.state)));
        }
        Farewell(g);
        host.finish(con.screen());
    }
    return 0;
}

void PrintNotices(const std::vector<std::string>& notices) {
    for (const auto& n : notices) std::cerr << "korvanth: " << n << "\n";
}

int PrintHall(const Paths& paths) {
    HallRead hall = ReadHall(paths.saveDir);
    PrintNotices(hall.notices);
    if (!hall.ok) return 1;
    std::cout << FormatHall(BestEntries(hall.entries, 10), hall.entries.size());
    return 0;
}

std::string FoundDataDir(const Paths& paths) {
    try {
        return std::filesystem::path(FindDataFile(paths, "VAELNAME.txt")).parent_path().string();
    } catch (const DataFileError&) {
        return {};
    }
}

#ifdef KORVANTH_HAVE_TERMINAL
// What the player plays on: the full screen, or lines of text (--lines).
struct FrontEnd {
    std::unique_ptr<TerminalHost> screen;
    std::unique_ptr<LinesHost> lines;
    Host& host() { return screen ? static_cast<Host&>(*screen) : static_cast<Host&>(*lines); }
    void shutdown() {
        if (screen) screen->shutdown();
        if (lines) lines->shutdown();
    }
};

// Throws std::runtime_error when the terminal cannot be used.
FrontEnd OpenFrontEnd(const Options& o, bool mute) {
    FrontEnd f;
    if (o.lines)
        f.lines = std::make_unique<LinesHost>(LinesOptions{mute});
    else
        f.screen = std::make_unique<TerminalHost>(TerminalOptions{mute});
    return f;
}

const char* const kDataFiles[] = {"VAELNAME.txt", "DRGNNAME.txt", "placname.dat", "BALLADS.TXT"};

// The saves in a folder, by their file names.
std::vector<std::filesystem::path> SavesIn(const std::string& dir) {
    std::vector<std::filesystem::path> saves;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = f.path().filename().string();
        if (name.size() == 10 && name.rfind("vael_", 0) == 0 && f.path().extension() == ".sav")
            saves.push_back(f.path());
    }
    return saves;
}

// What a recording depends on besides its keys: the data files and the
// saves there when it began.
std::vector<Fingerprint> Fingerprints(const Paths& paths) {
    std::vector<Fingerprint> files;
    for (const char* name : kDataFiles) {
        std::string hash = "none";
        try {
            hash = FileHash(FindDataFile(paths, name));
        } catch (const DataFileError&) {
        }
        files.push_back({"data", name, hash});
    }
    for (const auto& p : SavesIn(paths.saveDir))
        files.push_back({"save", Lower(p.filename().string()), FileHash(p.string())});
    return files;
}

// Why a replay may have gone out of step: the files that are not as they
// were when it was recorded.
std::string Differences(const Recording& rec, const std::vector<Fingerprint>& now) {
    std::string out;
    for (const auto& then : rec.files) {
        std::string hash = "none";
        for (const auto& f : now)
            if (f.kind == then.kind && f.name == then.name) hash = f.hash;
        if (hash == then.hash) continue;
        std::string what = then.kind == "data" ? "the data file " + then.name : "the save " + then.name;
        if (then.hash == "none")
            out += "\n  " + what + " was not there when it was recorded";
        else if (hash == "none")
            out += "\n  " + what + " was there when it was recorded and is not now";
        else
            out += "\n  " + what + " is not the one it was recorded with";
    }
    if (!rec.files.empty())
        for (const auto& f : now) {
            if (f.kind != "save") continue;
            bool known = false;
            for (const auto& then : rec.files) known = known || (then.kind == "save" && then.name == f.name);
            if (!known) out += "\n  the save " + f.name + " was not there when it was recorded";
        }
    return out;
}

// Watches a recording in the terminal. The game plays in a copy of the save
// folder: a replayed save must not overwrite the player's own games.
int Replay(const Options& o, const Paths& paths) {
    std::ifstream in(*o.replay, std::ios::binary);
    if (!in) {
        std::cerr << "korvanth: cannot read the recording " << *o.replay << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    Options game;  // the recording's own seed and pace; --speed is the replay's
    ReadScriptHeader(text.str(), game);
    Recording rec;
    std::string error;
    if (!ParseRecording(text.str(), rec, error)) {
        std::cerr << "korvanth: " << error << "\n";
        return 2;
    }
    std::vector<Fingerprint> now = Fingerprints(paths);
    std::string differences = Differences(rec, now);
    if (rec.checkpoints.empty() && !differences.empty()) {
        std::cerr << "korvanth: the recording cannot be replayed as it was made:" << differences << "\n";
        return 3;
    }
    char scratch[] = "/tmp/korvanth-replay-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::cerr << "korvanth: cannot make a folder for the replay's saves in /tmp\n";
        return 1;
    }
    Paths replayPaths = paths;
    replayPaths.saveDir = scratch;
    std::error_code ec;
    for (const auto& p : SavesIn(paths.saveDir))
        std::filesystem::copy_file(p, std::filesystem::path(scratch) / p.filename(), ec);
    double speed = o.speed.value_or(1.0);
    int status = 0;
    std::string failure;
    std::vector<std::string> notices;
    {
        FrontEnd host;
        try {
            host = OpenFrontEnd(o, o.mute || speed != 1);
        } catch (const std::exception& e) {
            std::filesystem::remove_all(scratch, ec);
            std::cerr << "korvanth: " << e.what() << "\n";
            return 1;
        }
        try {
            ReplayHost replay(host.host(), std::move(rec), speed);
            status = Play(replay, game, replayPaths, game.seed.value_or(1), false, false, notices);
        } catch (const HostQuit& q) {
            status = q.status;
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
            status = 3;
        } catch (const DataFileError& e) {
            failure = e.what();
            status = 1;
        } catch (const std::exception& e) {
            failure = std::string("unexpected error: ") + e.what();
            status = 70;
        }
        host.shutdown();
    }
    std::filesystem::remove_all(scratch, ec);
    PrintNotices(notices);
    if (!failure.empty()) std::cerr << "korvanth: " << failure << "\n";
    return status;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto status = ParseArgs(argc, argv, o)) return *status;
    Paths paths = ResolvePaths(o);
    if (o.help) {
        std::cout << Usage(paths.saveDir, FoundDataDir(paths));
        return 0;
    }
    if (o.records) return PrintHall(paths);
    try {
        CheckFolders(paths);
    } catch (const DataFileError& e) {
        std::cerr << "korvanth: " << e.what() << "\n";
        return 1;
    }

    if (o.script) {
        std::ifstream in(*o.script, std::ios::binary);
        if (!in) {
            std::cerr << "korvanth: cannot read the script " << *o.script << "\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::vector<ScriptStep> steps;
        std::string error;
        ReadScriptHeader(text.str(), o);
        if (!ParseScript(text.str(), steps, error)) {
            std::cerr << "korvanth: " << error << "\n";
            return 2;
        }
        HeadlessHost host(std::move(steps), std::cout);
        std::vector<std::string> notices;
        int status = 0;
        try {
            status = Play(host, o, paths, o.seed.value_or(1), false, false, notices);
        } catch (const HostQuit& q) {
            std::cout.flush();
            status = q.status;
        } catch (const DataFileError& e) {
            std::cerr << "korvanth: " << e.what() << "\n";
            status = 1;
        }
        PrintNotices(notices);
        return status;
    }

#ifdef KORVANTH_HAVE_TERMINAL
    if (o.replay) return Replay(o, paths);
    std::uint64_t seed =
        o.seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::ofstream recordFile;
    if (o.record) {
        recordFile.open(*o.record, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::cerr << "korvanth: cannot write the recording " << *o.record << "\n";
            return 1;
        }
        recordFile << "# seed " << seed << "\n";
        if (o.speed) recordFile << "# speed " << *o.speed << "\n";
        recordFile << "# recorded by korvanth " << KORVANTH_VERSION << "; replay with: korvanth --script FILE\n";
        recordFile << FingerprintLines(Fingerprints(paths));
        recordFile.flush();
    }
    FrontEnd host;
    try {
        host = OpenFrontEnd(o, o.mute);
    } catch (const std::exception& e) {
        std::cerr << "korvanth: " << e.what() << "\n";
        return 1;
    }
    int status = 0;
    std::string failure;
    std::vector<std::string> notices;
    try {
        if (o.record) {
            RecordingHost recorder(host.host(), recordFile);
            CheckpointHost checked(recorder, recordFile);
            status = Play(checked, o, paths, seed, false, false, notices);
        } else {
            status = Play(host.host(), o, paths, seed, true, true, notices);
        }
    } catch (const HostQuit& q) {
        status = q.status;
    } catch (const DataFileError& e) {
        failure = e.what();
        status = 1;
    } catch (const std::exception& e) {
        failure = std::string("unexpected error: ") + e.what();
        status = 70;
    }
    host.shutdown();
    PrintNotices(notices);
    if (!failure.empty()) std::cerr << "korvanth: " << failure << "\n";
    return status;
#else
    std::cerr << "korvanth: this build has no terminal front end; use --script FILE\n";
    return 1;
#endif
}
