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

bool Present(const GameState& s) { return s.Digit5 != 0 && s.DragonStatus != 0; }

void ClearFightRow(Game& g) {
    g.con.locate(25, 1);
    g.con.spaces(29);
}

bool AnyWingCanFly(const BattleState& b) {
    for (const WingBattle& w : b.WingBattleTable)
        if (w.OutOfAction < 10) return true;
    return false;
}

int DrawWingThatCanFly(Game& g, const BattleState& b) {
    int w;
    do w = g.rng.rnd(10);
    while (b.WingBattleTable[static_cast<std::size_t>(w)].OutOfAction >= 10);
    return w;
}

}  // namespace

int RiderBase(const GameState& s, int leadership) {
    return (3 * s.Experience + leadership + 2 * s.Fatigue + 2 * s.DragonHealth + s.Morale + s.Health) / 10;
}

int EngagementScore(const BattleState& b, int wing, int level, int base, int selectionPenalty, int dragonColour) {
    const WingBattle& wb = b.WingBattleTable[static_cast<std::size_t>(wing)];
    double miner = b.WeyrcraftEffects[4];
    double score = base - b.ReadinessPenalty + (miner / 1.5 - b.Winds - selectionPenalty) +
                   (b.ManeuverAttributes[2] + (dragonColour == kGreenDragon ? 1 : 0)) - (wb.Firestone < 1 ? 2 : 0) +
                   (2 - level - b.FallDensity);
    return static_cast<int>(RoundHalfEven(score));
}

bool ClumpDestroyed(Random& rng, int score) { return rng.rnd(score) > 0; }

bool Injured(Random& rng, const BattleState& b, int experience, int dragonHealth) {
    int dodge = rng.rnd(b.FallDensity + 1);
    double guard = 0.7 * experience + 0.3 * dragonHealth - b.Weather + (b.ManeuverAttributes[1] - dodge);
    return rng.rnd(guard) == 0;
}

bool DiesOfWounds(Random& rng, int index, int health, int dragonHealth) {
    if (index == kPlayer) return false;
    if (dragonHealth < 0 || health < 0) return true;
    if (rng.rnd(2 * health + 2) == 0) return true;
    return rng.rnd(4 * dragonHealth + 2) == 0;
}

bool Engagement(Game& g, BattleState& b) {
    GameState& s = g.state;
    const int level = 1 + g.rng.rnd(3);
    auto& atLevel = b.ThreadCount[static_cast<std::size_t>(level)];
    if (atLevel == 0) return false;

    // A weyr with no one left to fly cannot stop the clump: it falls a level.
    if (!AnyWingCanFly(b)) {
        --atLevel;
        ++b.ThreadCount[static_cast<std::size_t>(level - 1)];
        ShowThreadCounts(g, b);
        return true;
    }

    // A wing is sought at the level. Drawing one that is out or flies elsewhere
    // costs the engagement a point, and so does each rider drawn who is out.
    int penalty = 0;
    int w = -1;
    if (b.WingsAtLevel[static_cast<std::size_t>(level)] != 0) {
        for (int draw = 1; draw <= 6; ++draw) {
            int d = g.rng.rnd(10);
            const WingBattle& wb = b.WingBattleTable[static_cast<std::size_t>(d)];
            if (wb.OutOfAction >= 10 || wb.Level != level) {
                penalty = 1;
            } else if (draw < 6) {
                w = d;
                break;
            }
        }
        if (w < 0) w = DrawWingThatCanFly(g, b);
    } else {
        penalty = 1;
        w = DrawWingThatCanFly(g, b);
    }
    WingBattle& wing = b.WingBattleTable[static_cast<std::size_t>(w)];

    int rider;
    while (true) {
        rider = 10 * w + g.rng.rnd(10);
        s.CurrentCharacter = static_cast<std::int16_t>(rider);
        UnpackAttributes(s);
        UnpackDragon(s);
        if (Present(s)) break;
        ++penalty;
    }
    auto slot = static_cast<std::size_t>(rider);
    const int base = RiderBase(s, wing.Leadership);

    g.con.locate(25, 1);
    g.con.print(s.CharacterTable[slot].name);
    g.con.print(" of Wing");
    g.con.printNumber(static_cast<std::int64_t>(w));
    g.con.print("(");
    g.con.print(std::to_string(rider));
    g.con.print(")");

    const int score = EngagementScore(b, w, level, base, penalty, s.DragonColour);
    if (wing.Firestone > 0) --wing.Firestone;

    const bool destroyed = ClumpDestroyed(g.rng, score);
    g.con.tone(400, 1);
    --atLevel;
    if (destroyed) {
        s.Morale = DigitPlus(s.Morale, g.rng.rnd(3));
    } else {
        s.Morale = DigitPlus(s.Morale, -g.rng.rnd(3));
        ++b.ThreadCount[static_cast<std::size_t>(level - 1)];
    }

    const int ward = b.ManeuverAttributes[1];
    if (Injured(g.rng, b, s.Experience, s.DragonHealth)) {
        FlightCall(g);
        // FlightCall leaves the digits alone; the rider is still unpacked.
        int spread = g.rng.rnd(b.FallDensity + 1);
        int wound = g.rng.rnd(13 - ward - s.Experience + spread);
        wound -= g.rng.rnd(b.WeyrcraftEffects[2]);
        if (wound < 0) wound = 0;
        s.Health = DigitPlus(s.Health, -wound);
        spread = g.rng.rnd(b.FallDensity + 1);
        int dragonWound = g.rng.rnd(12 - ward - s.Experience + b.Weather + spread);
        s.DragonHealth = DigitPlus(s.DragonHealth, -dragonWound);

        if (DiesOfWounds(g.rng, rider, s.Health, s.DragonHealth)) {
            CountDuty(s, s.Digit5, -1);
            g.con.locate(25, 1);
            g.con.print(s.CharacterTable[slot].name);
            g.con.print(" of Wing");
            g.con.printNumber(static_cast<std::int64_t>(rider / 10));
            g.con.print("dies");
            ++wing.OutOfAction;
            ++b.Casualties;
            g.con.tone(150, 30);
            g.con.waitOrKey(2);
            s.CharacterTable[slot].name.clear();
            s.Digit5 = kDutyWeyred;
        }
    }

    s.Experience = DigitPlus(s.Experience, g.rng.rnd(2));
    if (g.rng.rnd(s.DragonColour == kBronzeDragon ? 2 : 4) != 0) {
        int strain = g.rng.rnd(b.Winds - b.ManeuverAttributes[0] + level);
        s.Fatigue = DigitPlus(s.Fatigue, -strain - 1);
    }
    ClampAttributes(s);
    s.CharacterTable[slot].AttributeCode = PackAttributes(s);
    s.DragonTable[slot].DragonCode = PackDragon(s);

    RedrawWingLine(g, b, w);
    PrintOutOfAction(g, wing.OutOfAction, false);
    g.con.printLine();
    ShowThreadCounts(g, b);
    g.con.waitOrKey(2);

    if (wing.Firestone == 0) {
        g.con.locate(w + 6, 38);
        g.con.printLine("F");
        g.con.locate(25, 1);
        g.con.print("Wing");
        g.con.printNumber(static_cast<std::int64_t>(w));
        g.con.print("requests firestone run\a\a");
        // Asked once: the wing fights on without until a runner comes.
        wing.Firestone = -1;
        g.con.waitOrKey(2);
    }
    ClearFightRow(g);
    return true;
}

