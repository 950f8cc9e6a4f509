// SPDX-License-Identifier: GPL-3.0-or-later
#include "events/weyr_life.h"

#include <string>
#include <vector>

#include "core/generators.h"
#include "core/picker.h"
#include "core/screens.h"
#include "core/shared_scenes.h"
#include "events/negotiations.h"

namespace korvanth {

namespace {

// Changes the number only; the unpacked digits in the register are not refreshed.
void SetCurrent(GameState& s, int i) { s.CurrentCharacter = static_cast<std::int16_t>(i); }

void Opening(Game& g) {
    WeyrHeader(g);
    g.con.printLine();
    g.con.printLine();
}

// RiderDeath is given no victim: it works on the current character, so the register is set first.
// Mode 0 kills the rider, 1 the dragon.
void Dies(Game& g, int who, int mode) {
    SetCurrent(g.state, who);
    std::int16_t m = static_cast<std::int16_t>(mode);
    RiderDeath(g, m);
}

bool IsLordHolder(int i) { return i >= kFirstHolder && !IsPlainHolder(i); }

// Where a weyrwoman may go: another weyr but Southern, a crafthall or a hold.
bool IsVisitedPlace(int i) { return i < kSouthernWeyrleader || i > kLastWeyrcraft; }

}  // namespace

void NotableDeath(Game& g) {
    GameState& s = g.state;
    const int which = s.EventCode;
    Opening(g);
    if (which == 0) {
        // 135 plus 0..30 covers the Craftmasters and holders, 135..165.
        const int k = kFirstCraftmaster + g.rng.rnd(31);
        SetCurrent(s, k);
        PrintCharacterTitle(g);
        g.con.printLine("dies");
        // HolderGenerator fills the slot of the current character, so the register must hold k at
        // this point.
        SetCurrent(s, k);
        HolderGenerator(g);
        // The conclave follows the generator because CommonOpinion then counts the successor's
        // regard, not the dead holder's. A Craftmaster or a plain holder calls none.
        if (IsLordHolder(k)) LordHolderConclave(g, ConclaveCall::Succession());
    } else if (which == 1) {
        const int k = kSeniorWeyrwoman + g.rng.rnd(3);
        SetCurrent(s, k);
        // The second weyrwoman's slot decides whether anyone may die: while it is empty, all three
        // are spared, whichever was drawn.
        if (!NameOf(s, kSeniorWeyrwoman + 1).empty() && !NameOf(s, k).empty()) Dies(g, k, g.rng.rnd(2));
    } else {
        const int k = 1 + g.rng.rnd(119);
        SetCurrent(s, k);
        if (!NameOf(s, k).empty()) Dies(g, k, g.rng.rnd(2));
    }
}

void CraftRecall(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    Opening(g);
    const int master = kFirstCraftmaster + g.rng.rnd(5);
    SetCurrent(s, master);
    PrintCharacterTitle(g);
    // The weyrcraftsmen 130..134 stand in the same order as their Craftmasters 135..139, so master
    // 137 recalls 132.
    const int w = master - 5;
    con.print("recalls ");
    con.print(NameOf(s, w));
    con.printLine(" to Crafthall.");
    SetCurrent(s, w);
    // The generator overwrites the slot, so the old name must be printed before it and the new one
    // after it.
    WeyrcraftGenerator(g, g.rng.rnd(5) + 1);
    con.print(NameOf(s, w));
    con.printLine(" assigned to Ancients' Plateau");
    con.printLine("Weyr.");
}

void Plague(Game& g) {
    GameState& s = g.state;
    Opening(g);
    g.con.printLine(std::string("Plague strikes ") + kWeyrName);
    for (int i = 0; i <= kLastWeyrwoman; ++i) {
        // Drawn before the slot is looked at, so an empty slot uses up a number too.
        const bool struck = g.rng.oneIn(4);
        if (!struck || NameOf(s, i).empty()) continue;
        Attributes a = AttributesOf(s, i);
        a.Health = DigitPlus(a.Health, -g.rng.rnd(10));
        Clamp(a);
        Store(s, i, a);
    }
}

void WeyrwomanVisit(Game& g) {
    GameState& s = g.state;
    std::vector<int> weyrwomen;
    for (int i = kSeniorWeyrwoman; i <= kLastWeyrwoman; ++i)
        if (!NameOf(s, i).empty()) weyrwomen.push_back(i);
    // Leaves before Opening, so not even the header appears.
    if (weyrwomen.empty()) return;

    Opening(g);
    // Drawn among those there are: the odds of drawing again until one is found.
    const int k = weyrwomen[static_cast<std::size_t>(g.rng.rnd(static_cast<double>(weyrwomen.size())))];
    int p = 0;
    // Draws from 123..165 and repeats while the place falls in 129..134, which leaves 37 equally
    // likely places.
    do p = kFirstWeyrleader + g.rng.rnd(43);
    while (!IsVisitedPlace(p));

    g.con.print(NameOf(s, k));
    g.con.print(" visits ");
    // The tests check upper bounds only and rely on the ranges rising from weyrleaders through
    // Craftmasters to holders.
    if (p <= kLastWeyrleader)
        g.con.printLine(PlaceOf(s, p) + " Weyr");
    else if (p <= kLastCraftmaster)
        g.con.printLine(PlaceOf(s, p) + " Crafthall");
    else
        g.con.printLine(PlaceOf(s, p) + " Hold");

    Attributes host = AttributesOf(s, p);
    // Her regard stands in for the outcome. At 1 the host's regard cannot rise, since rnd(1) is 0,
    // and with chance 2 in 3 it drops by 1 or 2, though not below 1.
    host.Digit5 = ShiftedRegard(g.rng, host.Digit5, AttributesOf(s, k).Digit5);
    Store(s, p, host);
}

void FlightElsewhere(Game& g) {
    GameState& s = g.state;
    Opening(g);
    // Takes 123..129, so Southern can be drawn here, unlike in a visit.
    const int k = kFirstWeyrleader + g.rng.rnd(7);
    g.con.print("Mating flight at ");
    g.con.print(PlaceOf(s, k));
    g.con.printLine(" Weyr");
    g.con.printLine();
    SetCurrent(s, k);
    // Replaces the man in slot k, so the name printed next is the new Weyrleader's.
    GoldRiderGenerator(g, 0);
    g.con.print(NameOf(s, k));
    g.con.printLine(" is the new Weyrleader");
}

// The victim must already be the current character; unlike in NotableDeath, the mode is fixed, not
// drawn.
void RiderDies(Game& g) {
    std::int16_t mode = 0;
    RiderDeath(g, mode);
}

void DragonDies(Game& g) {
    std::int16_t mode = 1;
    RiderDeath(g, mode);
}

}  // namespace korvanth
