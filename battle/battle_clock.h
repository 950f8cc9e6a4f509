// SPDX-License-Identifier: GPL-3.0-or-later
// The fall itself: the battle clock that steps it while the player is not
// typing, the engagements of wings against Thread, and the rare strike on
// the Queens' Wing. Each is a rule and a scene: the rule is a plain function
// of the game state, the battle and the generator that draws, changes the
// state and returns what happened; the scene shows that on the board, with
// its sounds and waits. A test can run the rules one at a time.
#pragma once

#include <optional>
#include <string>

#include "battle/battle_state.h"
#include "core/game.h"

namespace korvanth {

// What one engagement came to.
struct EngagementOutcome {
    int level = 0;           // the level drawn, 1..3
    bool tookPlace = false;  // false: no Thread at that level, nothing happened
    bool unopposed = false;  // no wing could fly: the clump fell a level
    int wing = -1, rider = -1;
    std::string riderName;  // the rider's name as he flew (a death empties it)
    bool destroyed = false, injured = false, died = false;
    bool firestoneRequest = false;  // the wing spent its last firestone
};

// What a strike on the Queens' Wing came to.
struct StrikeOutcome {
    int weyrwoman = 0;
    std::string name;
    bool died = false;
};

// What one step of the fall came to.
struct StepOutcome {
    bool densityChanged = false, windsChanged = false, weatherChanged = false;
    std::optional<int> threadFell;  // Thread fell to level 3: the count there then
    std::optional<StrikeOutcome> strike;
    EngagementOutcome engagement;
};

// A rider's worth in the air from his digits and his wing's leadership:
// (3 exp + leadership + 2 fat + 2 dragon health + morale + health) / 10, the
// remainder dropped. The second form reads the working digits.
int RiderBase(const Attributes& a, const DragonAttributes& d, int leadership);
int RiderBase(const GameState& s, int leadership);

// The engagement score of a rider of `base` from wing `wing` meeting Thread at
// `level`, with `selectionPenalty` for the draws that missed and his dragon's
// colour (green dragons flame better). Reads readiness, the weyrminer's
// effect, winds, maneuver attribute 3, the wing's firestone and the fall.
int EngagementScore(const BattleState& b, int wing, int level, int base, int selectionPenalty, int dragonColour);

// The roll against a score s: the clump burns with chance (s - 1) / s, never
// for s of 1 or less.
bool ClumpDestroyed(Random& rng, int score);

// Whether the rider is hurt: certain when his guard (0.7 exp + 0.3 dragon
// health - weather + attribute 2 - 0..density) is 0..1, 1 in the guard above
// that, next to never below 0.
bool Injured(Random& rng, const BattleState& b, int experience, int dragonHealth);

// Whether rider `index` dies of his wounds. The player never does.
bool DiesOfWounds(Random& rng, int index, int health, int dragonHealth);

// The rule of one engagement: a level, a wing and a rider are drawn and meet
// a clump; the rider's digits, the wing and the Thread counts change. When no
// wing has anyone left to fly, the clump falls a level unopposed. Leaves the
// rider as CurrentCharacter.
EngagementOutcome Engage(GameState& s, Random& rng, BattleState& b);
// Its scene: the rider on row 25, the flight call of a wound, a death, the
// wing's line and the counts redrawn, a request for a firestone run.
void ShowEngagement(Game& g, const BattleState& b, const EngagementOutcome& e);
// Both. False when there was no Thread at the level drawn.
bool Engagement(Game& g, BattleState& b);

// The rule of a strike on one of the weyrwomen; she may die of it. Needs a
// name in at least one of the slots 120..122.
StrikeOutcome StrikeQueensWing(GameState& s, Random& rng, BattleState& b);
// Its scene: her name on row 25, the flight call, her death.
void ShowQueensWingStrike(Game& g, const StrikeOutcome& o);
// Both.
void QueensWingStrike(Game& g, BattleState& b);

// The rule of one step of the fall: changes of weather, Thread falling to
// level 3, the strike or the engagement, and the end of the fall (the signal
// set to FallEnded).
StepOutcome StepOfFall(GameState& s, Random& rng, BattleState& b);
// Its scene; true when it waited on the screen (an engagement or a strike).
bool ShowStep(Game& g, const BattleState& b, const StepOutcome& o);
// One step without its pace: a look at the keyboard (setting the signal,
// never taking the key), then the rule and its scene. True when the step
// waited on the screen.
bool BattleStep(Game& g, BattleState& b);

// Steps the fall at its own pace (1000 steps a second at speed 1) until a key
// waits or no Thread is left in the air. The key stays in the buffer; the
// cursor is put back where it was.
BattleSignal BattleClock(Game& g, BattleState& b);

}  // namespace korvanth
