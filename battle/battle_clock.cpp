// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/battle_clock.h"

#include <string>

#include "battle/board.h"
#include "core/console/format.h"
#include "core/shared_scenes.h"

namespace korvanth {

namespace {

// One in (140 - 35 x density) steps: every 140th in a sparse fall, every 35th
// when it is sheeting.
int FallOdds(const BattleState& b) { return 140 - 35 * b.FallDensity; }

void ClearFightRow(Game& g) {
    g.con.locate(25, 1);
    g.con.spaces(29);
}

// The guard for DrawWingThatCanFly, whose loop would never end with all ten wings at 10 out of
// action.
bool AnyWingCanFly(const BattleState& b) {
    for (const WingBattle& w : b.WingBattleTable)
        if (w.OutOfAction < 10) return true;
    return false;
}

// Redraws until a wing with fewer than 10 out comes up, so the wings still flying are equally
// likely. Call it only after AnyWingCanFly has said yes.
int DrawWingThatCanFly(Random& rng, const BattleState& b) {
    int w;
    do w = rng.rnd(10);
    while (b.WingBattleTable[static_cast<std::size_t>(w)].OutOfAction >= 10);
    return w;
}

}  // namespace

// Integer division drops the remainder: experience 3, leadership 4, fatigue 5, dragon health 4,
// morale 3 and health 5 give 9+4+10+8+3+5 = 39, so a base of 3. Fatigue adds to the worth, so a
// high digit means a fresh rider.
int RiderBase(const Attributes& a, const DragonAttributes& d, int leadership) {
    return (3 * a.Experience + leadership + 2 * a.Fatigue + 2 * d.Health + a.Morale + a.Health) / 10;
}

int RiderBase(const GameState& s, int leadership) {
    return RiderBase(WorkingAttributes(s), WorkingDragon(s), leadership);
}

// Worked case: base 3, no readiness penalty, miner 3 (worth 2), winds 1, no selection penalty,
// maneuver value 1, a green dragon, firestone in hand, level 2 and density 1 give 3 + 1 + 2 - 0 -
// 1 = 5, which ClumpDestroyed turns into 4 chances in 5.
int EngagementScore(const BattleState& b, int wing, int level, int base, int selectionPenalty, int dragonColour) {
    const WingBattle& wb = b.WingBattleTable[static_cast<std::size_t>(wing)];
    // Held as a double so that the division by 1.5 keeps its fraction until the whole sum is
    // rounded.
    double miner = b.WeyrcraftEffects[4];
    double score = base - b.ReadinessPenalty + (miner / 1.5 - b.Winds - selectionPenalty) +
                   (b.ManeuverAttributes[2] + (dragonColour == kGreenDragon ? 1 : 0)) - (wb.Firestone < 1 ? 2 : 0) +
                   (2 - level - b.FallDensity);
    return static_cast<int>(RoundHalfEven(score));
}

bool ClumpDestroyed(Random& rng, int score) { return rng.rnd(score) > 0; }

bool Injured(Random& rng, const BattleState& b, int experience, int dragonHealth) {
    // The draw is subtracted from the guard, so a high one makes a wound likelier, and a denser
    // fall allows higher ones.
    int dodge = rng.rnd(b.FallDensity + 1);
    double guard = 0.7 * experience + 0.3 * dragonHealth - b.Weather + (b.ManeuverAttributes[1] - dodge);
    return rng.rnd(guard) == 0;
}

// Expects digits not yet clamped, since one below 0 is certain death. Otherwise there are two
// rolls: health 3 dies 1 time in 8, and if spared, dragon health 4 dies 1 time in 18. At 0 either
// roll is an even chance.
bool DiesOfWounds(Random& rng, int index, int health, int dragonHealth) {
    if (index == kPlayer) return false;
    if (dragonHealth < 0 || health < 0) return true;
    if (rng.rnd(2 * health + 2) == 0) return true;
    return rng.rnd(4 * dragonHealth + 2) == 0;
}

EngagementOutcome Engage(GameState& s, Random& rng, BattleState& b) {
    EngagementOutcome e;
    e.level = 1 + rng.rnd(3);
    auto& atLevel = b.ThreadCount[static_cast<std::size_t>(e.level)];
    if (atLevel == 0) return e;
    e.tookPlace = true;

    // A weyr with no one left to fly cannot stop the clump: it falls a level.
    if (!AnyWingCanFly(b)) {
        // From level 1 the clump passes to index 0. The total over the levels is unchanged; it
        // only moves down.
        --atLevel;
        ++b.ThreadCount[static_cast<std::size_t>(e.level - 1)];
        e.unopposed = true;
        return e;
    }

    // A wing is sought at the level. Drawing one that is out or flies elsewhere
    // costs the engagement a point, and so does each rider drawn who is out.
    int penalty = 0;
    // Stays -1 until a draw finds a wing that can fly at this level.
    int w = -1;
    if (b.WingsAtLevel[static_cast<std::size_t>(e.level)] != 0) {
        for (int draw = 1; draw <= 6; ++draw) {
            int d = rng.rnd(10);
            const WingBattle& wb = b.WingBattleTable[static_cast<std::size_t>(d)];
            if (wb.OutOfAction >= 10 || wb.Level != e.level) {
                // Set, not added: several missed wings still cost one point in all, while the
                // rider loop below adds one for each miss.
                penalty = 1;
            } else if (draw < 6) {
                // Only the first five draws can take a wing; the sixth can do no more than set the
                // penalty.
                w = d;
                break;
            }
        }
        // The fallback ignores the level, so the wing that fights may be one stationed elsewhere.
        if (w < 0) w = DrawWingThatCanFly(rng, b);
    } else {
        penalty = 1;
        w = DrawWingThatCanFly(rng, b);
    }
    e.wing = w;
    WingBattle& wing = b.WingBattleTable[static_cast<std::size_t>(w)];

    // The rider drawn is the current character, as the rules have it; his
    // digits are worked on as a value of their own.
    Attributes a;
    DragonAttributes d;
    // Ends only on a rider whose Digit5 and dragon Status are both nonzero, so the wing must have
    // one. The same unfit rider can be drawn again and costs a point each time.
    while (true) {
        e.rider = 10 * w + rng.rnd(10);
        s.CurrentCharacter = static_cast<std::int16_t>(e.rider);
        a = AttributesOf(s, e.rider);
        d = DragonOf(s, e.rider);
        if (a.Digit5 != 0 && d.Status != 0) break;
        ++penalty;
    }
    auto slot = static_cast<std::size_t>(e.rider);
    e.riderName = s.CharacterTable[slot].name;
    const int base = RiderBase(a, d, wing.Leadership);

    // Scored before the firestone is spent, so a wing on its last load still fights without the
    // 2-point loss.
    const int score = EngagementScore(b, w, e.level, base, penalty, d.Colour);
    if (wing.Firestone > 0) --wing.Firestone;

    e.destroyed = ClumpDestroyed(rng, score);
    // The clump leaves this level whether it burns or not; a miss adds it to the level below.
    --atLevel;
    if (e.destroyed) {
        a.Morale = DigitPlus(a.Morale, rng.rnd(3));
    } else {
        a.Morale = DigitPlus(a.Morale, -rng.rnd(3));
        ++b.ThreadCount[static_cast<std::size_t>(e.level - 1)];
    }

    const int ward = b.ManeuverAttributes[1];
    e.injured = Injured(rng, b, a.Experience, d.Health);
    if (e.injured) {
        int spread = rng.rnd(b.FallDensity + 1);
        // With ward 1, experience 3 and spread 1 the wound is 0..9 before the relief drawn on the
        // next line.
        int wound = rng.rnd(13 - ward - a.Experience + spread);
        wound -= rng.rnd(b.WeyrcraftEffects[2]);
        // Relief greater than the wound would otherwise raise the rider's health.
        if (wound < 0) wound = 0;
        a.Health = DigitPlus(a.Health, -wound);
        spread = rng.rnd(b.FallDensity + 1);
        int dragonWound = rng.rnd(12 - ward - a.Experience + b.Weather + spread);
        d.Health = DigitPlus(d.Health, -dragonWound);

        // Must come before the clamps below, while a digit under 0 can still be seen.
        e.died = DiesOfWounds(rng, e.rider, a.Health, d.Health);
        if (e.died) {
            // Uses the duty he held in life, so it has to precede the change of Digit5 below.
            CountDuty(s, a.Digit5, -1);
            ++wing.OutOfAction;
            ++b.Casualties;
            s.CharacterTable[slot].name.clear();
            a.Digit5 = kDutyWeyred;
        }
    }

    // Gained after the wound rolls, so it first counts in a later engagement.
    a.Experience = DigitPlus(a.Experience, rng.rnd(2));
    // A bronze's rider tires in half of his fights, the others in three of four. With winds 2,
    // maneuver value 1 and level 3 the strain is 0..3, so the fatigue digit drops by 1..4.
    if (rng.rnd(d.Colour == kBronzeDragon ? 2 : 4) != 0) {
        int strain = rng.rnd(b.Winds - b.ManeuverAttributes[0] + e.level);
        a.Fatigue = DigitPlus(a.Fatigue, -strain - 1);
    }
    Clamp(a);
    Clamp(d);
    Store(s, e.rider, a);
    Store(s, e.rider, d);

    // Asked once: the wing fights on without until a runner comes.
    if (wing.Firestone == 0) {
        e.firestoneRequest = true;
        // -1 marks the request as made: it scores like 0, is not spent further and does not ask
        // again.
        wing.Firestone = -1;
    }
    return e;
}

void ShowEngagement(Game& g, const BattleState& b, const EngagementOutcome& e) {
    if (!e.tookPlace) return;
    // No wing was drawn here and e.wing is still -1, so this must return before the wing table is
    // indexed.
    if (e.unopposed) {
        ShowThreadCounts(g, b);
        return;
    }
    const int w = e.wing;
    g.con.locate(25, 1);
    g.con.print(e.riderName);
    g.con.print(" of Wing");
    g.con.printNumber(static_cast<std::int64_t>(w));
    g.con.print("(");
    g.con.print(std::to_string(e.rider));
    g.con.print(")");
    g.con.tone(400, 1);

    if (e.injured) {
        FlightCall(g);
        if (e.died) {
            g.con.locate(25, 1);
            g.con.print(e.riderName);
            g.con.print(" of Wing");
            // Riders are numbered ten to a wing, so rider 57 gives wing 5, the same as e.wing.
            g.con.printNumber(static_cast<std::int64_t>(e.rider / 10));
            g.con.print("dies");
            g.con.tone(150, 30);
            g.con.waitOrKey(2);
        }
    }

    RedrawWingLine(g, b, w);
    PrintOutOfAction(g, b.WingBattleTable[static_cast<std::size_t>(w)].OutOfAction, false);
    g.con.printLine();
    ShowThreadCounts(g, b);
    g.con.waitOrKey(2);

    if (e.firestoneRequest) {
        // Wing 0 stands on row 6 and wing 9 on row 15.
        g.con.locate(w + 6, 38);
        g.con.printLine("F");
        g.con.locate(25, 1);
        g.con.print("Wing");
        g.con.printNumber(static_cast<std::int64_t>(w));
        g.con.print("requests firestone run\a\a");
        g.con.waitOrKey(2);
    }
    ClearFightRow(g);
}

bool Engagement(Game& g, BattleState& b) {
    const EngagementOutcome e = Engage(g.state, g.rng, b);
    ShowEngagement(g, b, e);
    return e.tookPlace;
}

StrikeOutcome StrikeQueensWing(GameState& s, Random& rng, BattleState& b) {
    StrikeOutcome o;
    // The strike works in the register: a death is handed to the rider's
    // removal, which takes the current character and his working digits.
    do s.CurrentCharacter = static_cast<std::int16_t>(kSeniorWeyrwoman + rng.rnd(3));
    while (s.CharacterTable[static_cast<std::size_t>(s.CurrentCharacter)].name.empty());
    o.weyrwoman = s.CurrentCharacter;
    // Copied before the wounds, so the scene can name her whatever the removal does to her slot.
    o.name = s.CharacterTable[static_cast<std::size_t>(o.weyrwoman)].name;

    UnpackAttributes(s);
    UnpackDragon(s);
    s.Health = DigitPlus(s.Health, -rng.rnd(13));
    s.DragonHealth = DigitPlus(s.DragonHealth, -rng.rnd(13));
    // Either one below 0 is fatal; unlike DiesOfWounds, there is no further roll for survivors.
    o.died = s.DragonHealth < 0 || s.Health < 0;
    if (o.died) {
        ClampAttributes(s);
        RemoveDeadRider(s, rng, kDeathUnmourned);
        ++b.Casualties;
    } else {
        // No clamp is needed: neither digit is below 0 here, and the strike only lowers them.
        StoreCurrent(s);
        StoreCurrentDragon(s);
    }
    return o;
}

void ShowQueensWingStrike(Game& g, const StrikeOutcome& o) {
    g.con.locate(25, 1);
    g.con.print(o.name);
    g.con.print(" of Queens' Wing");
    FlightCall(g);
    if (o.died) {
        g.con.print(" dies");
        DeathKnell(g);
    }
    g.con.waitOrKey(4);
    ClearFightRow(g);
}

void QueensWingStrike(Game& g, BattleState& b) { ShowQueensWingStrike(g, StrikeQueensWing(g.state, g.rng, b)); }

StepOutcome StepOfFall(GameState& s, Random& rng, BattleState& b) {
    StepOutcome o;
    ++b.Steps;
    // Each of the three conditions has its own 1 in 3000 chance. The new value, 0..3, may equal
    // the old one, and the flag is set all the same.
    if (rng.rnd(3000) == 0) {
        b.FallDensity = static_cast<std::int16_t>(rng.rnd(4));
        o.densityChanged = true;
    }
    if (rng.rnd(3000) == 0) {
        b.Winds = static_cast<std::int16_t>(rng.rnd(4));
        o.windsChanged = true;
    }
    if (rng.rnd(3000) == 0) {
        b.Weather = static_cast<std::int16_t>(rng.rnd(4));
        o.weatherChanged = true;
    }
    // A density changed above already counts in these odds. With nothing left above, no number is
    // drawn.
    if (b.ThreadCount[kThreadAbove] != 0 && rng.rnd(FallOdds(b)) == 0) {
        ++b.ThreadCount[kTopLevel];
        --b.ThreadCount[kThreadAbove];
        o.threadFell = b.ThreadCount[kTopLevel];
    }
    // The name test also guarantees that the search in StrikeQueensWing ends. A strike takes the
    // place of this step's engagement.
    if (rng.rnd(30000) == 0 && !s.CharacterTable[kSeniorWeyrwoman + 1].name.empty()) {
        o.strike = StrikeQueensWing(s, rng, b);
        return o;
    }
    if (rng.rnd(FallOdds(b)) != 0) return o;
    o.engagement = Engage(s, rng, b);
    if (!o.engagement.tookPlace) return o;
    // Thread leaves levels 1 to 3 only through Engage, so the end need be looked for only after an
    // engagement. Grounded Thread does not count.
    if (b.ThreadCount[1] == 0 && b.ThreadCount[2] == 0 && b.ThreadCount[3] == 0 && b.ThreadCount[kThreadAbove] == 0)
        b.Signal = BattleSignal::FallEnded;
    return o;
}

bool ShowStep(Game& g, const BattleState& b, const StepOutcome& o) {
    if (o.densityChanged) ShowFall(g, b);
    if (o.windsChanged || o.weatherChanged) ShowWindsAndWeather(g, b);
    // Tests whether a count was set, not whether it is zero.
    if (o.threadFell) {
        g.con.locate(18, 11);
        g.con.printNumber(static_cast<std::int64_t>(*o.threadFell));
        g.con.printLine();
    }
    if (o.strike) {
        ShowQueensWingStrike(g, *o.strike);
        return true;
    }
    ShowEngagement(g, b, o.engagement);
    return o.engagement.tookPlace;
}

bool BattleStep(Game& g, BattleState& b) {
    // The rule never looks at the keyboard: the step does, first, and leaves
    // the key where it is.
    if (g.con.keyWaiting()) b.Signal = BattleSignal::KeyWaiting;
    const StepOutcome o = StepOfFall(g.state, g.rng, b);
    return ShowStep(g, b, o);
}

BattleSignal BattleClock(Game& g, BattleState& b) {
    // The scenes move the cursor about the board, so its place is kept to be restored on leaving.
    const int row = g.con.screen().cursorRow();
    const int col = g.con.screen().cursorCol();
    // Clears the signal of an earlier call, which would end the loop at once. At least one step
    // therefore runs, even with a key already waiting.
    b.Signal = BattleSignal::None;
    StepPace pace;
    g.con.startSteps(pace);
    while (b.Signal == BattleSignal::None) {
        g.con.awaitStep(pace);
        // The time an engagement spent on the screen is its own, not steps
        // owed to the fall: the pace starts afresh after it.
        if (BattleStep(g, b)) g.con.startSteps(pace);
    }
    g.con.locate(row, col);
    return b.Signal;
}

}  // namespace korvanth
