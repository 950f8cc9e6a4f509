// SPDX-License-Identifier: GPL-3.0-or-later
// korvanth-soak: plays many whole games with random keys and reports every
// crash, hang and broken rule with a script that replays it in korvanth.
//
// Each run plays in a process of its own (forked from this one, so the game
// runs in-process against the virtual clock, at CPU speed): a crash or a
// sanitizer's report kills only that run, and a run that stops answering is
// killed after --timeout seconds. Every step a run takes goes to a trace file
// as it is taken, so even a run that died leaves its script behind. At the
// end each finding is replayed in the real program to show it is real.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/datafiles.h"
#include "core/event_codes.h"
#include "tools/soak/soak_run.h"

// A build with AddressSanitizer (or LeakSanitizer alone) checks each run for
// leaks before it ends: a forked run ends with _exit, which LeakSanitizer's
// own check at the end of a program never sees.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KORVANTH_SOAK_LEAK_CHECK 1
#endif
#endif
#if !defined(KORVANTH_SOAK_LEAK_CHECK) && defined(__SANITIZE_ADDRESS__)
// Clang answers through __has_feature above, while GCC announces AddressSanitizer with
// __SANITIZE_ADDRESS__; either way the one macro switches on the leak check in Spawn.
#define KORVANTH_SOAK_LEAK_CHECK 1
#endif
#ifdef KORVANTH_SOAK_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#ifndef KORVANTH_SOURCE_DATA_DIR
// Used when the build does not define the path: a relative name, so it is looked up from the
// folder the tool is started in.
#define KORVANTH_SOURCE_DATA_DIR "data"
#endif
#ifndef KORVANTH_BINARY
// RunKorvanth hands this to execl, which does not search PATH, so a bare name means a file in the
// current folder.
#define KORVANTH_BINARY "korvanth"
#endif

