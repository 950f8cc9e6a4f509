// SPDX-License-Identifier: GPL-3.0-or-later
// The soak's player: random keys, biased toward what the game's prompts take
// (menu numbers, character and wing numbers, letters, Enter), with the odd
// empty line, 300-character line, Backspace, comma and Esc, and waits that let
// the clock run so that a game goes through the whole Pass. It reads the
// screen only to know which kind of prompt waits; everything else is chance,
// drawn from the run's seed, so a run is the same every time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "core/random.h"
#include "core/state.h"
#include "tools/soak/bot_host.h"

namespace korvanth::soak {

// What a run sets out to do, drawn from its seed before it starts. A run is
// one game played on through the Pass, in as many sessions of the program as
// it takes: a lost mating flight ends a session, and the next one answers
// RELOAD and goes on from the save the bot made before that flight.
struct RunPlan {
    std::uint64_t seed = 1;   // of the run; each session has its own (SessionSeed)
    std::string startAnswer;  // the answer to TIME:, as typed
    bool reload = false;      // answer RELOAD (the first session: to the save prepared for the run)
    char reloadLetter = 'a';
    double reloadTurns = 0;          // the time of that save
    std::int64_t escAtStep = -1;     // Esc in the middle of the game, or -1
    double speed = 1;                // --speed of the run
    double pastPass = 1000;          // game time past the end of the Pass to play on
    std::int64_t maxSteps = 150000;  // a run that has not ended by then is closed with Esc
};

RunPlan PlanRun(std::uint64_t seed);

// The letter of the save the bot makes before each mating flight.
constexpr char kFlightSave = 'z';
// The seed of session `k` of the run of `seed` (session 0 uses the run's).
std::uint64_t SessionSeed(std::uint64_t seed, int k);

class Bot {
public:
    // `plan` as the session plays it (its seed the session's); `stepsBefore`
    // the steps the run took in earlier sessions; `endTime` the game time at
    // which the run ends, or 0 for the first session to set it.
    Bot(const RunPlan& plan, const GameState& state, std::int64_t stepsBefore = 0, double endTime = 0);

    Step next(const Screen* screen);

    // Whether the bot has asked the game to end (Esc at the end, at the
    // planned moment or past the step budget), and how many Esc keys went
    // since: a game that takes several without ending breaks the Esc rule.
    bool ending() const { return ending_; }
    int escapesSinceEnding() const { return endingEscapes_; }
    bool reachedEnd() const { return reachedEnd_; }
    bool hitBudget() const { return hitBudget_; }
    double endTime() const { return endTime_; }
    // The step just chosen answers an any-key prompt: the end of an event's
    // scene or of a refusal, a moment worth a screen in a printed script.
    bool answeredAnyKey() const { return answeredAnyKey_; }
    std::int64_t steps() const { return steps_; }
    // Menu and letter screens seen, for the counts of commands 9 and 10.
    std::int64_t saveScreens = 0, loadScreens = 0;
    // Tokens planned at each kind of prompt: name, dragon, time, letter,
    // menu, any key, other (to see where a run spends its keys).
    std::array<std::int64_t, 7> prompts{};

private:
    enum class Prompt { Name, DragonName, Time, Letter, Menu, AnyKey, Other };
    Prompt Classify(const Screen& screen) const;
    void Plan(Prompt p, const Screen& screen);

    void Key(int k) { queue_.push_back({Step::Key, k, 0}); }
    void Type(const std::string& text, bool enter = true);
    void Wait(bool longer);
    void Number(std::int64_t lo, std::int64_t hi);
    std::string Letters(int n, bool capital);

    const RunPlan plan_;
    const GameState& state_;
    Random rng_;
    std::deque<Step> queue_;
    std::int64_t steps_ = 0;
    bool live_ = false;  // the game proper has begun (past the start questions)
    double endTime_ = 0;
    bool ending_ = false, reachedEnd_ = false, hitBudget_ = false;
    int endingEscapes_ = 0;
    bool wasLetterScreen_ = false;
    int nameTries_ = 0, dragonTries_ = 0, timeTries_ = 0;
    bool answeredAnyKey_ = false;
    bool wantSave_ = false;   // command 9 typed to save before a flight
    float savedFlight_ = -1;  // the flight that save was made for
};

}  // namespace korvanth::soak