void QueensWingStrike(Game& g, BattleState& b) {
    GameState& s = g.state;
    do s.CurrentCharacter = static_cast<std::int16_t>(kSeniorWeyrwoman + g.rng.rnd(3));
    while (s.CharacterTable[static_cast<std::size_t>(s.CurrentCharacter)].name.empty());
    auto slot = static_cast<std::size_t>(s.CurrentCharacter);

    g.con.locate(25, 1);
    g.con.print(s.CharacterTable[slot].name);
    g.con.print(" of Queens' Wing");
    FlightCall(g);

    UnpackAttributes(s);
    UnpackDragon(s);
    s.Health = DigitPlus(s.Health, -g.rng.rnd(13));
    s.DragonHealth = DigitPlus(s.DragonHealth, -g.rng.rnd(13));
    if (s.DragonHealth < 0 || s.Health < 0) {
        g.con.print(" dies");
        ClampAttributes(s);
        std::int16_t quietly = 999;
        RiderDeath(g, quietly);
        ++b.Casualties;
    } else {
        s.CharacterTable[slot].AttributeCode = PackAttributes(s);
        s.DragonTable[slot].DragonCode = PackDragon(s);
    }
    g.con.waitOrKey(4);
    ClearFightRow(g);
}

bool BattleStep(Game& g, BattleState& b) {
    ++b.Steps;
    if (g.con.keyWaiting()) b.Signal = BattleSignal::KeyWaiting;
    if (g.rng.rnd(3000) == 0) {
        b.FallDensity = static_cast<std::int16_t>(g.rng.rnd(4));
        ShowFall(g, b);
    }
    if (g.rng.rnd(3000) == 0) {
        b.Winds = static_cast<std::int16_t>(g.rng.rnd(4));
        ShowWindsAndWeather(g, b);
    }
    if (g.rng.rnd(3000) == 0) {
        b.Weather = static_cast<std::int16_t>(g.rng.rnd(4));
        ShowWindsAndWeather(g, b);
    }
    if (b.ThreadCount[kThreadAbove] != 0 && g.rng.rnd(FallOdds(b)) == 0) {
        ++b.ThreadCount[kTopLevel];
        --b.ThreadCount[kThreadAbove];
        g.con.locate(18, 11);
        g.con.printNumber(static_cast<std::int64_t>(b.ThreadCount[kTopLevel]));
        g.con.printLine();
    }
    if (g.rng.rnd(30000) == 0 && !g.state.CharacterTable[kSeniorWeyrwoman + 1].name.empty()) {
        QueensWingStrike(g, b);
        return true;
    }
    if (g.rng.rnd(FallOdds(b)) != 0) return false;
    if (!Engagement(g, b)) return false;
    if (b.ThreadCount[1] == 0 && b.ThreadCount[2] == 0 && b.ThreadCount[3] == 0 && b.ThreadCount[kThreadAbove] == 0)
        b.Signal = BattleSignal::FallEnded;
    return true;
}

BattleSignal BattleClock(Game& g, BattleState& b) {
    const int row = g.con.screen().cursorRow();
    const int col = g.con.screen().cursorCol();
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
