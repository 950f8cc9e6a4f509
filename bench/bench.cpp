// SPDX-License-Identifier: GPL-3.0-or-later
// korvanth-bench: speed figures of the game, one a line as "NAME VALUE UNIT".
// Not a test: it measures, it does not judge. `korvanth-bench clock` times
// the clock's ticks (with the chronicle watching and without),
// `korvanth-bench chronicle` the size of a whole Pass's chronicle,
// `korvanth-bench battle` the battle's steps and whole falls, `korvanth-bench
// fall` how long a whole fall keeps the player at speeds 1 and 1000,
// `korvanth-bench terminal [TERM...]` the terminal game idle at the menu (the
// build beside it, or $KORVANTH_BENCH_GAME); with no argument it does them all.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/threadfall.h"
#include "chronicle/chronicle.h"
#include "core/clock.h"
#include "core/console/console.h"
#include "core/game.h"
#include "core/startup.h"
#include "platform/headless_host.h"
#include "run/run_game.h"
#include "tools/soak/soak_run.h"
#ifdef KORVANTH_HAVE_TERMINAL
#include "bench/pty_game.h"
#endif

using namespace korvanth;

namespace {

// A game on the headless Host with no data folders, from `seed`, at `speed`.
RunOptions Seeded(std::uint64_t seed, double speed = 1) {
    RunOptions o;
    o.seed = seed;
    o.pace.speed = speed;
    return o;
}

std::vector<std::string> Names(const char* stem, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(std::string(stem) + static_cast<char>('a' + i % 26) + "reth");
    return v;
}

// A new game with the bench's own places, the state every fall starts from.
// The name lists go on from where `persons` and `dragons` stand, and are left
// where the new game left them.
GameState FreshGame(NameSource& persons, NameSource& dragons) {
    std::vector<ScriptStep> steps{{ScriptStep::Wait, 0, 1e12}};
    std::ostringstream sink;
    HeadlessHost host(steps, sink);
    GameOnHost room(host, Seeded(7));
    room.persons = persons;
    room.dragons = dragons;
    room.con.setWidth(40);
    NewGame(room.game, 0);
    std::vector<std::string> places = Names("Hold", kPlaceCount);
    for (std::size_t i = 0; i < places.size(); ++i) room.game.state.PlaceNames[i] = places[i];
    persons = room.persons;
    dragons = room.dragons;
    return room.game.state;
}

// Ticks of the clock wait in virtual time with no key waiting, timed on the
// wall clock, with the weyr's chronicle watching or not. The timers are put
// out of reach and any chance event is dropped, so only the ticks count.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The processor time of this thread alone: what a tick costs, whatever else
// the machine runs meanwhile.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double TickSeconds(long ticks, bool chronicled, bool cpu) {
    std::vector<ScriptStep> steps{{ScriptStep::Wait, 0, 1e12}};
    std::ostringstream sink;
    HeadlessHost host(steps, sink);
    GameOnHost room(host, Seeded(7));
    room.persons = NameSource(Names("Tal", 225));
    room.dragons = NameSource(Names("Vor", 184));
    Game& g = room.game;
    Console& con = room.con;
    con.setWidth(40);
    NewGame(g, 0);
    Chronicle chronicle;
    if (chronicled) chronicle.attach(g);
    GameState& s = g.state;
    for (float* t : {&s.ThreadTime, &s.HatchTime, &s.ConclaveTime, &s.LordHolderConclaveTime, &s.FlightTime}) *t = 1e9f;
    bool keySeen = false;
    DateMemo memo;
    con.startTicks();
    const double t0 = cpu ? ThreadCpuSeconds() : WallSeconds();
    for (long i = 0; i < ticks; ++i) {
        con.awaitTick();
        ClockTick(g, keySeen, memo);
        s.EventCode = 0;
        // Keep the weyr inside the Pass so every tick does the same work.
        if (s.GameTime > 99000.0f) s.GameTime = 0;
    }
    const double t1 = cpu ? ThreadCpuSeconds() : WallSeconds();
    chronicle.detach();
    return t1 - t0;
}

