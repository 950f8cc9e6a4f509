// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/harness.h"

#include <sstream>

#include <cstdio>

#include <array>
#include <utility>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <fstream>

#include "core/datafiles.h"
#include "core/event_timers.h"
#include "core/mainloop.h"
#include "core/saveload.h"
#include "core/screens.h"
#include "core/startup.h"

namespace korvanth::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path() /
                ("korvanth-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    path_ = base.string();
}

TempDir::~TempDir() {
    // The error_code form does not throw on a failed removal; an exception leaving a destructor
    // would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {

// Paths and seed count only here, where the GameOnHost is made; RunGame on an existing room does
// not read them from its options.
RunOptions SessionRun(const std::string& saveDir, std::uint64_t seed) {
    RunOptions o;
    o.paths = Paths{{KORVANTH_SOURCE_DATA_DIR}, saveDir};
    o.seed = seed;
    return o;
}

}  // namespace

Session::Session(const std::string& script, std::uint64_t seed)
    : host_(ScriptSteps(script), out_), room_(host_, SessionRun(dir_.path(), seed)), g(room_.game) {}

void Session::NewGame(double turns) {
    g.con.setWidth(40);
    room_.persons = NameSource(ShuffleNameList(g, "VAELNAME", kPersonNameCount));
    room_.dragons = NameSource(ShuffleNameList(g, "DRGNNAME", kDragonNameCount));
    ReadPlaceNames(room_.paths, g.state);
    g.state.CharacterTable[0].name = "J'xen";
    g.state.DragonTable[0].name = "Quilth";
    // Qualified, because the plain name would find this method instead.
    korvanth::NewGame(g, turns);
}

void Session::LoadFixture(const std::string& saveText) {
    std::string why = ParseSave(saveText, g.state);
    // ASSERT_EQ leaves only this method: after a refused save the calling test goes on unless it
    // checks for the fatal failure itself.
    ASSERT_EQ(why, "") << "fixture refused";
    if (g.state.PlaceNames[0].empty()) ReadPlaceNames(room_.paths, g.state);
    // Sources already filled, as by an earlier NewGame, are kept.
    if (room_.persons.size() == 0) {
        room_.persons = NameSource(ReadDataItems(room_.paths, "VAELNAME.txt", kPersonNameCount));
        room_.dragons = NameSource(ReadDataItems(room_.paths, "DRGNNAME.txt", kDragonNameCount));
    }
}

void Session::OverrideDataFile(const std::string& name, const std::string& text) {
    std::vector<std::string>& dirs = room_.paths.dataDirs;
    // The folder goes to the front of the list once, however many files are overridden. Override a
    // file before the game reads it.
    if (dirs.front() != dataDir_.path()) dirs.insert(dirs.begin(), dataDir_.path());
    std::ofstream out(std::filesystem::path(dataDir_.path()) / name, std::ios::binary | std::ios::trunc);
    out << text;
}

int Session::Run(RunOptions run) {
    RunResult result = RunGame(room_, run);
    // A test fails on an error, as it did before RunGame took them.
    if (!result.error.empty()) ADD_FAILURE() << "the game stopped: " << result.failure();
    // Stays true over later runs of the same session, while the parsed screens are dropped because
    // the run may have added output.
    farewell_ = farewell_ || result.farewellShown();
    parsed_ = false;
    return result.status;
}

int Session::Run(const std::function<void(Game&)>& body) {
    RunOptions run;
    run.play = body;
    return Run(run);
}

bool Session::Returns(const std::function<void(Game&)>& body) {
    bool returned = false;
    Run([&](Game& game) {
        body(game);
        // Reached only when the body comes to its end; a farewell, a quit or an error is thrown
        // past it and leaves the flag false.
        returned = true;
    });
    return returned;
}

int Session::RunProgram() { return Run(RunOptions{}); }

int Session::RunProgram(const Routines& routines) {
    RunOptions run;
    run.routines = &routines;
    return Run(run);
}

// Parses the whole output again on the first call after a run. The vector is refilled in place, so
// references to its rows do not outlast the next run and parse.
const std::vector<Rows>& Session::screens() {
    if (!parsed_) {
        outText_ = out_.str();
        screens_.clear();
        std::istringstream in(outText_);
        std::string line;
        while (std::getline(in, line)) {
            if (line == "@screen") {
                Rows rows;
                for (int r = 0; r < kRows && std::getline(in, line); ++r) rows.push_back(line);
                screens_.push_back(rows);
            }
        }
        parsed_ = true;
    }
    return screens_;
}

std::string Session::row(int index, int row) {
    const auto& s = screens();
    int n = static_cast<int>(s.size());
    // Negative indexes count from the end: with 5 screens, -1 is screen 4, while -6 becomes -1 and
    // fails the test.
    int i = index < 0 ? n + index : index;
    if (i < 0 || i >= n) {
        ADD_FAILURE() << "no screen " << index << " (" << n << " taken)";
        return {};
    }
    return s[static_cast<std::size_t>(i)][static_cast<std::size_t>(row - 1)];
}

