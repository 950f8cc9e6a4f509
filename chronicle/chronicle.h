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

#include "chronicle/chronicle_data.h"
#include "core/console/console.h"
#include "core/routines.h"

namespace korvanth {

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
