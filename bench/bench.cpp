// korvanth-bench: speed figures of the game's hot paths, one a line as
// "NAME VALUE UNIT". Not a test: it measures, it does not judge.
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "battle/threadfall.h"
#include "core/clock.h"
#include "core/console/console.h"
#include "core/datafiles.h"
#include "core/game.h"
#include "core/startup.h"
#include "platform/headless_host.h"

using namespace korvanth;

namespace {

std::vector<std::string> Names(const char* stem, std::size_t n) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(std::string(stem) + static_cast<char>('a' + i % 26) + "reth");
    return v;
}

// Ticks of the clock wait in virtual time with no key waiting. The timers are
// put out of reach and any chance event is dropped, so only the ticks count.
void ClockTicks() {
    std::vector<ScriptStep> steps{{ScriptStep::Wait, 0, 1e12}};
    std::ostringstream sink;
    HeadlessHost host(steps, sink);
    Console con(host);
    Random rng(7);
    NameSource persons(Names("Tal", kPersonNameCount)), dragons(Names("Vor", kDragonNameCount));
    Paths paths;
    Game g{GameState{}, con, rng, persons, dragons, paths};
    con.setWidth(40);
    NewGame(g, 0);
    GameState& s = g.state;
    for (float* t : {&s.ThreadTime, &s.HatchTime, &s.ConclaveTime, &s.LordHolderConclaveTime, &s.FlightTime}) *t = 1e9f;
    const long kTicks = 5'000'000;
    bool keySeen = false;
    DateMemo memo;
    con.startTicks();
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < kTicks; ++i) {
        con.awaitTick();
        ClockTick(g, keySeen, memo);
        s.EventCode = 0;
        // Keep the weyr inside the Pass so every tick does the same work.
        if (s.GameTime > 99000.0f) s.GameTime = 0;
    }
    auto t1 = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(t1 - t0).count();
    std::printf("clock_ticks_per_s %.0f ticks/s\n", kTicks / seconds);
    std::printf("clock_tick_ns %.1f ns\n", seconds * 1e9 / kTicks);
    std::printf("pass_50_turns_s %.3f s\n", 1'666'667.0 * seconds / kTicks);
}

// Threadfall on fresh boards with no key waiting: every board is drawn anew
// on the same new game and its fall fought out to the report. The clock's
// steps run in virtual time, so the figures are the CPU's alone.
void BattleSteps() {
    GameState fresh;
    {
        std::vector<ScriptStep> steps{{ScriptStep::Wait, 0, 1e12}};
        std::ostringstream sink;
        HeadlessHost host(steps, sink);
        Console con(host);
        Random rng(7);
        NameSource persons(Names("Tal", 225)), dragons(Names("Vor", 184));
        Paths paths;
        Game g{GameState{}, con, rng, persons, dragons, paths};
        con.setWidth(40);
        NewGame(g, 0);
        std::vector<std::string> places = Names("Hold", kPlaceCount);
        for (std::size_t i = 0; i < places.size(); ++i) g.state.PlaceNames[i] = places[i];
        fresh = g.state;
    }
    const std::int64_t kSteps = 20'000'000;
    std::int64_t steps = 0;
    int falls = 0;
    double stepSeconds = 0, fallSeconds = 0;
    NameSource persons(Names("Tal", 225)), dragons(Names("Vor", 184));
    Paths paths;
    while (steps < kSteps) {
        std::vector<ScriptStep> script{{ScriptStep::Wait, 0, 1e12}};
        std::ostringstream sink;
        HeadlessHost host(script, sink);
        Console con(host);
        Random rng(static_cast<std::uint64_t>(100 + falls));
        Game g{fresh, con, rng, persons, dragons, paths};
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
    }
    std::printf("battle_steps_per_s %.0f steps/s\n", static_cast<double>(steps) / stepSeconds);
    std::printf("battle_step_ns %.1f ns\n", stepSeconds * 1e9 / static_cast<double>(steps));
    std::printf("fall_s %.6f s\n", fallSeconds / falls);
    std::printf("fall_steps %.0f steps\n", static_cast<double>(steps) / falls);
}

}  // namespace

int main() {
    ClockTicks();
    BattleSteps();
    return 0;
}