// Pads a short row with blanks so that the result has exactly `length` bytes: column 38 with
// length 5 needs 42.
std::string Session::at(int index, int row, int col, int length) {
    std::string r = this->row(index, row);
    // Rows are UTF-8; the tests look at ASCII text, so columns are bytes here.
    r.resize(static_cast<std::size_t>(std::max(static_cast<int>(r.size()), col - 1 + length)), ' ');
    return r.substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(length));
}

std::string Script(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

std::vector<ScriptStep> ScriptSteps(const std::string& script) {
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ParseScript(script, steps, error)) ADD_FAILURE() << error;
    return steps;
}

namespace {

// The code is a template parameter so that each event has a plain function of its own to put in
// the table.
template <int Code>
void StandIn(Game& g) {
    GameState& s = g.state;
    if (Code != kEventRiderDies && Code != kEventDragonDies) {
        WeyrHeader(g);
        g.con.printLine();
        g.con.printLine();
    }
    g.con.printLine(StandInLine(Code));
    switch (Code) {
        case kEventHatching: NextHatchTime(g); break;
        case kEventConclave:
            AdvanceConclaveHost(g);
            NextConclaveTime(g);
            break;
        case kEventCalledConclave: NextConclaveTime(g); break;
        case kEventLordHolderConclave: NextLordHolderConclaveTime(g); break;
        case kEventMatingFlight: NextFlightTime(g); break;
        case kEventDelegationDue:
            for (int k = 0; k < kWings; ++k) {
                auto w = static_cast<std::size_t>(k);
                // Clears only the first delegation that is overdue; one due exactly at GameTime is
                // not yet overdue.
                if (s.WingDelegate[w] != 0 && static_cast<double>(s.WingDelegateDue[w]) < s.GameTime) {
                    s.WingDelegate[w] = 0;
                    break;
                }
            }
            break;
        case kEventThreadfall:
            // Called before the clock moves on by 4, so it sees the time at which the event began.
            NextThreadTime(g);
            s.GameTime += 4;
            break;
        default: break;
    }
}

template <std::size_t... C>
void FillStandIns(Routines& r, std::index_sequence<C...>) {
    ((r.events[C] = r.events[C] || C <= kEventClutch || C == kEventPassTurns ? r.events[C] : &StandIn<C>), ...);
}

}  // namespace

Routines WithStandIns(Routines r) {
    FillStandIns(r, std::make_index_sequence<kEventCodeCount>{});
    return r;
}

std::string StandInLine(int code) {
    return std::string("Stand-in for the ") + kEventNames[static_cast<std::size_t>(code)] + ".";
}

CharacterEntry& Who(GameState& s, int i) { return s.CharacterTable[static_cast<std::size_t>(i)]; }

void Quiet(GameState& s) {
    s.ThreadTime = s.HatchTime = s.ConclaveTime = s.LordHolderConclaveTime = s.FlightTime = 1e9f;
    // Far out of reach, yet still below the 32-bit limit of 2147483647.
    s.CharacterUpdateTime = 2000000000;
    s.WingDelegateDue.fill(2000000000);
}

// One decimal digit per value behind a leading 1: Code(5, 5, 5, 5, 0) is 155550. A value above 9
// would carry into its neighbour.
std::int32_t Code(int morale, int fatigue, int experience, int health, int digit5) {
    return 100000 + 10000 * morale + 1000 * fatigue + 100 * experience + 10 * health + digit5;
}

// Packed the same way in four digits: Dragon(2, 5, 1) is 1251.
std::int16_t Dragon(int colour, int health, int status) {
    return static_cast<std::int16_t>(1000 + 100 * colour + 10 * health + status);
}

// One flat list, so two states compare with ==; changes outside these fields do not show.
std::vector<std::int32_t> Snapshot(const GameState& s) {
    std::vector<std::int32_t> v;
    for (const auto& c : s.CharacterTable) v.push_back(c.AttributeCode);
    for (const auto& d : s.DragonTable) v.push_back(d.DragonCode);
    v.push_back(s.WeyrlingmasterCount);
    v.push_back(s.WeyrsecondCount);
    return v;
}

std::string RowOf(std::initializer_list<std::pair<int, std::string>> pieces) {
    std::string row;
    for (const auto& [col, text] : pieces) {
        // Columns count from 1 and pieces go left to right: {1, "ab"}, {5, "c"} gives "ab  c". A
        // piece starting inside the text so far cuts it off there.
        row.resize(static_cast<std::size_t>(col - 1), ' ');
        row += text;
    }
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

std::string ReadFileText(const std::filesystem::path& p) { return ReadWholeFile(p).value_or(""); }

Ran RunCommand(const std::string& cmd) {
    int st = -1;
    Ran r;
    r.out = CaptureCommand(cmd, st);
    // -1 stands for a command that could not be started or did not exit normally.
    r.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string CaptureCommand(const std::string& cmd, int& status) {
    std::string out;
    status = -1;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    status = pclose(p);
    return out;
}

}  // namespace korvanth::test