void ClockTicks() {
    const long kTicks = 5'000'000;
    // The two alternate in short rounds, and each keeps its best, so that
    // what else the machine does weighs on both alike and a busy moment
    // spoils one round only.
    const double wall = TickSeconds(kTicks, false, false);
    std::printf("clock_ticks_per_s %.0f ticks/s\n", kTicks / wall);
    std::printf("clock_tick_ns %.1f ns\n", wall * 1e9 / kTicks);
    std::printf("pass_50_turns_s %.3f s\n", 1'666'667.0 * wall / kTicks);
    // The chronicle's share is a few nanoseconds, less than a busy machine
    // moves the wall clock's figure: it is timed on this thread's processor
    // time, in rounds that alternate, each way keeping its best.
    const int kRounds = 10;
    double plain = 1e300, chronicled = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        plain = std::min(plain, TickSeconds(kTicks / kRounds, false, true));
        chronicled = std::min(chronicled, TickSeconds(kTicks / kRounds, true, true));
    }
    plain *= kRounds;
    chronicled *= kRounds;
    std::printf("clock_tick_cpu_ns %.1f ns\n", plain * 1e9 / kTicks);
    std::printf("chronicle_cost_ns_per_tick %.1f ns\n", (chronicled - plain) * 1e9 / kTicks);
    std::printf("chronicle_cost_percent %.1f %%\n", (chronicled - plain) / plain * 100);
    std::fflush(stdout);
}

// The chronicle of a whole Pass from Turn -10, played by the soak's bot:
// the size of its file. The run begins with the weyr held in high regard, so
// that it lasts, and this seed's run plays the Pass to its end.
constexpr std::uint64_t kPassSeed = 1;
void ChronicleOfAPass(std::uint64_t seed) {
    char dir[] = "/tmp/korvanth-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        std::fprintf(stderr, "korvanth-bench: cannot make a folder in /tmp\n");
        return;
    }
    soak::RunOptions o;
    o.dataDir = KORVANTH_DATA_FOR_BENCH;
    o.saveDir = std::string(dir) + "/saves";
    o.chronicle = true;
    o.startTurns = -10;
    o.startGame = [](GameState& st) {
        // The weyr begins held in the highest regard, as the whole-Pass test's
        // does: with the bot's standing every flight is lost before long.
        for (int i = kSeniorWeyrwoman; i <= kLastHolder; ++i) {
            auto& c = st.CharacterTable[static_cast<std::size_t>(i)];
            if (i >= kFirstWeyrcraft && i <= kLastWeyrcraft) continue;
            c.AttributeCode = c.AttributeCode - CodeDigit(c.AttributeCode, 5) + 5;
        }
    };
    auto t0 = std::chrono::steady_clock::now();
    soak::RunResult r = soak::RunOne(seed, o);
    auto t1 = std::chrono::steady_clock::now();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (r.outcome != soak::RunResult::Ended || !r.reachedEnd)
        std::fprintf(stderr,
                     "korvanth-bench: the run did not play the Pass to its end (%s; %d sessions, %d flights lost, "
                     "ended at game time %.0f%s)\n",
                     r.what.c_str(), r.sessions, r.lostFlights, r.gameTime, r.hopeless ? ", the flight hopeless" : "");
    // A session that loses a flight starts again from the save before it, or
    // from a new game, so no one chronicle of the run holds the whole Pass.
    // What every session made of its own is summed with the game time it
    // covers, replayed stretches included; a Pass's chronicle (120000 units,
    // from Turn -10 to the Pass's end) is that density over a Pass.
    const double kPassUnits = 120000;
    std::printf("chronicle_run_bytes %zu bytes\n", r.chronicleBytes);
    std::printf("chronicle_run_entries %zu entries\n", r.chronicleEntries);
    std::printf("chronicle_run_game_units %.0f units\n", r.chronicleUnits);
    std::printf("chronicle_run_sessions %d sessions\n", r.sessions);
    if (r.chronicleUnits > 0)
        std::printf("chronicle_pass_bytes %.0f bytes\n", r.chronicleBytes / r.chronicleUnits * kPassUnits);
    std::printf("chronicle_last_session_bytes %zu bytes\n", r.lastChronicleBytes);
    std::printf("chronicle_pass_run_s %.1f s\n", std::chrono::duration<double>(t1 - t0).count());
    std::fflush(stdout);
}

