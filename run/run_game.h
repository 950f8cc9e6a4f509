// SPDX-License-Identifier: GPL-3.0-or-later
// The one way to run a game on a Host: every front end (app/main.cpp,
// web/web_main.cpp), the soak, the bench and the tests go through here, so
// they cannot drift apart. What differs between them is an option.
//
//   RunOptions o;                       // every field has the default a test wants
//   o.paths = ...; o.seed = ...;        // the game on the Host
//   o.writeToHall = true;               // the run
//   RunResult r = RunGame(host, o);     // r.status is the exit status
//
// A caller that must reach the game itself (the soak's bot and checks, a
// test that looks at the state or plays one part of the game) makes the
// GameOnHost first and runs that: `GameOnHost room(host, o); RunGame(room, o);`.
//
// To add to a run: put a member in RunOptions whose default leaves every
// caller's run as it was, read it here (run/run_game.cpp) and nowhere else,
// and say in its comment who sets it; what a run has to tell afterwards goes
// into RunResult the same way. Something that watches the game as it goes
// (a chronicle) is a RunObserver in `observers`, not a copy of RunGame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/console/console.h"
#include "core/game.h"
#include "core/routines.h"
#include "run/exit_status.h"

namespace korvanth {

class Chronicle;
struct RunResult;

// Watches a run from its start to its end.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // The game is made and nothing of it has run yet.
    virtual void began(Game&) {}
    // The run is over and RunGame is about to return `result`. Not called when
    // an exception RunGame does not take passes through it (a soak finding,
    // a replay out of step).
    virtual void ended(Game&, const RunResult&) {}
};

struct RunOptions {
    // The game on the Host (what GameOnHost is made from).
    Paths paths;             // data folders and the save folder
    std::uint64_t seed = 1;  // the generator's seed
    PaceOptions pace;        // speed, and the gathering of ticks of a real-time front end

    // The run.
    bool opening = false;      // the intro and the title screen (a player's game; scripts skip them)
    bool writeToHall = false;  // add the game, once begun, to the hall of Weyrleaders at its farewell
    // The commands and events; the game's own (GameRoutines()) when null. A
    // test or the soak hands in a table of its own.
    const Routines* routines = nullptr;
    // What runs: the whole program (StartUp with the routines) when empty. A
    // test may play one part of the game instead, with the same farewell and
    // the same ends.
    std::function<void(Game&)> play;
    std::vector<RunObserver*> observers;  // told of the start and the end, in this order
    // The weyr's chronicle, kept by the front end that shows it (the terminal's
    // F1, a script's "chronicle" line); none: the game keeps none
    // (--no-chronicle). It watches the game from its start, is closed at the
    // farewell before the ballad, and lets go of the game when the run ends.
    Chronicle* chronicle = nullptr;
};

struct RunResult {
    enum class End {
        Farewell,    // the game ended and said farewell (Esc, a lost Weyrleadership)
        Returned,    // `play` returned by itself (only a part of the game can)
        Quit,        // the Host ended the session (a script run out, a signal, Esc in a replay)
        DataError,   // a data file or a save folder failed
        Unexpected,  // any other error
    };
    End end = End::Returned;
    int status = kExitOk;              // the exit status the program ends with
    std::string error;                 // for DataError and Unexpected: what() of the error
    std::vector<std::string> notices;  // what the hall of Weyrleaders had to tell
    bool farewellShown() const { return end == End::Farewell; }
    // What the program says of an error on standard error (empty: nothing).
    std::string failure() const;
};

// A game on a Host: the console, the generator, the name sources and the
// paths the Game refers to. Made from the first three options above.
struct GameOnHost {
    GameOnHost(Host& host, const RunOptions& options);
    GameOnHost(const GameOnHost&) = delete;
    GameOnHost& operator=(const GameOnHost&) = delete;

    Host& host;
    Paths paths;
    Console con;
    Random rng;
    NameSource persons, dragons;
    Game game;
};

// Runs the game until it ends: the start (StartUp, or `play`), the farewell's
// catch (the hall entry, the farewell, the Host's finish) and the errors a
// game can end with, as exit statuses.
RunResult RunGame(GameOnHost& room, const RunOptions& options);
// The same on a game made here.
RunResult RunGame(Host& host, const RunOptions& options);

}  // namespace korvanth
