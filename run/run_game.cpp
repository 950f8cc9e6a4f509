// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_game.h"

#include <exception>

#include "app/records.h"
#include "app/routines_table.h"
#include "chronicle/chronicle.h"
#include "core/datafiles.h"
#include "core/farewell.h"
#include "core/startup.h"

namespace korvanth {

// Runs one game and turns the ways it can end into a RunResult. Observers hear of the run first
// and last, and in between the chronicle is attached while StartUp or `play` runs. Endings leave
// the game as exceptions: the inner try takes the farewell, the outer one a quit or an error,
// which failure() then puts into words.
std::string RunResult::failure() const {
    switch (end) {
        case End::DataError: return error;
        case End::Unexpected: return "unexpected error: " + error;
        default: return {};
    }
}

// The game is handed the other members, so it must stay declared after them: members are built in
// declaration order, whatever this list says.
GameOnHost::GameOnHost(Host& h, const RunOptions& o)
    : host(h), paths(o.paths), con(h, o.pace), rng(o.seed), game{GameState{}, con, rng, persons, dragons, paths} {}

RunResult RunGame(GameOnHost& room, const RunOptions& o) {
    Game& g = room.game;
    RunResult result;
    for (RunObserver* watcher : o.observers) watcher->began(g);
    // A copy, so that setting the watcher leaves the caller's table as it was.
    Routines routines = o.routines ? *o.routines : GameRoutines();
    // However the run ends, the chronicle lets go of the game's console.
    struct Attached {
        Chronicle* chronicle;
        const GameState& state;
        // Also runs when an exception not caught below passes through. After a farewell this is
        // the third close, so close must bear being repeated.
        ~Attached() {
            if (!chronicle) return;
            chronicle->close(state);
            chronicle->detach();
        }
    } attached{o.chronicle, g.state};
    if (o.chronicle) {
        o.chronicle->attach(g);
        routines.watcher = o.chronicle;
    }
    try {
        // Nested because a handler's own exceptions skip its sibling handlers: a HostQuit thrown
        // during the ballad still reaches the outer catch and makes the end Quit, with the hall's
        // notices kept.
        try {
            if (o.play)
                o.play(g);
            else
                StartUp(g, routines, StartOptions{o.opening});
            result.end = RunResult::End::Returned;
        } catch (const FarewellRequest&) {
            if (o.chronicle) o.chronicle->close(g.state);
            // Entered before the ballad, so a player who closes the terminal
            // at the farewell still has his game in the hall.
            if (o.writeToHall && GameBegun(g.state))
                result.notices = AppendToHall(room.paths.saveDir, EntryOfGame(g.state, EndingOf(g.state)));
            Farewell(g);
            result.end = RunResult::End::Farewell;
            room.host.finish(room.con.screen());
        }
    } catch (const HostQuit& q) {
        result.end = RunResult::End::Quit;
        result.status = q.status;
    } catch (const DataFileError& e) {
        result.end = RunResult::End::DataError;
        result.status = kExitFailure;
        result.error = e.what();
    } catch (const std::exception& e) {
        result.end = RunResult::End::Unexpected;
        result.status = kExitUnexpected;
        result.error = e.what();
    }
    if (o.chronicle) {
        // Closed before troubles() is read, so that what the closing itself reports reaches the
        // notices, and before the observers see the result.
        o.chronicle->close(g.state);
        for (const std::string& t : o.chronicle->troubles()) result.notices.push_back(t);
    }
    for (RunObserver* watcher : o.observers) watcher->ended(g, result);
    return result;
}

RunResult RunGame(Host& host, const RunOptions& options) {
    GameOnHost room(host, options);
    return RunGame(room, options);
}

}  // namespace korvanth