// Threadfall on fresh boards with no key waiting: every board is drawn anew
// on the same new game and its fall fought out to the report. The clock's
// steps run in virtual time, so the figures are of the computation alone
// (timed on the wall clock, like every figure here).
void BattleSteps() {
    NameSource freshPersons(Names("Tal", 225)), freshDragons(Names("Vor", 184));
    const GameState fresh = FreshGame(freshPersons, freshDragons);
    const std::int64_t kSteps = 20'000'000;
    std::int64_t steps = 0;
    int falls = 0;
    double stepSeconds = 0, fallSeconds = 0;
    // The name lists go on from fall to fall.
    NameSource persons(Names("Tal", 225)), dragons(Names("Vor", 184));
    while (steps < kSteps) {
        std::vector<ScriptStep> script{{ScriptStep::Wait, 0, 1e12}};
        std::ostringstream sink;
        HeadlessHost host(script, sink);
        GameOnHost room(host, Seeded(static_cast<std::uint64_t>(100 + falls)));
        room.persons = persons;
        room.dragons = dragons;
        Game& g = room.game;
        g.state = fresh;
        BattleState b;
        OpenThreadfall(g, b);
        auto t0 = std::chrono::steady_clock::now();
        OrderLoop(g, b);
        auto t1 = std::chrono::steady_clock::now();
        EndOfThreadfall(g, b);
        auto t2 = std::chrono::steady_clock::now();
        steps += b.Steps;
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        fallSeconds += std::chrono::duration<double>(t2 - t0).count();
        ++falls;
        persons = room.persons;
        dragons = room.dragons;
    }
    std::printf("battle_steps_per_s %.0f steps/s\n", static_cast<double>(steps) / stepSeconds);
    std::printf("battle_step_ns %.1f ns\n", stepSeconds * 1e9 / static_cast<double>(steps));
    std::printf("fall_s %.6f s\n", fallSeconds / falls);
    std::printf("fall_steps %.0f steps\n", static_cast<double>(steps) / falls);
}

