// SPDX-License-Identifier: GPL-3.0-or-later
// The soak bot's own tests: its checks catch each kind of broken state, its
// runs replay exactly in the real program, and what it finds comes with a
// script that leads to the very moment it was found.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "core/clock.h"
#include "core/farewell.h"
#include "core/saveload.h"
#include "core/startup.h"
#include "tests/harness.h"
#include "tools/soak/invariants.h"
#include "tools/soak/soak_run.h"

using namespace korvanth;
using namespace korvanth::test;
using namespace korvanth::soak;
namespace fs = std::filesystem;

namespace {

std::string LastScreen(const std::string& printed) {
    std::size_t at = printed.rfind("@screen\n");
    return at == std::string::npos ? std::string() : printed.substr(at);
}

std::string Saves(const std::string& dir) {
    std::string all;
    for (char l = 'a'; l <= 'z'; ++l) {
        fs::path p = fs::path(dir) / (std::string("vael_") + l + ".sav");
        if (fs::exists(p)) all += std::string(1, l) + ":" + ReadFileText(p);
    }
    return all;
}

NameLimits Limits() { return ReadNameLimits(KORVANTH_SOURCE_DATA_DIR); }

}  // namespace

TEST(SoakChecks, ANewGameKeepsEveryRule) {
    for (double turns : {-10.0, 0.0, 50.0}) {
        Session s("");
        s.NewGame(turns);
        EXPECT_EQ(CheckState(s.g.state, Limits()), std::vector<std::string>{}) << turns;
        EXPECT_EQ(CheckSaveRoundTrip(s.g.state), "") << turns;
    }
}

