// SPDX-License-Identifier: GPL-3.0-or-later
// A headless game session for tests: a script of keys, virtual time, and the
// screens the game printed, kept as rows of text.
#pragma once

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/routines_table.h"
#include "core/console/console.h"
#include "core/game.h"
#include "platform/headless_host.h"
#include "run/run_game.h"

namespace korvanth::test {

using Rows = std::vector<std::string>;  // 25 rows, trailing blanks removed

// A fresh, empty folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The roster slot `i` of the state (0..165).
CharacterEntry& Who(GameState& s, int i);

class Session {
public:
    // `script` in the script format; screens are taken at its "screen" lines.
    explicit Session(const std::string& script, std::uint64_t seed = 1);

    // Shuffles the name lists from the shipped data as start-up does, reads the
    // place names, and builds a new game at `turns` (prints its start line).
    void NewGame(double turns = 0);
    // Loads a save file's text into the state (fails the test when refused).
    void LoadFixture(const std::string& saveText);

    // Runs `body` until it returns, the script runs out, or the farewell.
    // Returns the exit status the program would have (0 normally).
    int Run(const std::function<void(Game&)>& body);
    // Runs `body` as Run does; true when it returned by itself, rather than
    // being cut short by the end of the script or the farewell.
    bool Returns(const std::function<void(Game&)>& body);
    // The whole program as `korvanth --script` runs it (start-up and all),
    // with the game's own table of commands and events or the one given.
    int RunProgram();
    int RunProgram(const Routines& routines);

    // The roster slot `i` of this session's game.
    CharacterEntry& Who(int i) { return test::Who(g.state, i); }

    const std::vector<Rows>& screens();
    // Row `row` (1-based) of screen `index` (negative counts from the end).
    std::string row(int index, int row);
    // Text of `row` from column `col` (1-based) for `length` characters.
    std::string at(int index, int row, int col, int length);
    bool farewellShown() const { return farewell_; }

    HeadlessHost& host() { return host_; }
    const std::string& output() const { return outText_; }
    const Paths& paths() const { return room_.paths; }
    // Puts a data file of the test's own before the shipped ones.
    void OverrideDataFile(const std::string& name, const std::string& text);

private:
    TempDir dir_;
    TempDir dataDir_;
    std::ostringstream out_;
    std::string outText_;
    std::vector<Rows> screens_;
    bool parsed_ = false;
    bool farewell_ = false;
    HeadlessHost host_;
    GameOnHost room_;
    int Run(RunOptions run);

public:
    Game& g;
};

// The whole of a file, byte for byte (empty when it cannot be read).
std::string ReadFileText(const std::filesystem::path& p);

// Runs a shell command and gives what it printed; `status` gets pclose's.
std::string CaptureCommand(const std::string& cmd, int& status);

// A shell command's exit status (-1 when it did not exit, a signal) and what
// it printed on standard output.
struct Ran {
    int status = -1;
    std::string out;
};
Ran RunCommand(const std::string& cmd);

// The text of a script from lines.
std::string Script(std::initializer_list<std::string> lines);
// The steps of a script, for a Host of a test's own (a malformed script fails the test).
std::vector<ScriptStep> ScriptSteps(const std::string& script);

// The table `r` with a stand-in in every empty event entry but the main
// loop's own two (the clutch, the turn of the Pass): the weyr's header, two
// blank lines and StandInLine(code), and the event's timer moved on as its
// scene would move it, so a test of the loop or of some scenes does not
// depend on what the others show or wait for.
Routines WithStandIns(Routines r);
std::string StandInLine(int code);

// Puts every timer of the clock out of reach (the wings' delegations too) and
// stops the periodic update, so only the routine under test changes the
// roster while a test runs.
void Quiet(GameState& s);

// A packed attribute code and dragon code from their digits.
std::int32_t Code(int morale, int fatigue, int experience, int health, int digit5);
std::int16_t Dragon(int colour, int health, int status);

// Every code and both duty counts, to show that a refused order changed nothing.
std::vector<std::int32_t> Snapshot(const GameState& s);

// A screen row with each text placed at its column, trailing blanks removed.
std::string RowOf(std::initializer_list<std::pair<int, std::string>> pieces);

}  // namespace korvanth::test