// A whole fall as the player waits for it at a speed: the opening with its
// flashes and tones, the fall fought out with no key waiting, the report and
// its aftermath. The headless clock is the pacer's, so its time is what a
// terminal would sleep through; the wall clock adds the computation. The
// fall itself is ThreadfallBattle's, on fresh boards of one new game.
void FallAtSpeed(double speed, bool gather) {
    std::vector<ScriptStep> steps{{ScriptStep::Wait, 0, 1e12}};
    // The name lists go on from the new game to every fall.
    NameSource persons(Names("Tal", 225)), dragons(Names("Vor", 184));
    const GameState fresh = FreshGame(persons, dragons);
    const int kFalls = 20;
    double paced = 0, wall = 0, longest = 0;
    for (int fall = 0; fall < kFalls; ++fall) {
        std::ostringstream sink;
        HeadlessHost host(steps, sink);
        RunOptions run = Seeded(static_cast<std::uint64_t>(100 + fall), speed);
        if (gather) {  // as the terminal runs it
            run.pace.tickBatchSeconds = 1.0 / 12;
            run.pace.stepBatchSeconds = 1.0 / 60;
        }
        GameOnHost room(host, run);
        room.persons = persons;
        room.dragons = dragons;
        Game& g = room.game;
        g.state = fresh;
        room.con.setWidth(40);
        double v0 = host.now();
        auto t0 = std::chrono::steady_clock::now();
        ThreadfallBattle(g);
        auto t1 = std::chrono::steady_clock::now();
        double one = host.now() - v0 + std::chrono::duration<double>(t1 - t0).count();
        paced += host.now() - v0;
        wall += std::chrono::duration<double>(t1 - t0).count();
        longest = std::max(longest, one);
        persons = room.persons;
        dragons = room.dragons;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%g", speed);
    std::printf("fall_speed%s_paced_s %.4f s\n", name, paced / kFalls);
    std::printf("fall_speed%s_cpu_s %.4f s\n", name, wall / kFalls);
    std::printf("fall_speed%s_longest_s %.4f s\n", name, longest);
    std::fflush(stdout);
}

#ifdef KORVANTH_HAVE_TERMINAL

struct IdleFigures {
    double wakeupsPerSecond = 0, cpuPercent = 0, bytesPerSecond = 0;
};

// The terminal game (muted, so only its own thread runs) in a pseudo-terminal
// of 80x25, through the opening and the questions to the menu, then left
// alone there for `seconds`.
bool IdleAtTheMenu(const std::string& term, double seconds, IdleFigures& f) {
    char dir[] = "/tmp/korvanth-bench-XXXXXX";
    if (!mkdtemp(dir)) return false;
    bool ok = false;
    {
        // Another build of the game may be measured the same way.
        const char* other = std::getenv("KORVANTH_BENCH_GAME");
        probe::PtyGame game(other && *other ? other : KORVANTH_BINARY,
                            {"--mute", "--seed", "1", "--save-dir", dir, "--data-dir", KORVANTH_SOURCE_DATA_DIR}, term,
                            25, 80);
        ok = game.waitFor("YOUR NAME", 60);
        if (ok) game.type("J'xen\r");
        ok = ok && game.waitFor("DRAGON'S NAME", 10);
        if (ok) game.type("quilth\r");
        ok = ok && game.waitFor("TIME", 10);
        if (ok) game.type("0\r");
        ok = ok && game.waitFor("PRESS ANY KEY TO BEGIN", 10);
        if (ok) game.type("x");
        ok = ok && game.waitFor("ENTER COMMAND", 10) && game.pump(1.0);
        if (ok) {
            const probe::ProcessUse u0 = probe::ReadProcessUse(game.pid());
            const std::size_t b0 = game.bytesRead();
            const auto t0 = std::chrono::steady_clock::now();
            ok = game.pump(seconds);
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            const probe::ProcessUse u1 = probe::ReadProcessUse(game.pid());
            f.wakeupsPerSecond = static_cast<double>(u1.wakeups - u0.wakeups) / elapsed;
            f.cpuPercent = 100.0 * (u1.cpuSeconds - u0.cpuSeconds) / elapsed;
            f.bytesPerSecond = static_cast<double>(game.bytesRead() - b0) / elapsed;
            ok = ok && game.screen().contains("ENTER COMMAND");  // no event came meanwhile
        }
    }
    std::filesystem::remove_all(dir);
    return ok;
}

void TerminalIdle(std::vector<std::string> terms) {
    if (terms.empty()) terms = {"xterm-256color", "xterm", "vt100"};
    IdleFigures worst;
    bool all = true;
    for (const std::string& term : terms) {
        IdleFigures f;
        if (!IdleAtTheMenu(term, 10, f)) {
            std::fprintf(stderr, "korvanth-bench: the game with TERM=%s did not stay at the menu\n", term.c_str());
            all = false;
            continue;
        }
        std::printf("idle_wakeups_per_s.%s %.1f /s\n", term.c_str(), f.wakeupsPerSecond);
        std::printf("idle_cpu_percent.%s %.3f %%\n", term.c_str(), f.cpuPercent);
        std::printf("terminal_idle_bytes_per_s.%s %.0f B/s\n", term.c_str(), f.bytesPerSecond);
        std::fflush(stdout);
        worst.wakeupsPerSecond = std::max(worst.wakeupsPerSecond, f.wakeupsPerSecond);
        worst.cpuPercent = std::max(worst.cpuPercent, f.cpuPercent);
        worst.bytesPerSecond = std::max(worst.bytesPerSecond, f.bytesPerSecond);
    }
    if (!all) return;
    // The headline figures are the worst of the terminals measured.
    std::printf("idle_wakeups_per_s %.1f /s\n", worst.wakeupsPerSecond);
    std::printf("idle_cpu_percent %.3f %%\n", worst.cpuPercent);
    std::printf("terminal_idle_bytes_per_s %.0f B/s\n", worst.bytesPerSecond);
}

#endif

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what.empty() || what == "clock") ClockTicks();
    if (what.empty() || what == "chronicle")
        ChronicleOfAPass(what == "chronicle" && argc > 2 ? std::strtoull(argv[2], nullptr, 10) : kPassSeed);
    if (what.empty() || what == "battle") {
        BattleSteps();
        std::fflush(stdout);
    }
    if (what.empty() || what == "fall") {
        FallAtSpeed(1, true);
        FallAtSpeed(1000, true);
    }
    if (what.empty() || what == "terminal") {
#ifdef KORVANTH_HAVE_TERMINAL
        std::vector<std::string> terms(argv + std::min(argc, 2), argv + argc);
        TerminalIdle(terms);
#else
        std::fprintf(stderr, "korvanth-bench: this build has no terminal front end\n");
        if (!what.empty()) return 1;
#endif
    } else if (what != "clock" && what != "battle" && what != "fall" && what != "chronicle") {
        std::fprintf(stderr, "usage: korvanth-bench [clock | chronicle | battle | fall | terminal [TERM...]]\n");
        return 2;
    }
    return 0;
}