TEST(SoakChecks, EachBrokenRuleIsNamed) {
    struct Case {
        const char* expect;
        std::function<void(GameState&)> breakIt;
    };
    const Case cases[] = {
        {"character 57 has the code 99999", [](GameState& s) { s.CharacterTable[57].AttributeCode = 99999; }},
        {"character 125 regard is 0", [](GameState& s) { s.CharacterTable[125].AttributeCode = Code(2, 4, 3, 9, 0); }},
        {"character 150 regard is 6", [](GameState& s) { s.CharacterTable[150].AttributeCode = Code(2, 2, 3, 1, 6); }},
        {"character 140 view of Threadfall is 0",
         [](GameState& s) { s.CharacterTable[140].AttributeCode = Code(0, 2, 3, 1, 3); }},
        {"character 101 weyrling state is 2",
         [](GameState& s) {
             s.CharacterTable[101].name = "D'ven";
             s.CharacterTable[101].AttributeCode = Code(5, 0, 0, 9, 2);
         }},
        {"character 131 craft rank is 0",
         [](GameState& s) { s.CharacterTable[131].AttributeCode = Code(5, 0, 0, 0, 0); }},
        {"WeyrlingmasterCount is 1 but 0 riders", [](GameState& s) { s.WeyrlingmasterCount = 1; }},
        {"WeyrsecondCount is 0 but 1 riders",
         [](GameState& s) { s.CharacterTable[25].AttributeCode = Code(5, 5, 5, 5, 9); }},
        {"wing 3 is delegated to 12", [](GameState& s) { s.WingDelegate[3] = 12; }},
        {"wing 0 is delegated to 166", [](GameState& s) { s.WingDelegate[0] = 166; }},
        {"character 5 name \"T'korvant\" is longer than 8",
         [](GameState& s) { s.CharacterTable[5].name = "T'korvant"; }},
        {"dragon 0 name \"Quiltharoth\" is longer than 10",
         [](GameState& s) { s.DragonTable[0].name = "Quiltharoth"; }},
        {"character 7 name \"B'x,y\" holds a comma", [](GameState& s) { s.CharacterTable[7].name = "B'x,y"; }},
        {"character 8 name \"B'xy \" begins or ends with a blank",
         [](GameState& s) { s.CharacterTable[8].name = "B'xy "; }},
        {"unused character slot 200 holds", [](GameState& s) { s.CharacterTable[200].name = "Stray"; }},
        {"dragon 12 colour is 0", [](GameState& s) { s.DragonTable[12].DragonCode = Dragon(0, 9, 1); }},
        {"dragon 13 status is 2", [](GameState& s) { s.DragonTable[13].DragonCode = Dragon(3, 9, 2); }},
        {"dragon 14 has the code 2000", [](GameState& s) { s.DragonTable[14].DragonCode = 2000; }},
        {"PassState is 2", [](GameState& s) { s.PassState = 2; }},
        {"ConclaveHost is 9", [](GameState& s) { s.ConclaveHost = 9; }},
        {"ClutchState is 3", [](GameState& s) { s.ClutchState = 3; }},
        {"ThreadTime is not a finite number",
         [](GameState& s) { s.ThreadTime = std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const Case& c : cases) {
        Session s("");
        s.NewGame(0);
        s.g.state.CharacterTable[25].AttributeCode = Code(5, 5, 5, 5, 1);  // a rider of known duty
        c.breakIt(s.g.state);
        std::vector<std::string> faults = CheckState(s.g.state, Limits());
        ASSERT_EQ(faults.size(), 1u) << c.expect << ": " << ::testing::PrintToString(faults);
        EXPECT_NE(faults[0].find(c.expect), std::string::npos) << faults[0];
    }
}

TEST(SoakChecks, ASaveThatReadsBackDifferentlyIsCaught) {
    Session s("");
    s.NewGame(0);
    // The reader drops a name's leading blanks, so this one would not survive.
    s.g.state.DragonTable[40].name = " Ravoth";
    EXPECT_NE(CheckSaveRoundTrip(s.g.state).find("differs from line 595"), std::string::npos);
}

// A run of the bot, replayed by the real program from the script it wrote
// (its last session, from the saves that session began with), gives the
// same last screen and the same saves: the bot's host hands out keys and time
// exactly as a script does. The seeds cover runs of several sessions (lost
// flights reloaded), one at another speed and one ended by Esc midway.
TEST(SoakRuns, ReplayExactlyInTheProgram) {
    for (std::uint64_t seed : {8u, 16u, 55u}) {
        TempDir saves, start, scripts;
        soak::RunOptions o;
        o.dataDir = KORVANTH_SOURCE_DATA_DIR;
        o.saveDir = saves.path();
        o.startSavesDir = start.path() + "/saves";
        soak::RunResult r = RunOne(seed, o);
        ASSERT_EQ(r.outcome, soak::RunResult::Ended) << seed << ": " << r.what;
        ASSERT_FALSE(r.finalScreen.empty());
        EXPECT_GT(r.sessions, 1) << seed;
        fs::path script = fs::path(scripts.path()) / "run.script";
        std::ofstream(script, std::ios::binary) << r.script;
        Ran sh = RunCommand(std::string("'") + KORVANTH_BINARY + "' --script '" + script.string() + "' --save-dir '" +
                            o.startSavesDir + "' 2>&1 </dev/null");
        EXPECT_EQ(sh.status, 0) << seed;
        EXPECT_EQ(LastScreen(sh.out), r.finalScreen) << seed;
        EXPECT_EQ(Saves(o.startSavesDir), Saves(saves.path())) << seed;
    }
    // The seeds above do what the comment says.
    EXPECT_EQ(PlanRun(8).speed, 4);
    EXPECT_GT(PlanRun(55).escAtStep, 0);
}

// With the chronicle on, a run plays the very same game (the same last
// screen and saves), and the chronicle made an entry of every event scene
// the soak counted. The seeds' runs take several sessions, so the chronicle
// is also written beside the saves and read back with them.
TEST(SoakRuns, TheChronicleKeepsEveryEventAndChangesNothing) {
    for (std::uint64_t seed : {8u, 16u}) {
        SCOPED_TRACE(seed);
        soak::RunResult runs[2];
        std::string saves[2];
        for (int chronicle = 0; chronicle < 2; ++chronicle) {
            TempDir dir;
            soak::RunOptions o;
            o.dataDir = KORVANTH_SOURCE_DATA_DIR;
            o.saveDir = dir.path();
            o.chronicle = chronicle == 1;
            runs[chronicle] = RunOne(seed, o);
            saves[chronicle] = Saves(dir.path());
            ASSERT_EQ(runs[chronicle].outcome, soak::RunResult::Ended) << runs[chronicle].what;
            if (chronicle == 1) {
                bool kept = false;
                for (const auto& f : fs::directory_iterator(dir.path())) kept = kept || f.path().extension() == ".chr";
                EXPECT_TRUE(kept) << "no chronicle beside the saves";
            }
        }
        EXPECT_EQ(runs[1].finalScreen, runs[0].finalScreen);
        EXPECT_EQ(saves[1], saves[0]);
        EXPECT_EQ(runs[1].events, runs[0].events);
        std::uint64_t events = 0;
        for (int c = kEventHatching; c < kEventCodeCount; ++c) {
            auto k = static_cast<std::size_t>(c);
            EXPECT_EQ(runs[1].chronicled[k], runs[1].events[k]) << "event " << c;
            events += runs[1].events[k];
        }
        EXPECT_GT(events, 10u);
        EXPECT_GT(runs[1].chronicleEntries, 0u);
    }
}

namespace {

// A game with a fault planted in its commands: each leaves a regard of 0.
void SpoilRegard(Game& g) { g.state.CharacterTable[126].AttributeCode = Code(2, 4, 3, 9, 0); }
Routines SpoiltRegard() {
    Routines r = GameRoutines();
    for (std::size_t c = 1; c < r.commands.size(); ++c) r.commands[c] = SpoilRegard;
    return r;
}

// A conclave that forgets to move its timer on.
void StuckConclave(Game& g) { g.con.printLine("A conclave that never ends."); }
Routines StuckConclaves() {
    Routines r = GameRoutines();
    r.events[kEventConclave] = StuckConclave;
    return r;
}

void Spin(Game& g) {
    while (!g.con.keyWaiting()) {
    }
}
Routines Spinning() {
    Routines r = GameRoutines();
    r.commands[1] = Spin;
    return r;
}

}  // namespace

TEST(SoakRuns, FindingsComeWithAScriptToTheirMoment) {
    struct Case {
        Routines (*routines)();
        soak::RunResult::Outcome outcome;
        const char* what;
    };
    const Case cases[] = {
        {SpoiltRegard, soak::RunResult::Violation, ": character 126 regard is 0"},
        {StuckConclaves, soak::RunResult::Violation, "after event 3: ConclaveTime"},
        {Spinning, soak::RunResult::Hang, "spins"},
    };
    for (const Case& c : cases) {
        TempDir saves, start;
        soak::RunOptions o;
        o.dataDir = KORVANTH_SOURCE_DATA_DIR;
        o.saveDir = saves.path();
        o.startSavesDir = start.path() + "/saves";
        o.routines = c.routines;
        soak::RunResult r = RunOne(11, o);
        EXPECT_EQ(r.outcome, c.outcome) << c.what << ": " << r.what;
        EXPECT_NE(r.what.find(c.what), std::string::npos) << r.what;
        ASSERT_FALSE(r.screen.empty()) << c.what;
        if (c.outcome == soak::RunResult::Violation) {
            // The script's last screen, played from the saves its session
            // began with, is the screen at the finding.
            ASSERT_EQ(r.script.rfind("# seed ", 0), 0u);
            Session s(r.script, std::stoull(r.script.substr(7)));
            for (const auto& f : fs::directory_iterator(o.startSavesDir))
                fs::copy_file(f.path(), fs::path(s.paths().saveDir) / f.path().filename(),
                              fs::copy_options::overwrite_existing);
            const Routines routines = c.routines();
            s.RunProgram(routines);
            ASSERT_FALSE(s.screens().empty());
            std::string last = "@screen\n";
            for (const auto& row : s.screens().back()) last += row + "\n";
            EXPECT_EQ(last, r.screen) << c.what;
        }
    }
}

// The screen checks, with a drawing fault planted where the clock draws the
// date: the first wait of the clock after its first tick finds it, and names
// the row as it reads and as it should.
TEST(SoakRuns, ADateDrawnAstrayIsFound) {
    for (std::uint64_t seed : {3u, 8u}) {
        TempDir saves;
        soak::RunOptions o;
        o.dataDir = KORVANTH_SOURCE_DATA_DIR;
        o.saveDir = saves.path();
        o.maxSessions = 1;
        o.atWait = PlantDateFault;
        soak::RunResult r = RunOne(seed, o);
        EXPECT_EQ(r.outcome, soak::RunResult::Violation) << seed;
        EXPECT_NE(r.what.find("on the screen: while the clock runs"), std::string::npos) << r.what;
        EXPECT_NE(r.what.find("row 25 reads \"        DAY "), std::string::npos) << r.what;
        EXPECT_NE(r.what.find(", not \"       DAY "), std::string::npos) << r.what;
    }
}

// A run planned to answer RELOAD loads a save another run left in the pool
// (now and then changed, and always one the loader takes), and leaves its
// own saves there when it ends.
TEST(SoakRuns, ARunLoadsASaveAnotherRunLeft) {
    Session maker("");
    maker.NewGame(12);
    maker.g.state.CharacterTable[0].name = "P'ool";
    int fromPool = 0, tried = 0;
    for (std::uint64_t seed = 1; seed < 400 && fromPool < 2 && tried < 8; ++seed) {
        if (!PlanRun(seed).reload) continue;
        ++tried;
        TempDir pool, saves, start;
        std::ofstream(fs::path(pool.path()) / "7-vael_b.sav", std::ios::binary) << SaveText(maker.g.state);
        soak::RunOptions o;
        o.dataDir = KORVANTH_SOURCE_DATA_DIR;
        o.saveDir = saves.path();
        o.startSavesDir = start.path() + "/saves";
        o.maxSessions = 1;
        o.savePool = pool.path();
        soak::RunResult r = RunOne(seed, o);
        ASSERT_EQ(r.outcome, soak::RunResult::Ended) << seed << ": " << r.what;
        if (r.loadedKind < 2) continue;
        ++fromPool;
        EXPECT_EQ(r.loaded.rfind("the save 7-vael_b.sav of another run", 0), 0u) << r.loaded;
        // What the session found in its folder is the pool's save, or a
        // changed copy of it, and the loader takes it.
        std::string found =
            ReadFileText(fs::path(o.startSavesDir) / (std::string("vael_") + PlanRun(seed).reloadLetter + ".sav"));
        GameState st;
        EXPECT_EQ(ParseSave(found, st), "") << seed;
        EXPECT_EQ(st.CharacterTable[0].name, "P'ool") << seed;
        EXPECT_EQ(found == SaveText(maker.g.state), r.loadedKind == 2) << seed;
        // The run's own saves went to the pool.
        bool left = false;
        for (const auto& f : fs::directory_iterator(pool.path()))
            left |= f.path().filename().string().rfind(std::to_string(seed) + "-", 0) == 0;
        EXPECT_TRUE(left) << seed;
    }
    EXPECT_EQ(fromPool, 2);
}

// The soak program itself, with a fault planted in one of its runs: a run
// that dies or freezes is counted, its script (kept as it went) written
// down, and the replay in korvanth tells that the fault is not the game's.
TEST(SoakProgram, ARunThatDiesOrFreezesIsReportedWithItsScript) {
    struct Case {
        const char* fault;
        const char* options;
        const char* kind;
        const char* lastLine;
    };
    const Case cases[] = {
        {"crash:5:40", "--runs 2 --seed 4 --jobs 2", "crash seed 5: ", "runs 2 crashes 1 hangs 0 violations 0"},
        {"hang:5:40", "--runs 1 --seed 5 --timeout 2", "hang seed 5: no answer after 2 s",
         "runs 1 crashes 0 hangs 1 violations 0"},
    };
    for (const Case& c : cases) {
        TempDir out;
        Ran sh = RunCommand(std::string("KORVANTH_SOAK_FAULT=") + c.fault + " '" + KORVANTH_SOAK_BINARY + "' " +
                            c.options + " --out '" + out.path() + "' 2>&1");
        EXPECT_EQ(sh.status, 1) << sh.out;
        EXPECT_NE(sh.out.find(c.kind), std::string::npos) << sh.out;
        // A crash shows as the signal, or as the sanitizer's report of it.
        if (std::string(c.fault).rfind("crash", 0) == 0) {
            std::size_t at = sh.out.find(c.kind);
            std::string line = sh.out.substr(at, sh.out.find('\n', at) - at);
            EXPECT_TRUE(line.find("killed by signal 11") != std::string::npos ||
                        line.find("AddressSanitizer: SEGV") != std::string::npos)
                << line;
        }
        EXPECT_NE(sh.out.find("in korvanth: NOT REPRODUCED"), std::string::npos) << sh.out;
        std::string last = sh.out.substr(sh.out.rfind('\n', sh.out.size() - 2) + 1);
        EXPECT_EQ(last, std::string(c.lastLine) + "\n") << sh.out;
        // The script holds the 40 steps the run took before the fault.
        std::string script = ReadFileText(fs::path(out.path()) / "seed-5.script");
        ASSERT_EQ(script.rfind("# seed ", 0), 0u) << script;
        std::vector<ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(ParseScript(script, steps, error)) << error;
        std::size_t given = 0;
        for (const auto& s : steps) given += s.kind == ScriptStep::Key || s.kind == ScriptStep::Wait;
        EXPECT_EQ(given, 40u);
    }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANTH_TEST_LEAK_CHECK 1
#endif
#endif
#if !defined(KORVANTH_TEST_LEAK_CHECK) && defined(__SANITIZE_ADDRESS__)
#define KORVANTH_TEST_LEAK_CHECK 1
#endif

// Built with the sanitizers, each run is checked for leaks before it ends:
// a leak planted in one run is reported with LeakSanitizer's own words.
TEST(SoakProgram, ALeakIsReportedWhenBuiltWithTheSanitizers) {
#ifndef KORVANTH_TEST_LEAK_CHECK
    GTEST_SKIP() << "not built with AddressSanitizer";
#else
    TempDir out;
    Ran sh = RunCommand(std::string("KORVANTH_SOAK_FAULT=leak:5:40 '") + KORVANTH_SOAK_BINARY +
                        "' --runs 1 --seed 5 --sessions 2 --sample 0 --no-replay --out '" + out.path() + "' 2>&1");
    EXPECT_EQ(sh.status, 1) << sh.out;
    EXPECT_NE(sh.out.find("crash seed 5: LeakSanitizer: memory leaked"), std::string::npos) << sh.out;
    EXPECT_NE(ReadFileText(fs::path(out.path()) / "seed-5.txt").find("ERROR: LeakSanitizer: detected memory leaks"),
              std::string::npos);
    EXPECT_NE(sh.out.find("runs 1 crashes 1 hangs 0 violations 0"), std::string::npos) << sh.out;
#endif
}
