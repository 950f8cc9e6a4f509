// SPDX-License-Identifier: GPL-3.0-or-later
// The weyr's chronicle: every event scene, every Threadfall and every command
// that changes the weyr, kept as an entry with the date it began, a line that
// tells what came of it and the screens it showed, each as it stood at its
// last moment before it was cleared or drawn over. It watches the game through
// the console and the main loop's dispatch and never changes a thing of it:
// no draw, no key, no pause, no screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/console/console.h"
#include "core/routines.h"

namespace korvanth {

// One screen as it stood: 25 rows of `width` cells.
struct ChronicleScreen {
    int width = 40;
    std::vector<Cell> cells;  // row-major, kRows * width

    static ChronicleScreen Of(const Screen& screen);
    const Cell& at(int row, int col) const { return cells[static_cast<std::size_t>((row - 1) * width + (col - 1))]; }
    Cell& at(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * width + (col - 1))]; }
    // Row `row` as UTF-8 text, trailing blanks removed.
    std::string rowText(int row) const;
    bool operator==(const ChronicleScreen&) const = default;
};

struct ChronicleEntry {
    // What it tells of: an event scene (its code), a command (its number), or
    // a note of the chronicle's own.
    enum class Kind { Event, Command, Note };
    Kind kind = Kind::Note;
    int number = 0;
    double time = 0;      // game time when it began
    std::string date;     // that moment as the date line tells it
    std::string summary;  // one line in the game's words
    std::vector<ChronicleScreen> screens;
    bool operator==(const ChronicleEntry&) const = default;
};

// The weyr's standing, sampled every 100 units of game time.
struct StandingSample {
    double time = 0;
    double weyrs = 0;    // average regard of the other Weyrleaders, 123..129
    double crafts = 0;   // of the Craftmasters, 135..139
    double holders = 0;  // of the holders, 140..165
    int riders = 0;      // dragonriders of the wings present (0..99, not weyred)
    int dragons = 0;     // their dragons fit to fly
    double morale = 0;   // average morale of the riders of the wings
    bool operator==(const StandingSample&) const = default;
};

struct FallMark {
    double time = 0;
    int fell = 0;
    int destroyed = 0;
    bool operator==(const FallMark&) const = default;
};

struct FlightMark {
    double time = 0;
    int score = 0;
    bool operator==(const FlightMark&) const = default;
};

struct ChronicleData {
    std::vector<ChronicleEntry> entries;  // oldest first
    std::vector<StandingSample> standing;
    std::vector<FallMark> falls;
    std::vector<FlightMark> flights;
    bool operator==(const ChronicleData&) const = default;
};

constexpr double kStandingInterval = 100;

// The game date of `s` as the date line gives it, without its padding:
// "DAY 3.41.152 TENTH PASS".
std::string ChronicleDate(const GameState& s);

// The weyr's standing in `s` at its game time.
StandingSample StandingOf(const GameState& s);

// The summary of a scene from the state before and after it and the text of
// the screens it showed; empty for a command that changed nothing of the
// weyr, which leaves no entry.
std::string Summarize(const GameState& before, const GameState& after, GameWatcher::Scene scene, int number,
                      const std::vector<ChronicleScreen>& screens);

class Chronicle : public ScreenWatcher, public GameWatcher {
public:
    Chronicle() = default;
    // Watches `g` from now on: its console's screen, and its state, read at
    // the clock's ticks for the samples of the standing. The main loop learns
    // of it through the routines' watcher (RunGame sets it).
    void attach(Game& g);
    // Stops watching the game it was attached to.
    void detach();

    const ChronicleData& data() const { return data_; }
    // Grows whenever an entry is added or changed, so a view knows to redraw.
    std::uint64_t generation() const { return generation_; }
    // Replaces what is kept (a save's chronicle read back).
    void replace(ChronicleData data);
    // Adds an entry of the chronicle's own (a note), with no screens.
    void note(const GameState& s, std::string text);
    // The game ends (the farewell) with an entry perhaps still open: it is
    // told with the state as it stands, and nothing after is watched.
    void close(const GameState& s);
    // What went wrong keeping the chronicle on disk, for the player to read
    // after the game; empty when nothing did.
    const std::vector<std::string>& troubles() const { return troubles_; }
    // Entries this chronicle made of event scenes, by code (not those read
    // back with a save): one for every scene the dispatch ran.
    const std::array<std::uint64_t, kEventCodeCount>& eventsKept() const { return eventsKept_; }
    // What this chronicle made itself since it last read a save's back: its
    // entries, samples, falls and flights from then on.
    ChronicleData made() const;

    // ScreenWatcher
    void beforeClear(const Screen& screen, int top, int bottom) override;
    void atWait(const Screen& screen) override;
    void atTick() override;
    // GameWatcher
    void sceneBegins(const GameState& before, Scene scene, int number) override;
    void sceneEnds(const GameState& after) override;
    void saved(const Game& g, const std::string& letter) override;
    void loaded(const Game& g, const std::string& letter) override;

private:
    void keep(const ChronicleScreen& screen);
    void settle(const Screen& screen);
    void finishEntry();
    void sample();

    const GameState* live_ = nullptr;
    Console* console_ = nullptr;
    const Screen* screen_ = nullptr;  // the console's, once it has been seen
    ChronicleData data_;
    std::uint64_t generation_ = 1;
    double nextSample_ = -1e300;
    bool closed_ = false;

    // The scene under way: its state as it began, and whether it has ended
    // (its last screens still stand until the screen is next cleared).
    bool open_ = false;
    bool ended_ = false;
    Scene scene_ = Scene::Event;
    int number_ = 0;
    GameState before_;
    ChronicleEntry entry_;
    // The screen as it stood at the last wait, kept until it is drawn over.
    bool haveCandidate_ = false;
    // Whether the scene has drawn on the candidate: the screen that stood
    // when it began is not its own.
    bool candidateOurs_ = false;
    std::uint64_t baseline_ = 0;
    std::uint64_t settledGeneration_ = 0;
    ChronicleScreen candidate_;
    std::vector<std::string> troubles_;
    std::array<std::uint64_t, kEventCodeCount> eventsKept_{};
    std::size_t ownEntries_ = 0, ownStanding_ = 0, ownFalls_ = 0, ownFlights_ = 0;
};

}  // namespace korvanth
