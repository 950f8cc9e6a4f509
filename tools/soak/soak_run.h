// SPDX-License-Identifier: GPL-3.0-or-later
// One soak run: a whole game played in this process by the bot against the
// headless clock, with the invariants checked at every moment the game waits
// for the player and after every command and event. A lost mating flight
// ends a session of the program; the run goes on in the next one, which
// reloads the save made before that flight, until the Pass is over.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/routines.h"
#include "tools/soak/bot.h"
#include "tools/soak/invariants.h"

namespace korvanth::soak {

struct RunOptions {
    std::string dataDir;  // the game's data files
    std::string saveDir;  // emptied before the run; the run's saves go here
    int traceFd = -1;     // every step of the session being played is written here as it is taken
    // Where the save folder is kept as the session being played found it: a
    // finding replays from there.
    std::string startSavesDir;
    // Sessions a run may take (each lost mating flight starts one).
    int maxSessions = 300;
    // A "screen" line in the script every so many steps and at every any-key
    // prompt (0: none).
    int screenEvery = 0;
    // The table of commands and events the run plays with (the game's own
    // unless a test hands in one of its own).
    Routines (*routines)() = nullptr;
    // How often the save round trip is checked: every n-th player wait.
    int roundTripEvery = 25;
    // The game keeps its chronicle, as the program does, and the run counts
    // the entries it made of the events: a run that ended with fewer or more
    // entries of an event than it played is a violation (korvanth-soak sets it).
    bool chronicle = false;
    // A run of a given start in place of the plan's: a reload of a new game
    // made at `startTurns` and changed by `startGame` first (the bench's whole
    // Pass from Turn -10), with no Esc midway and the pace of 1.
    std::function<void(GameState&)> startGame;
    double startTurns = 0;
    // Called before each step the bot takes, with the number of steps taken
    // (for testing the soak itself: a fault planted at a given step).
    std::function<void(std::uint64_t)> beforeStep;
    // Called at every wait for the player before the checks (for testing the
    // soak itself: a fault of the drawing planted on the screen).
    std::function<void(Game&)> atWait;
    // A folder of saves that other runs of the soak wrote, shared by them: a
    // run planned to start with RELOAD may load one of these (or a changed
    // copy the loader accepts) in place of a new game's save, and a run
    // leaves its own saves here when it ends. Empty: none.
    std::string savePool;
};

struct RunResult {
    enum Outcome { Ended, Crash, Hang, Violation } outcome = Ended;
    std::uint64_t seed = 0;
    std::string what;         // for a finding: what went wrong
    std::string script;       // the whole run in the script format, ending at a finding with "screen"
    std::string screen;       // for a violation or hang: the screen at that moment, as `--script` prints it
    std::string finalScreen;  // the screen when the run ended
    bool reachedEnd = false;  // played past the end of the Pass
    bool gameOver = false;    // the last session ended by a lost Weyrleadership
    int sessions = 0;         // sessions of the program the run took
    int lostFlights = 0;      // sessions that ended with a lost Weyrleadership
    bool hopeless = false;    // ended when the same flight was lost again and again
    // The stretches of ten Turns the run played in: bit 0 the Ninth
    // Interval's last ten, bits 1..5 the Pass's, bit 6 the Tenth Interval.
    unsigned bands = 0;
    double played = 0;        // game time played, in units (a load going back is not counted twice)
    bool plannedEsc = false;  // ended by the Esc planned in the middle
    bool hitBudget = false;   // closed after the step budget
    std::uint64_t steps = 0;
    std::uint64_t commands = 0;                           // commands 1..10 run
    std::array<std::uint64_t, kEventCodeCount> events{};  // by EventCode
    std::uint64_t checks = 0;
    std::array<std::int64_t, 7> prompts{};  // tokens by kind of prompt (see Bot)
    double gameTime = 0;                    // game time when the run ended
    double startGameTime = 0;               // ... and when the game proper began
    bool began = false;                     // the game proper began
    std::string loaded;                     // a RELOAD run: what it found to load
    int loadedKind = 0;                     // ... 1 a new game's save, 2 another run's, 3 another run's changed
    // With a chronicle: the entries it made of event scenes, by code, over
    // all sessions; the size of the file of all it made over the run (each
    // session's own part, as if one chronicle had kept every session) and the
    // game time that covers, and the file the last session ended with.
    std::array<std::uint64_t, 20> chronicled{};
    std::size_t chronicleBytes = 0;
    std::size_t chronicleEntries = 0;
    double chronicleUnits = 0;
    std::size_t lastChronicleBytes = 0;
    std::size_t lastChronicleEntries = 0;
};

// The save a RELOAD run finds in its folder, made here from the plan.
std::string ReloadFixture(const RunPlan& plan, const std::string& dataDir,
                          const std::function<void(GameState&)>& change = {});

// The date line drawn one column to the right of its place, over the one the
// clock drew: a fault of the drawing, planted to show that the checks see it.
void PlantDateFault(Game& g);

// Plays the run of `seed`. A crash of the game itself (a signal) is not
// caught here: run it in a process of its own to survive one.
RunResult RunOne(std::uint64_t seed, const RunOptions& options);

}  // namespace korvanth::soak
