// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/board.h"

#include <string>

#include "core/console/format.h"
#include "core/screens.h"
#include "core/wing_averages.h"

namespace korvanth {

namespace {

// Each name is as long as the one it can replace, so one step of an order
// never leaves letters of the old name behind.
const char* const kManeuverNames[3][9] = {
    {"Thrusting", "Tack     ", "Augmented", "Upsweep  ", "Standard ", "Downsweep", "Crosswind", "Skewing  ", "Gliding"},
    {"Crossover ", "Coagulated", "Patch     ", "Shadow", "   V    ", "Repulsed ", "Left Wing ", "Right Wing ",
     "Territorial"},
    {"Perry       ", "Dorsal Throw", "Burst       ", "Staggered Up", "Flight        ", "Staggered Down",
     "Veer          ", "Gambit", "Break "},
};
// Words of one table share a width, 8 letters for the winds and 9 for the weather, so a shorter
// word wipes a longer one and the text after the winds keeps its column.
const char* const kWindWords[4] = {"Calm    ", "Light   ", "Moderate", "Heavy   "};
const char* const kWeatherWords[4] = {"Clear    ", "Misty    ", "Foggy    ", "Dense fog"};
const char* const kFallWords[4] = {"Sparce  ", "Medium  ", "Thick   ", "Sheeting"};

// Starts at column 3, after the level and a blank. The name field is 8 wide, counting its
// backslashes, and the five digits land in columns 15, 19, 23, 27 and 31, under the middle letters
// of the heading in DrawBoard. PrintOutOfAction goes on from column 34.
const char* const kWingLine = "\\      \\ -  #   #   #   #   #  ";
constexpr int kFirstWingRow = 6;

void PrintWingAverages(Game& g, const char* format, int w) {
    WingAverageResult a = WingAverages(g, 10 * w, Leadership::Plain);
    const std::string& leader = g.state.CharacterTable[static_cast<std::size_t>(10 * w)].name;
    g.con.printUsing(format, {leader, static_cast<double>(a.morale), static_cast<double>(a.fatigue),
                              static_cast<double>(a.experience), static_cast<double>(a.health),
                              static_cast<double>(a.dragonHealth)});
}

// The conditions are drawn as 0..3; anything else (a state built by hand)
// shows the nearest word rather than reading past the table.
int Word(int v) { return v < 0 ? 0 : v > 3 ? 3 : v; }

}  // namespace

// The tones alone time the flashing. 30000 is too high to hear and serves as a rest, held longer
// after the second round.
void ThreadfallOpening(Game& g) {
    WeyrHeader(g);
    g.con.playMusic("mf");
    const std::string blanks(10, ' ');
    for (int r = 1; r <= 4; ++r) {
        g.con.locate(4, 1);
        g.con.printLine("THREADFALL");
        g.con.tone(220, 2);
        g.con.tone(400, 2);
        g.con.locate(4, 1);
        g.con.printLine(blanks);
        g.con.tone(30000, 1);
        g.con.locate(4, 1);
        g.con.printLine("THREADFALL");
        g.con.tone(220, 2);
        g.con.tone(400, 3);
        g.con.locate(4, 1);
        g.con.printLine(blanks);
        g.con.tone(30000, r == 2 ? 4 : 1);
    }
}

void SetUpBattle(Game& g, BattleState& b) {
    GameState& s = g.state;
    b.AttackedHold = static_cast<std::int16_t>(kFirstHolder + g.rng.rnd(7));
    g.con.locate(2, 1);

    // More Thread falls as the Pass wears on: up to 156 clumps late in it.
    auto gameTime = static_cast<std::int32_t>(RoundHalfEven(static_cast<double>(s.GameTime)));
    // Integer division lifts m by 5 for every full 255 units of game time: at 600 the quotient is
    // 2, m is 10 and the fall has 26 to 35 clumps.
    int m = 5 * (gameTime / 255);
    // Before the Pass there is no more Thread than at its start (and a negative
    // count would never finish falling).
    if (m < 0) m = 0;
    int toFall = 26 + g.rng.rnd(m);
    // A draw above 131 is thrown away and made again over 26 to 156, so the count stays within 156
    // however large m grows.
    if (toFall > 131) toFall = 26 + g.rng.rnd(131);
    b.ThreadCount[kThreadAbove] = static_cast<std::int16_t>(toFall);
    b.ToFall = static_cast<std::int16_t>(toFall);

    g.con.print("Threadfall at ");
    g.con.print(PlaceOf(s, b.AttackedHold));
    g.con.printLine(" Hold");

    b.Winds = static_cast<std::int16_t>(g.rng.rnd(4));
    b.Weather = static_cast<std::int16_t>(g.rng.rnd(4));
    b.FallDensity = static_cast<std::int16_t>(g.rng.rnd(4));
    // Has to agree with the Level of the wings, set further down; DelegateWingOrder later changes
    // both together.
    b.WingsAtLevel[kTopLevel] = 10;
    b.WeyrcraftEffects = WeyrcraftEffect(s);

    int watchRiders = 0;
    for (int c = 0; c <= kLastRider; ++c) {
        const Attributes a = AttributesOf(s, c);
        const DragonAttributes d = DragonOf(s, c);
        if (a.Digit5 == kDutyWatchrider) ++watchRiders;
        // A slot with both rider and dragon out still counts once. Rider 37 counts against wing 3.
        if (a.Digit5 == 0 || d.Status == 0) ++b.WingBattleTable[static_cast<std::size_t>(c / 10)].OutOfAction;
    }
    // The chance of being caught unprepared is one in watchRiders / 2 + 2: 1 in 2 with no
    // watchriders, 1 in 5 with six.
    bool unprepared = g.rng.rnd(watchRiders / 2 + 2) == 0;
    b.ReadinessPenalty = unprepared ? 2 : 0;
    g.con.print("Weyr ");
    if (unprepared) g.con.print("un");
    g.con.printLine("prepared for attack");

    for (WingBattle& wing : b.WingBattleTable) {
        wing.Level = kTopLevel;
        wing.Firestone = static_cast<std::int16_t>(5 + g.rng.rnd(15));
    }

    // A bronze Wingleader leads with twice his experience, a brown or bronze
    // Wingsecond with his own; only when they are flying.
    for (int w = 0; w < kWings; ++w) {
        int sum = 0;
        for (int c = 10 * w; c <= 10 * w + 1; ++c) {
            const Attributes a = AttributesOf(s, c);
            const DragonAttributes d = DragonOf(s, c);
            if (a.Digit5 == 0 || d.Status == 0) continue;
            if (c % 10 == 0 && d.Colour == kBronzeDragon) sum += 2 * a.Experience;
            if (c % 10 == 1 && d.Colour >= kBrownDragon) sum += a.Experience;
        }
        // A bronze Wingleader of experience 9 and a brown Wingsecond of experience 6 give (18 + 6)
        // / 3 = 8. If neither qualifies, the wing has 0.
        b.WingBattleTable[static_cast<std::size_t>(w)].Leadership = static_cast<std::int16_t>(sum / 3);
    }
}

void DrawBoard(Game& g, const BattleState& b) {
    ShowWindsAndWeather(g, b);
    g.con.printLine("             MOR FAT EXP HEL DGH  C  S");
    const std::string format = std::string("3 ") + kWingLine;
    for (int w = 0; w < kWings; ++w) {
        PrintWingAverages(g, format.c_str(), w);
        PrintOutOfAction(g, b.WingBattleTable[static_cast<std::size_t>(w)].OutOfAction, false);
        g.con.printLine();
    }
    // The wing lines end on row 15; two empty lines put the levels on rows 18 to 21, which
    // ShowThreadCounts addresses by number.
    g.con.printLine();
    g.con.printLine();
    g.con.printLine(" LEVEL 3 - 0");
    g.con.printLine(" LEVEL 2 - 0");
    g.con.printLine(" LEVEL 1 - 0");
    g.con.printLine("GROUNDED - 0");
    ShowManeuvers(g, b);
    ShowFall(g, b);
}

void ShowWindsAndWeather(Game& g, const BattleState& b) {
    g.con.locate(4, 1);
    g.con.print("Winds - ");
    g.con.print(kWindWords[Word(b.Winds)]);
    g.con.print("  Weather - ");
    g.con.printLine(kWeatherWords[Word(b.Weather)]);
}

void ShowManeuvers(Game& g, const BattleState& b) {
    g.con.locate(20, 25);
    g.con.printLine("Wing Maneuver -");
    for (int k = 0; k < 3; ++k) {
        int v = b.ManeuverAttributes[static_cast<std::size_t>(k)];
        // An attribute of -4..4 becomes a name index of 0..8, so 0 picks "Standard" in the first
        // row. The limits keep the index inside the nine names.
        if (v < -kMaxManeuver) v = -kMaxManeuver;
        if (v > kMaxManeuver) v = kMaxManeuver;
        g.con.locate(21 + k, 27);
        g.con.printLine(kManeuverNames[k][v + kMaxManeuver]);
    }
}

void ShowFall(Game& g, const BattleState& b) {
    g.con.locate(18, 25);
    g.con.print("Fall - ");
    g.con.printLine(kFallWords[Word(b.FallDensity)]);
}

void ShowThreadCounts(Game& g, const BattleState& b) {
    for (int k = 0; k <= kTopLevel; ++k) {
        // Level k sits on row 21 - k. Column 11 is the blank before the 0 that DrawBoard leaves in
        // column 12.
        g.con.locate(21 - k, 11);
        g.con.printNumber(static_cast<std::int64_t>(b.ThreadCount[static_cast<std::size_t>(k)]));
        g.con.printLine();
    }
}

// Leaves the cursor just behind the averages, where the out-of-action mark belongs, so the caller
// must print that mark before moving the cursor.
void RedrawWingLine(Game& g, const BattleState&, int w) {
    std::int16_t keep = g.state.CurrentCharacter;
    g.con.locate(w + kFirstWingRow, 3);
    PrintWingAverages(g, kWingLine, w);
    g.state.CurrentCharacter = keep;
}

// Ten is the whole wing. blankWhenNone serves a redraw, where an old mark has to be wiped; a
// freshly drawn line has none.
void PrintOutOfAction(Game& g, int count, bool blankWhenNone) {
    if (count >= 10)
        g.con.print(" *");
    else if (count > 0)
        g.con.printNumber(static_cast<std::int64_t>(count));
    else if (blankWhenNone)
        g.con.print("  ");
}

}  // namespace korvanth
