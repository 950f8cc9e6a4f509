// SPDX-License-Identifier: GPL-3.0-or-later
#include "events/weyr_command.h"

#include "core/clock.h"
#include "core/console/format.h"
#include "core/screens.h"

namespace korvanth {

namespace {

// The number 4 plays two parts here: kBronze is compared with a dragon's Colour, kCancel with the
// menu's answer. Changing one must not change the other.
constexpr int kBronze = 4;
constexpr int kCancel = 4;
constexpr int kDayUnits = 20;

// Handed to MenuOrder as the menu's drawing routine. The printed numbers must match the values of
// WeyrDay and kCancel, because WeyrCommand casts the answer straight to a WeyrDay.
void DrawMenu(Game& g) {
    Console& con = g.con;
    con.cls();
    con.printLine("WEYR COMMAND:");
    con.printLine();
    con.printLine();
    con.printLine("1 - Weyr Gather");
    con.printLine();
    con.printLine("2 - Rest Day");
    con.printLine();
    con.printLine("3 - Spring Games");
    con.printLine();
    con.printLine("4 - Cancel");
}

void Announce(Game& g, WeyrDay day) {
    Console& con = g.con;
    con.cls();
    switch (day) {
        case WeyrDay::Gather:
            con.printLine("WEYR GATHER");
            con.printLine();
            con.printLine(std::string(kWeyrName) + " extends an");
            con.printLine("invitation to all Holders and");
            con.printLine("Craftsmen to gather themselves at");
            con.printLine("the Ancients' Plateau Dragonweyr for");
            con.printLine("festivities and games on this day.");
            break;
        case WeyrDay::RestDay:
            con.printLine("REST DAY");
            con.printLine();
            con.print("Weyrleader " + g.state.CharacterTable[kPlayer].name);
            con.printLine(" call for a");
            con.printLine("Rest Day.");
            break;
        case WeyrDay::SpringGames:
            con.printLine("SPRING GAMES");
            con.printLine();
            con.printLine("All Wings are to gather above the");
            // This draw comes from the same generator as the day's effects, so removing it would
            // shift the random numbers that WeyrDayEffects gets afterwards.
            con.print(g.rng.rnd(2) == 1 ? "Beautiful" : "Benign");
            con.printLine(" for the Spring Games.");
            break;
    }
}

}  // namespace

void WeyrDayEffects(Game& g, WeyrDay day) {
    GameState& s = g.state;
    Random& rng = g.rng;
    for (int i = kPlayer; i <= kLastRider; ++i) {
        // Both are working copies: the slot changes only at the Store calls below.
        Attributes a = AttributesOf(s, i);
        DragonAttributes d = DragonOf(s, i);
        // A bronze is the steadiest of dragons and tires his rider least.
        const int f = d.Colour == kBronze ? 3 : 4;
        switch (day) {
            case WeyrDay::Gather:
                a.Morale = static_cast<std::int16_t>(a.Morale + rng.rnd(3));
                // A lower Fatigue digit means a more tired rider. The Gather takes off 0..3, or
                // 0..2 beside a bronze, and the Rest Day gives 0..2 back.
                a.Fatigue = static_cast<std::int16_t>(a.Fatigue - rng.rnd(f));
                // The second draw may be 0, so a rider really loses health with chance 1/10 * 4/5,
                // or 8 in 100, and then 1..4 points.
                if (rng.rnd(10) == 0) a.Health = static_cast<std::int16_t>(a.Health - rng.rnd(5));
                break;
            case WeyrDay::RestDay:
                a.Morale = static_cast<std::int16_t>(a.Morale - rng.rnd(4));
                a.Fatigue = static_cast<std::int16_t>(a.Fatigue + rng.rnd(3));
                a.Experience = static_cast<std::int16_t>(a.Experience - rng.rnd(2));
                break;
            case WeyrDay::SpringGames:
                a.Morale = static_cast<std::int16_t>(a.Morale - rng.rnd(2));
                if (rng.rnd(10) == 0) {
                    d.Health = static_cast<std::int16_t>(d.Health - rng.rnd(2));
                    if (d.Health < 0) d.Health = 0;
                }
                a.Fatigue = static_cast<std::int16_t>(a.Fatigue - rng.rnd(f));
                a.Experience = static_cast<std::int16_t>(a.Experience + rng.rnd(4));
                break;
        }
        // The sums above may leave the range of a digit, so the clamp has to come before Store:
        // Experience 8 plus 3 gives 11 and is stored as 9.
        Clamp(a);
        Clamp(d);
        Store(s, i, a);
        Store(s, i, d);
    }
}

void WeyrCommand(Game& g) {
    GameState& s = g.state;
    const int order = MenuOrder(g, DrawMenu, kCancel);
    if (order == 0 || order == kCancel) return;

    // Only 1..3 get this far, exactly the values of WeyrDay.
    auto day = static_cast<WeyrDay>(order);
    Announce(g, day);
    WeyrDayEffects(g, day);
    // Both times move by the same amount, so the wait until the next update is unchanged: 100 and
    // 110 become 120 and 130, still 10 apart. Moving GameTime alone would make the update overdue.
    s.GameTime += kDayUnits;
    s.CharacterUpdateTime += kDayUnits;
    PressAnyKeyPrompt(g);
}

}  // namespace korvanth