namespace {

using namespace korvanth::soak;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The defaults quoted here are typed by hand and must be kept equal to the initialisers in
// Options. The promise about the last line and the exit status is kept by Report, Run and main.
const char* const kUsage =
    "Usage: korvanth-soak [--runs N] [--seed S] [--jobs J] [OPTION]...\n"
    "Plays N whole games headless, from seeds S, S+1, ..., with random keys, and\n"
    "checks the game's rules after every command, event and wait for the player.\n"
    "\n"
    "  --runs N          games to play (default 100)\n"
    "  --seed S          the first seed (default 1)\n"
    "  --jobs J          games played at once (default: the number of cores)\n"
    "  --timeout S       wall-clock seconds a game may take before it counts as\n"
    "                    hung (default 300)\n"
    "  --out DIR         where findings are written (default soak-findings)\n"
    "  --data-dir DIR    the game's data files (default: the source tree's)\n"
    "  --korvanth FILE   the program that replays each finding (default: the\n"
    "                    one built with this tool)\n"
    "  --no-replay       do not replay findings in korvanth\n"
    "  --verbose         a line for every game\n"
    "  --print-script S  play the game of seed S here and print the script of its\n"
    "                    last session (--screens N: a screen every N steps)\n"
    "  --sessions N      sessions a game may take: each lost mating flight\n"
    "                    starts one that reloads the save before it (default 300)\n"
    "  --sample N        replay the last session of one game in N in korvanth,\n"
    "                    which must end on the same screen (default 25; 0: none)\n"
    "  --plant-date-fault  draw the date one column astray at every wait of the\n"
    "                    clock (a planted fault the checks must find)\n"
    "\n"
    "The last line reads 'runs N crashes C hangs H violations V'; the exit\n"
    "status is 1 when C + H + V is not 0, 2 for a usage error.\n";

// What the command line can set. Soak keeps a reference to this object, not a copy, so it has to
// outlive the Soak made from it; main declares it first for that reason.
struct Options {
    std::uint64_t runs = 100;
    std::uint64_t seed = 1;
    // 0 means not given; ParseArgs puts the number of usable cores here before it lets the program
    // go on.
    unsigned jobs = 0;
    double timeout = 300;
    std::string out = "soak-findings";
    std::string dataDir = KORVANTH_SOURCE_DATA_DIR;
    std::string korvanth = KORVANTH_BINARY;
    bool replay = true;
    bool verbose = false;
    // Optional and not a plain number because 0 is a seed like any other: being set is what
    // selects the printing mode in main.
    std::optional<std::uint64_t> printScript;
    int sessions = 300;
    int screens = 0;
    int sample = 25;
    bool plantDateFault = false;
};

// Fills `o` and returns nothing when the program should go on; otherwise the exit status to end
// with at once, 0 after the help text and 2 for a usage error. Arguments are taken left to right,
// so a repeated option keeps its last value, and --help ends the program before anything after it
// is looked at.
std::optional<int> ParseArgs(int argc, char** argv, Options& o) {
    // The whole text must be a number within lo..hi. strtod stops at the first character it cannot
    // use, so "12x" leaves `end` on the x and is refused; "nan" fails both comparisons. Callers
    // that need a whole number compare with floor as well: "2.5" is refused for --runs, while
    // "1e3" passes as 1000.
    auto number = [](const std::string& v, double lo, double hi, double& out) {
        char* end = nullptr;
        out = std::strtod(v.c_str(), &end);
        return !v.empty() && *end == '\0' && out >= lo && out <= hi;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--no-replay") {
            o.replay = false;
            continue;
        }
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (a == "--plant-date-fault") {
            o.plantDateFault = true;
            continue;
        }
        // The options without a value have been dealt with above, so whatever gets this far needs
        // another argument after it.
        if (i + 1 >= argc) {
            std::cerr << "korvanth-soak: "
                      << (a.rfind("--", 0) == 0 ? "option " + a + " needs a value" : "unknown argument " + a) << "\n";
            return 2;
        }
        std::string v = argv[++i];
        double x = 0;
        bool ok = true;
        if (a == "--runs") {
            ok = number(v, 1, 1e9, x) && x == std::floor(x);
            o.runs = static_cast<std::uint64_t>(x);
        } else if (a == "--seed") {
            // A seed may use all 64 bits, more than a double can hold exactly, so it does not go
            // through `number`. The test for a leading minus is needed because strtoull accepts
            // "-1" and wraps it round to the largest value.
            char* end = nullptr;
            o.seed = std::strtoull(v.c_str(), &end, 10);
            ok = !v.empty() && *end == '\0' && v[0] != '-';
        } else if (a == "--jobs") {
            ok = number(v, 1, 1024, x) && x == std::floor(x);
            o.jobs = static_cast<unsigned>(x);
        } else if (a == "--timeout") {
            ok = number(v, 1, 1e6, o.timeout);
        } else if (a == "--sample") {
            ok = number(v, 0, 1e9, x) && x == std::floor(x);
            o.sample = static_cast<int>(x);
        } else if (a == "--sessions" || a == "--screens") {
            ok = number(v, a == "--sessions" ? 1 : 0, 1e6, x) && x == std::floor(x);
            (a == "--sessions" ? o.sessions : o.screens) = static_cast<int>(x);
        } else if (a == "--print-script") {
            // Read in the same way as --seed, and for the same reasons.
            char* end = nullptr;
            o.printScript = std::strtoull(v.c_str(), &end, 10);
            ok = !v.empty() && *end == '\0' && v[0] != '-';
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--data-dir") {
            o.dataDir = v;
        } else if (a == "--korvanth") {
            o.korvanth = v;
        } else {
            std::cerr << "korvanth-soak: unknown option '" << a << "'\n";
            return 2;
        }
        if (!ok) {
            std::cerr << "korvanth-soak: bad value for " << a << ": " << v << "\n";
            return 2;
        }
    }
    if (o.jobs == 0) {
        // The cores this process may run on, which a container or taskset
        // may hold to fewer than the machine has.
        cpu_set_t set;
        CPU_ZERO(&set);
        // When the affinity cannot be read, n is 0 and the count of online processors is used
        // instead; that call can give -1, so max keeps at least one job. With no job at all, the
        // loop in Run would never start a game.
        int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
        o.jobs = static_cast<unsigned>(n > 0 ? n : std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    }
    return std::nullopt;
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Keeps a text on one line of the result record.
std::string Flat(std::string s) {
    // In the record a tab divides the numbers from the text and a newline ends it, so neither may
    // occur inside the text: "a\tb" becomes "a b".
    for (char& c : s)
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    return s;
}

// The one line a run sends its parent through the pipe: "R ", the numbers parted by spaces, a tab,
// then the text of what went wrong. ParseRecord reads the fields by position alone, so a field
// added or moved here must be added or moved there too. The script and the screens have many lines
// and travel in files instead.
std::string Record(const RunResult& r) {
    std::ostringstream o;
    o << "R " << static_cast<int>(r.outcome) << ' ' << r.steps << ' ' << r.commands << ' ' << r.checks << ' '
      << r.reachedEnd << ' ' << r.gameOver << ' ' << r.plannedEsc << ' ' << r.hitBudget << ' ' << r.gameTime << ' '
      << r.startGameTime << ' ' << r.sessions << ' ' << r.lostFlights << ' ' << r.hopeless << ' ' << r.bands << ' '
      << r.played;
    for (auto e : r.events) o << ' ' << e;
    o << ' ' << r.loadedKind;
    o << '\t' << Flat(r.what) << '\n';
    return o.str();
}

// The reverse of Record. False means the run did not get its report out, which Finish takes as a
// crash or a hang; `r` may then be half filled, so Finish starts again from an empty result.
bool ParseRecord(const std::string& line, RunResult& r) {
    std::size_t tab = line.find('\t');
    if (line.rfind("R ", 0) != 0 || tab == std::string::npos) return false;
    // The prefix "R " holds no tab, so `tab` is at least 2 here and the subtraction cannot wrap
    // round.
    std::istringstream in(line.substr(2, tab - 2));
    int outcome = 0;
    in >> outcome >> r.steps >> r.commands >> r.checks >> r.reachedEnd >> r.gameOver >> r.plannedEsc >> r.hitBudget >>
        r.gameTime >> r.startGameTime >> r.sessions >> r.lostFlights >> r.hopeless >> r.bands >> r.played;
    for (auto& e : r.events) in >> e;
    in >> r.loadedKind;
    // One missing or unreadable number leaves the stream failed from there on, so this single test
    // after the last field covers them all.
    if (!in) return false;
    r.outcome = static_cast<RunResult::Outcome>(outcome);
    r.what = line.substr(tab + 1);
    while (!r.what.empty() && r.what.back() == '\n') r.what.pop_back();
    return true;
}

// Puts a status from waitpid into words. A run that died of SIGSEGV on Linux gives "killed by
// signal 11 (Segmentation fault)", one that left by itself gives "exit status 1" or the like.
std::string SignalText(int status) {
    if (WIFSIGNALED(status))
        return std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "ended oddly";
}

// The first line of a sanitizer's or the library's own report, if any.
std::string FirstReportLine(const std::string& err) {
    // A line with one of the known marks wins wherever it stands; without one, the first line that
    // is not empty serves, and empty input gives an empty string. So for "loading" followed by
    // "==7==ERROR: ..." the second line is returned, not the first.
    std::istringstream in(err);
    std::string line;
    std::string first;
    while (std::getline(in, line)) {
        if (line.find("ERROR:") != std::string::npos || line.find("runtime error") != std::string::npos ||
            line.find("terminate called") != std::string::npos || line.find("Assertion") != std::string::npos)
            return line;
        if (first.empty() && !line.empty()) first = line;
    }
    return first;
}

// KORVANTH_SOAK_FAULT=crash:SEED:STEP, hang:SEED:STEP or leak:SEED:STEP makes
// the run of SEED crash, freeze or lose memory at that step: how the soak's
// own handling of a dying, frozen or leaking run is tested.
std::function<void(std::uint64_t)> PlantedFault(std::uint64_t seed) {
    // Without the variable, or for another seed, the function returned is empty and the run has no
    // planted fault. Each run's process inherits the variable, and the seed decides which of them
    // it concerns.
    const char* env = std::getenv("KORVANTH_SOAK_FAULT");
    if (!env) return {};
    std::string planted = env;
    unsigned long long s = 0, step = 0;
    char kind[8] = {};
    // The width 7 leaves room in `kind` for the closing zero. All three parts must be there:
    // "crash:12:300" concerns seed 12 alone, at step 300.
    if (std::sscanf(planted.c_str(), "%7[a-z]:%llu:%llu", kind, &s, &step) != 3 || s != seed) return {};
    bool crash = std::string(kind) == "crash", leak = std::string(kind) == "leak";
    return [crash, leak, step](std::uint64_t taken) {
        // Only the exact step sets the fault off, so a run that ends before reaching it ends as
        // usual.
        if (taken != step) return;
        if (crash) ::raise(SIGSEGV);
        if (leak) {
            // Memory no one will ever free, and no pointer left to it.
            volatile char* lost = new char[4096];
            lost[0] = 1;
            lost = nullptr;
            return;
        }
        // Reached for any kind but crash and leak. The volatile flag has to be read on each turn,
        // which keeps the compiler from dropping a loop that does nothing.
        volatile bool forever = true;
        while (forever) {
        }
    };
}

// One failed run, kept until Report. `startSaves` lies in the scratch folder, which goes when the
// Soak does, so Prove copies it to the output folder before then.
struct Finding {
    std::uint64_t seed;
    RunResult result;
    std::string stderrText;
    fs::path startSaves;  // the save folder as the session of the finding began
};

// A run in progress as the parent sees it. Nothing here closes `fd` or reaps `pid` by itself:
// Finish does both, and each Child from Spawn has to pass through it exactly once.
struct Child {
    pid_t pid = -1;
    std::uint64_t seed = 0;
    int fd = -1;
    Clock::time_point started;
    // Gathers the record as it comes, since one read may bring just a part of it.
    std::string record;
    bool timedOut = false;
    fs::path trace, err, saves, start;
};

// Runs the whole soak from a single thread. Run starts processes with Spawn and listens to their
// pipes, Finish turns each ended one into a result and adds it to the totals, and Report writes
// out the findings once all games are over. All files of the runs live in one scratch folder,
// named by seed so that games played at once do not meet.
class Soak {
public:
    explicit Soak(const Options& o) : o_(o) {
        // mkdtemp writes a unique name over the six X's, which is why this must be an array that
        // can be changed; two soaks at the same time get folders of their own.
        char tmpl[] = "/tmp/korvanth-soak-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a scratch folder in /tmp");
        scratch_ = tmpl;
        pool_ = scratch_ / "pool";
        fs::create_directories(pool_);
    }
    ~Soak() {
        // With an error code the removal reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }

    // Keeps up to `jobs` games going until all have been started and finished, then reports.
    // Returns the exit status: 1 when there was any crash, hang or violation, else 0.
    int Run() {
        auto t0 = Clock::now();
        std::cout << "korvanth-soak: " << o_.runs << " runs from seed " << o_.seed << ", " << o_.jobs << " at once"
                  << std::endl;
        std::uint64_t next = 0;
        std::vector<Child> active;
        while (next < o_.runs || !active.empty()) {
            while (active.size() < o_.jobs && next < o_.runs) active.push_back(Spawn(o_.seed + next++));
            // Built anew on each turn in the order of `active`, so that index i means the same run
            // in both lists; that is why a finished run is erased from both below. poll waits 200
            // ms at most, because a frozen run makes its pipe neither readable nor closed and its
            // time limit would otherwise go unnoticed.
            std::vector<pollfd> fds;
            for (const auto& c : active) fds.push_back({c.fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 200);
            for (std::size_t i = 0; i < active.size(); ++i) {
                Child& c = active[i];
                bool done = false;
                // A closed pipe also wakes this up. Whatever the run wrote before it ended is read
                // first, over several turns if needed; only a read that brings nothing marks the
                // run as done.
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    char buf[4096];
                    ssize_t n = ::read(c.fd, buf, sizeof buf);
                    if (n > 0)
                        c.record.append(buf, static_cast<std::size_t>(n));
                    else
                        done = true;
                }
                // Time counts from just after the fork. A run already seen to have ended is not
                // measured, so it cannot be called hung for ending late.
                if (!done && std::chrono::duration<double>(Clock::now() - c.started).count() > o_.timeout) {
                    ::kill(c.pid, SIGKILL);
                    c.timedOut = true;
                    done = true;
                }
                if (done) {
                    Finish(c);
                    active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                    fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
                    // The next run has moved into place i, so the index steps back to meet it. At
                    // i = 0 the unsigned value wraps round and the loop's ++ brings it back to 0,
                    // which is well defined.
                    --i;
                }
            }
        }
        // Taken before Report, so the time shown includes the sampled replays made in Finish but
        // not the replays of findings.
        wall_ = std::chrono::duration<double>(Clock::now() - t0).count();
        Report();
        return crashes_ + hangs_ + violations_ > 0 ? 1 : 0;
    }

private:
    // Forks one run and returns the parent's view of it. The child plays the game, leaves its
    // longer texts in files beside the trace and sends its record down the pipe last, so a record
    // that arrived whole means those files have been written.
    Child Spawn(std::uint64_t seed) {
        Child c;
        c.seed = seed;
        c.trace = scratch_ / ("run-" + std::to_string(seed) + ".script");
        c.err = scratch_ / ("run-" + std::to_string(seed) + ".err");
        c.saves = scratch_ / ("run-" + std::to_string(seed) + ".saves");
        c.start = scratch_ / ("run-" + std::to_string(seed) + ".start");
        // The parent closes its writing end right after the fork, before it can start another run.
        // No later child therefore holds that end open, and the parent sees the end of the pipe as
        // soon as this run is gone.
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) throw std::runtime_error("cannot make a pipe");
        // The fork copies any text still waiting in the buffers; flushing first keeps the child
        // from printing it a second time.
        std::cout.flush();
        std::cerr.flush();
        pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("cannot fork");
        // The child finishes inside this block with _exit. A normal return would destroy its copy
        // of the Soak, and the destructor would delete the scratch folder that the parent and the
        // other runs are using.
        if (pid == 0) {
            ::close(pipeFds[0]);
            // Standard error becomes a file before the game starts, so a sanitizer's report or a
            // failed assertion is still there to be read after the process has died.
            int err = ::open(c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            int trace = ::open(c.trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            RunOptions ro;
            ro.dataDir = o_.dataDir;
            ro.saveDir = c.saves.string();
            ro.startSavesDir = c.start.string();
            ro.maxSessions = o_.sessions;
            // Steps go to this file as they are taken; it is the only script left when the run
            // dies before it can send a record.
            ro.traceFd = trace;
            ro.beforeStep = PlantedFault(seed);
            ro.chronicle = true;
            if (o_.plantDateFault) ro.atWait = PlantDateFault;
            ro.savePool = pool_.string();
            std::string record;
            try {
                RunResult r = RunOne(seed, ro);
#ifdef KORVANTH_SOAK_LEAK_CHECK
                // Its report goes to the run's error output, kept with the finding.
                if (r.outcome == RunResult::Ended && __lsan_do_recoverable_leak_check() != 0) {
                    r.outcome = RunResult::Crash;
                    r.what = "LeakSanitizer: memory leaked (its report is in what the run printed)";
                }
#endif
                // Finish reads these files according to the outcome: .found and .screen for a
                // finding, .sample and .final for a clean run that is to be compared. Their names
                // must stay the same in both places and in the list Finish deletes.
                if (r.outcome != RunResult::Ended) {
                    WriteFile(c.trace.string() + ".found", r.script);
                    WriteFile(c.trace.string() + ".screen", r.screen);
                } else if (Sampled(seed)) {
                    WriteFile(c.trace.string() + ".sample", r.script);
                    WriteFile(c.trace.string() + ".final", r.finalScreen);
                }
                record = Record(r);
            } catch (const std::exception& e) {
                // Turned into an ordinary crash record, so the parent shows the exception's own
                // message instead of an exit status.
                RunResult r;
                r.outcome = RunResult::Crash;
                r.what = std::string("the soak could not play the run: ") + e.what();
                record = Record(r);
            }
            const char* p = record.data();
            std::size_t left = record.size();
            // A write may take fewer bytes than it was offered, so the rest is sent again until
            // nothing is left or the pipe fails.
            while (left > 0) {
                ssize_t n = ::write(pipeFds[1], p, left);
                if (n <= 0) break;
                p += n;
                left -= static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        c.pid = pid;
        c.fd = pipeFds[0];
        c.started = Clock::now();
        return c;
    }

    // Closes the books on one run: reaps the process, settles its outcome, counts it, and clears
    // away its files. The waitpid has to come before the files are read, since until then the run
    // could still be writing them.
    void Finish(Child& c) {
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        ::close(c.fd);
        RunResult r;
        std::string err = korvanth::ReadWholeFile(c.err).value_or("");
        bool parsed = ParseRecord(c.record, r);
        if (!parsed) {
            // The run died, or was killed for taking too long: its trace is
            // its script, up to the step it never came back from.
            r = RunResult{};
            // The result was emptied just above, so nothing from a half-read record remains, and
            // its screen stays empty; Replay uses that to tell this kind of hang from one the run
            // reported itself.
            r.script = korvanth::ReadWholeFile(c.trace).value_or("");
            if (c.timedOut) {
                r.outcome = RunResult::Hang;
                r.what = "no answer after " + std::to_string(static_cast<int>(o_.timeout)) + " s of wall-clock time";
                // Asks for the screen after the last step taken, so a replay that does get that
                // far shows where it stands.
                r.script += "screen\n";
            } else {
                r.outcome = RunResult::Crash;
                std::string report = FirstReportLine(err);
                r.what = SignalText(status) + (report.empty() ? "" : ": " + report);
            }
        } else if (r.outcome != RunResult::Ended) {
            r.script = korvanth::ReadWholeFile(c.trace.string() + ".found").value_or("");
            r.screen = korvanth::ReadWholeFile(c.trace.string() + ".screen").value_or("");
        }
        // Only a run that ended well is compared, and only if its seed is sampled; the child made
        // the same choice from the same seed, so the two files are there. This has to happen
        // before Count, because a difference turns the run into a violation.
        if (r.outcome == RunResult::Ended && parsed && Sampled(c.seed)) {
            // The session as korvanth --script plays it must end on the screen
            // the soak's own play of it ended on.
            ++sampled_;
            std::string printed, complaint;
            int st = 0;
            bool timedOut = false;
            fs::path script = c.trace.string() + ".sample";
            if (RunKorvanth(script, c.start, printed, complaint, st, timedOut)) {
                // The output may hold several screens; the comparison takes everything from the
                // last marker line to the end, marker included.
                std::size_t last = printed.rfind("@screen\n");
                std::string screen = last == std::string::npos ? "" : printed.substr(last);
                if (!timedOut && WIFEXITED(st) &&
                    screen == korvanth::ReadWholeFile(c.trace.string() + ".final").value_or("")) {
                    ++sampledSame_;
                } else {
                    r.outcome = RunResult::Violation;
                    r.what = "its last session, replayed in korvanth, ended on another screen (" +
                             (timedOut ? std::string("it hung") : SignalText(st)) + ")";
                    r.script = korvanth::ReadWholeFile(script).value_or("");
                    r.screen = korvanth::ReadWholeFile(c.trace.string() + ".final").value_or("");
                }
            }
        }
        Count(c.seed, r);
        std::error_code ec;
        if (r.outcome != RunResult::Ended) {
            // Moved under a new name, out of reach of the clearing below. If the run left no such
            // folder the rename just fails, and Prove later finds no folder and treats the finding
            // as one that starts without saves.
            fs::path kept = scratch_ / ("finding-" + std::to_string(c.seed) + ".saves");
            fs::rename(c.start, kept, ec);
            findings_.push_back({c.seed, r, err, kept});
        }
        fs::remove_all(c.start, ec);
        for (const char* ext : {"", ".found", ".screen", ".sample", ".final"}) fs::remove(c.trace.string() + ext, ec);
        fs::remove(c.err, ec);
        fs::remove_all(c.saves, ec);
    }

    // Adds one settled result to the totals and prints its line when it failed or --verbose was
    // given. The endings are counted independently of one another, while the printed line names
    // just the first that applies.
    void Count(std::uint64_t seed, const RunResult& r) {
        ++runs_;
        steps_ += r.steps;
        commands_ += r.commands;
        checks_ += r.checks;
        gameTime_ += r.played;
        sessions_ += static_cast<std::uint64_t>(r.sessions);
        lostFlights_ += static_cast<std::uint64_t>(r.lostFlights);
        if (r.hopeless) ++hopeless_;
        // Each bit of `bands` stands for one label of kBands in Report: a value of 6 has bits 1
        // and 2 set and counts the game under both "0..10" and "10..20". The labels and this limit
        // of 7 must change together.
        for (int b = 0; b < 7; ++b)
            if (r.bands & (1u << b)) ++bands_[static_cast<std::size_t>(b)];
        for (std::size_t i = 0; i < r.events.size(); ++i) events_[i] += r.events[i];
        // 0 means the run did not begin with a load; kinds 1 to 3 go to places 0 to 2, in the
        // order Report names them.
        if (r.loadedKind > 0) ++loaded_[static_cast<std::size_t>(r.loadedKind - 1)];
        if (r.reachedEnd) ++throughPass_;
        if (r.gameOver) ++gameOver_;
        if (r.plannedEsc) ++escMidway_;
        if (r.hitBudget) ++budget_;
        if (r.outcome == RunResult::Crash) ++crashes_;
        if (r.outcome == RunResult::Hang) ++hangs_;
        if (r.outcome == RunResult::Violation) ++violations_;
        if (o_.verbose || r.outcome != RunResult::Ended) {
            // Indexed by the outcome's number, so this list must keep the order of
            // RunResult::Outcome, as must kKind in Report.
            static const char* const kOutcome[] = {"ok", "CRASH", "HANG", "VIOLATION"};
            std::cout << "seed " << seed << ": " << kOutcome[r.outcome] << ", " << r.steps << " steps, " << r.sessions
                      << " sessions, game time " << r.startGameTime << " to " << r.gameTime << " ("
                      << static_cast<long long>(r.played) << " played)"
                      << (r.reachedEnd   ? ", past the Pass"
                          : r.hopeless   ? ", every flight lost"
                          : r.plannedEsc ? ", Esc midway"
                          : r.hitBudget  ? ", step budget"
                                         : "")
                      << (r.what.empty() ? "" : ": " + r.what) << std::endl;
        }
    }

    // Writes a finding's script (and the save folder it starts with), and
    // replays it in korvanth to show the fault is the program's, not the bot's.
    void Prove(Finding& f) {
        fs::path dir = o_.out;
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::string base = "seed-" + std::to_string(f.seed);
        fs::path script = dir / (base + ".script");
        WriteFile(script, f.result.script);
        // A session after the first, or a run that answers RELOAD, starts
        // with saves in its folder.
        fs::path saves = dir / (base + ".saves");
        // An earlier soak with the same seed may have left a folder here; copying on top of it
        // would mix old saves with the new ones.
        fs::remove_all(saves, ec);
        // Decides whether the printed command needs a cp step. The command works on a fresh
        // temporary folder, so replaying by hand does not change the saves kept with the finding.
        bool withSaves = fs::is_directory(f.startSaves) && !fs::is_empty(f.startSaves, ec);
        if (withSaves) fs::copy(f.startSaves, saves, fs::copy_options::recursive, ec);
        WriteFile(dir / (base + ".txt"),
                  f.result.what + "\n\n" +
                      (f.result.screen.empty() ? "" : "The screen at that moment:\n" + f.result.screen + "\n") +
                      (f.stderrText.empty() ? "" : "What the run printed:\n" + f.stderrText));
        std::cout << "  script: " << script.string() << "\n  replay: d=$(mktemp -d) && "
                  << (withSaves ? "cp " + (saves / "*").string() + " \"$d\" && " : std::string())
                  << "korvanth --script " << script.string() << " --save-dir \"$d\"\n";
        // --no-replay skips only the proof; the script, the saves and the text are written either
        // way.
        if (!o_.replay) return;
        std::cout << "  in korvanth: " << Replay(f, script, saves) << std::endl;
    }

    // Depends on the seed alone, so the child and the parent agree without telling each other.
    // With --sample 25, seeds 1 to 100 give four replays: 25, 50, 75 and 100. The test for 0 comes
    // first and prevents a division by zero.
    bool Sampled(std::uint64_t seed) const { return o_.sample > 0 && seed % static_cast<unsigned>(o_.sample) == 0; }

    // Plays `script` in korvanth from a copy of the save folder `saves`: what
    // it printed, the first line of a complaint on its standard error, its
    // status. False when korvanth could not be started.
    bool RunKorvanth(const fs::path& script, const fs::path& saves, std::string& printed, std::string& complaint,
                     int& status, bool& timedOut) {
        // One folder serves every replay, which works because the parent runs them one after
        // another. It is emptied first, so saves written by one replay cannot reach the next, and
        // the game plays on a copy, so `saves` stays as it was.
        fs::path run = scratch_ / "replay";
        std::error_code ec;
        fs::remove_all(run, ec);
        fs::create_directories(run, ec);
        if (fs::is_directory(saves)) fs::copy(saves, run, fs::copy_options::recursive, ec);
        fs::path out = scratch_ / "replay.out", err = scratch_ / "replay.err";
        std::cout.flush();
        pid_t pid = ::fork();
        if (pid == 0) {
            int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // With an empty standard input the program cannot sit waiting for someone at the
            // terminal.
            int in = ::open("/dev/null", O_RDONLY);
            ::dup2(o, 1);
            ::dup2(e, 2);
            ::dup2(in, 0);
            std::string saveDir = run.string(), dataDir = o_.dataDir, s = script.string();
            ::execl(o_.korvanth.c_str(), o_.korvanth.c_str(), "--script", s.c_str(), "--save-dir", saveDir.c_str(),
                    "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        auto start = Clock::now();
        status = 0;
        timedOut = false;
        // With WNOHANG the call returns 0 while the program runs, so the loop looks every 20 ms
        // and can also watch the clock. The limit is the smaller of --timeout and 120 seconds: 120
        // for the default 300, but 30 for --timeout 30.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::duration<double>(Clock::now() - start).count() > std::min(o_.timeout, 120.0)) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                // After the kill, `status` reads as death by a signal, just as a crash does;
                // callers have to look at this flag before they judge the status.
                timedOut = true;
                break;
            }
            ::usleep(20000);
        }
        printed = korvanth::ReadWholeFile(out).value_or("");
        complaint = FirstReportLine(korvanth::ReadWholeFile(err).value_or(""));
        // 127 is what the child returns when execl fails, so a program that ends with 127 by
        // itself is also taken as not started.
        return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    }

    // Replays a finding and says in words whether korvanth showed the same fault. What counts as
    // the same depends on the outcome: a signal or a sanitizer's report for a crash, no end in
    // time for a hang, and an equal last screen for a violation.
    std::string Replay(const Finding& f, const fs::path& script, const fs::path& saves) {
        std::string printed, complaint;
        int status = 0;
        bool timedOut = false;
        bool ran = RunKorvanth(script, saves, printed, complaint, status, timedOut);
        std::size_t last = printed.rfind("@screen\n");
        std::string lastScreen = last == std::string::npos ? "" : printed.substr(last);
        if (!ran) return "NOT RUN: cannot start " + o_.korvanth;
        switch (f.result.outcome) {
            case RunResult::Crash:
                // A sanitizer may end the program with an exit status and no signal, so its report
                // on standard error counts as well. A replay that had to be killed is ruled out
                // first, since the kill itself looks like a signal.
                if (!timedOut && (WIFSIGNALED(status) || complaint.find("ERROR:") != std::string::npos ||
                                  complaint.find("runtime error") != std::string::npos))
                    return "the same crash (" + SignalText(status) + (complaint.empty() ? "" : ": " + complaint) + ")";
                return "NOT REPRODUCED (" + (timedOut ? std::string("it hung") : SignalText(status)) + ")";
            case RunResult::Hang:
                if (timedOut)
                    return "the same hang (no end after " +
                           std::to_string(static_cast<int>(std::min(o_.timeout, 120.0))) + " s)";
                // A game that sleeps for ever without asking for a key ends a
                // script there, short of the screen the script ends with.
                if (!f.result.screen.empty() && WIFEXITED(status) && lastScreen != f.result.screen)
                    return "the same hang (the game never asked for the player again; " + SignalText(status) + ")";
                return "NOT REPRODUCED (" + SignalText(status) + ")";
            case RunResult::Violation:
                // With no screen to compare, exit status 1 from korvanth is the sign that it
                // stopped too.
                if (f.result.screen.empty())
                    return WIFEXITED(status) && WEXITSTATUS(status) == 1
                               ? "the same stop (" + complaint + ")"
                               : "NOT REPRODUCED (" + SignalText(status) + ")";
                if (!timedOut && lastScreen == f.result.screen)
                    return "the same game, to the same screen at that moment";
                return "NOT REPRODUCED (the screens differ; " + SignalText(status) + ")";
            case RunResult::Ended: break;
        }
        return "";
    }

    // Proves each finding, in the order the runs finished and not by seed, then prints the totals.
    // The line of crashes, hangs and violations must stay last, as the usage text promises.
    void Report() {
        for (auto& f : findings_) {
            // The first place is empty because a run that ended well never becomes a finding.
            static const char* const kKind[] = {"", "crash", "hang", "violation"};
            std::cout << kKind[f.result.outcome] << " seed " << f.seed << ": " << f.result.what << "\n";
            Prove(f);
        }
        std::cout << "played " << runs_ << " games in " << sessions_ << " sessions (" << lostFlights_
                  << " lost mating flights reloaded): past the end of the Pass " << throughPass_
                  << ", every flight lost " << hopeless_ << ", Esc midway " << escMidway_ << ", step budget " << budget_
                  << "\n";
        std::cout << "games that played in each ten Turns:";
        static const char* const kBands[] = {"-10..0", "0..10", "10..20", "20..30", "30..40", "40..50", "50.."};
        for (std::size_t b = 0; b < bands_.size(); ++b) std::cout << " " << kBands[b] << " " << bands_[b];
        std::cout << "\n";
        // The wall time is cut to one decimal, not rounded: 12.37 s becomes 123 tenths and prints
        // as 12.3.
        std::cout << "steps " << steps_ << ", commands " << commands_ << ", checks " << checks_ << ", game time "
                  << static_cast<long long>(gameTime_) << " units, wall " << static_cast<int>(wall_ * 10) / 10.0
                  << " s\n";
        std::cout << "events:";
        // Begins at 1, so code 0 is left out of the list; the last entry ends the line instead of
        // adding a comma.
        for (std::size_t i = 1; i < events_.size(); ++i)
            std::cout << " " << i << " " << korvanth::kEventNames[i] << " " << events_[i]
                      << (i + 1 < events_.size() ? "," : "\n");
        std::cout << "battles " << events_[korvanth::kEventThreadfall] << "\n";
        std::cout << "runs that began with RELOAD: of a new game's save " << loaded_[0] << ", of another run's "
                  << loaded_[1] << ", of another run's changed " << loaded_[2] << "\n";
        if (sampled_ > 0)
            std::cout << "sessions replayed in korvanth " << sampled_ << ", on the same screen at their end "
                      << sampledSame_ << "\n";
        std::cout << "runs " << runs_ << " crashes " << crashes_ << " hangs " << hangs_ << " violations " << violations_
                  << std::endl;
    }

    const Options& o_;
    fs::path scratch_;
    // Shared by all runs and kept until the Soak is destroyed, unlike a run's own files, which
    // Finish removes.
    fs::path pool_;  // the saves the runs leave, for other runs to load
    std::uint64_t sampled_ = 0, sampledSame_ = 0;
    std::array<std::uint64_t, 3> loaded_{};
    std::vector<Finding> findings_;
    std::uint64_t runs_ = 0, steps_ = 0, commands_ = 0, checks_ = 0;
    std::uint64_t throughPass_ = 0, gameOver_ = 0, escMidway_ = 0, budget_ = 0;
    std::uint64_t sessions_ = 0, lostFlights_ = 0, hopeless_ = 0;
    std::array<std::uint64_t, 7> bands_{};
    int crashes_ = 0, hangs_ = 0, violations_ = 0;
    double gameTime_ = 0, wall_ = 0;
    std::array<std::uint64_t, korvanth::kEventCodeCount> events_{};
};

}  // namespace

// Either prints the script of a single game or runs the whole soak. An exception from either ends
// with status 2, the same as a usage error, so status 1 is left to mean that something was found.
int main(int argc, char** argv) {
    Options o;
    if (auto status = ParseArgs(argc, argv, o)) return *status;
    try {
        // This game is played in the tool's own process, with no fork and no time limit: a crash
        // ends the tool, and a frozen game has to be stopped by hand.
        if (o.printScript) {
            char tmpl[] = "/tmp/korvanth-soak-XXXXXX";
            if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a scratch folder in /tmp");
            RunOptions ro;
            ro.dataDir = o.dataDir;
            ro.saveDir = std::string(tmpl) + "/saves";
            ro.maxSessions = o.sessions;
            ro.screenEvery = o.screens;
            if (o.plantDateFault) ro.atWait = PlantDateFault;
            RunResult r = RunOne(*o.printScript, ro);
            std::error_code ec;
            fs::remove_all(tmpl, ec);
            // The script alone goes to standard output and everything else to standard error, so
            // the output can be sent straight to a file and replayed.
            std::cout << r.script;
            if (!r.what.empty()) std::cerr << "korvanth-soak: " << r.what << "\n";
            std::cerr << "korvanth-soak: " << r.sessions << " sessions, " << r.lostFlights << " lost flights, "
                      << r.steps << " steps; tokens at name, dragon, time, letter, menu, any key, other:";
            for (auto n : r.prompts) std::cerr << " " << n;
            std::cerr << "\n";
            return r.outcome == RunResult::Ended ? 0 : 1;
        }
        Soak soak(o);
        return soak.Run();
    } catch (const std::exception& e) {
        std::cerr << "korvanth-soak: " << e.what() << "\n";
        return 2;
    }
}
