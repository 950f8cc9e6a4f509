// SPDX-License-Identifier: GPL-3.0-or-later
#include "events/hatching.h"

#include <algorithm>

#include "core/console/format.h"
#include "core/event_timers.h"
#include "core/generators.h"
#include "core/screens.h"

namespace korvanth {

namespace {

// The Holds that can send a girl to a Queen egg: those of holders 140..146.
constexpr int kQueenHolds = 7;

CharacterEntry& Character(GameState& s, int i) { return s.CharacterTable[static_cast<std::size_t>(i)]; }

// The first weyrling slot without a name, or -1.
int FirstFreeWeyrling(const GameState& s) {
    for (int i = kFirstWeyrling; i <= kLastWeyrling; ++i)
        if (s.CharacterTable[static_cast<std::size_t>(i)].name.empty()) return i;
    return -1;
}

// The weyrwomen stay packed toward the Senior's slot, so a new one takes the
// first slot without a name; with the Senior there that is a junior's slot.
int FirstFreeWeyrwoman(const GameState& s) {
    for (int i = kSeniorWeyrwoman; i <= kLastWeyrwoman; ++i)
        if (s.CharacterTable[static_cast<std::size_t>(i)].name.empty()) return i;
    return -1;
}

void StopHum(Game& g) { g.con.tone(37, 0); }

void StartHum(Game& g, double hz) {
    g.con.playMusic("mb");
    g.con.tone(hz, 65535);
}

std::string Plural(int count, const char* word) { return count == 1 ? word : std::string(word) + "s"; }

// What one ordinary egg came to.
struct Egg {
    std::string hatchling;
    bool impressed = false;
};

// The rule of one ordinary egg: the hatchling takes the next dragon name and
// Impresses the next candidate, who becomes a new weyrling in the first free
// slot (and the current character), or dies. Prints nothing.
Egg HatchEgg(Game& g) {
    GameState& s = g.state;
    Egg e;
    e.hatchling = g.dragons.next();
    const bool impresses = g.rng.rnd(2) == 0;
    const int slot = FirstFreeWeyrling(s);
    e.impressed = impresses && slot >= 0;
    if (e.impressed) {
        s.DragonTable[static_cast<std::size_t>(slot)].name = e.hatchling;
        s.CurrentCharacter = static_cast<std::int16_t>(slot);
        RiderGenerator(g, 1);
    }
    return e;
}

// Its scene: the hatchling chooses, and a second later Impression or death.
void ShowEgg(Game& g, const Egg& e) {
    Console& con = g.con;
    con.locate(12, 1);
    con.spaces(32);
    con.locate(12, 1);
    con.print(e.hatchling + " chooses...");
    con.waitOrKey(1);
    if (e.impressed) {
        con.printLine("Impression");
        StopHum(g);
        con.playMusic("mfo3l16cde");
        con.tone(200, 65535);
        return;
    }
    con.printLine("death");
    StopHum(g);
    con.playMusic("mf");
    con.tone(125, 10);
    StartHum(g, 200);
}

// One ordinary egg, rule and scene. True when a candidate was taken.
bool HatchOneEgg(Game& g) {
    const Egg e = HatchEgg(g);
    ShowEgg(g, e);
    return e.impressed;
}

void HatchQueenEgg(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    int slot = FirstFreeWeyrwoman(s);
    // Only a crafted game can lay a Queen egg with every weyrwoman's slot
    // taken; the egg then stays unhatched rather than push one of them out.
    if (slot < 0) return;
    con.waitOrKey(2);
    con.locate(12, 1);
    con.printLine("The Queen egg breaks open       ");
    StopHum(g);
    con.playMusic("mf");
    for (int hz = 201; hz <= 260; ++hz) con.tone(hz, 2);
    con.tone(260, 36);
    con.waitOrKey(2);

    std::string girl = g.persons.next();
    con.printLine();
    int hold = g.rng.rnd(kQueenHolds);
    con.print(girl + " of ");
    con.printLine(PlaceOf(s, kFirstHolder + hold));
    con.printLine("Hold Impresses!");
    StopHum(g);
    con.playMusic("o3l16caebbb");
    StartHum(g, 260);

    Character(s, slot).name = girl;
    s.CurrentCharacter = static_cast<std::int16_t>(slot);
    GoldRiderGenerator(g, 1);

    // The girl's holder is pleased; the current character stays the new
    // weyrwoman.
    const int holder = kFirstHolder + hold;
    Attributes a = AttributesOf(s, holder);
    a.Digit5 = static_cast<std::int16_t>(a.Digit5 + g.rng.rnd(3));
    if (a.Health == 4 && g.rng.rnd(3) == 0) --a.Digit5;
    a.Digit5 = std::clamp<std::int16_t>(a.Digit5, 1, 5);
    Store(s, holder, a);
}

}  // namespace

int FreeWeyrlingSlots(const GameState& s) {
    int n = 0;
    for (int i = kFirstWeyrling; i <= kLastWeyrling; ++i)
        if (s.CharacterTable[static_cast<std::size_t>(i)].name.empty()) ++n;
    return n;
}

int SearchCandidates(const GameState& s) {
    int m = 0;
    for (int i = kPlayer; i <= kLastRider; ++i) {
        auto k = static_cast<std::size_t>(i);
        if (CodeDigit(s.CharacterTable[k].AttributeCode, 5) != kDutySearch) continue;
        ++m;
        std::int16_t dragon = s.DragonTable[k].DragonCode;
        if (CodeDigit(dragon, 1) == kBrownDragon && CodeDigit(dragon, 3) == 1) ++m;
    }
    return m;
}

std::string EggLine(int eggs) {
    return NumberText(static_cast<std::int64_t>(eggs)) + Plural(eggs, "molted egg") + " begin" +
           (eggs == 1 ? "s" : "") + " to rock";
}

std::string CandidateLine(int candidates) {
    return NumberText(static_cast<std::int64_t>(candidates)) + Plural(candidates, "candidate") +
           " presented for Impression";
}

std::string EggsBreakLine(int eggs) { return Plural(eggs, "The egg") + " break" + (eggs == 1 ? "s" : "") + " open"; }

void Hatching(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    WeyrHeader(g);
    con.printLine();
    con.printLine();
    con.printLine(std::string("Hatching at ") + kWeyrName);
    con.printLine();
    StartHum(g, 200);

    int eggs = g.rng.rnd(FreeWeyrlingSlots(s)) + 1;
    con.printLine(EggLine(eggs));
    con.printLine();
    int candidates = g.rng.rnd(SearchCandidates(s)) + 1;
    con.printLine(CandidateLine(candidates));

    con.waitOrKey(2);
    con.printLine();
    con.printLine(EggsBreakLine(eggs));
    con.printLine();

    StopHum(g);
    con.playMusic("mf");
    for (int k = 0; k < eggs; ++k) {
        con.tone(200, g.rng.rnd(10) + 1);
        con.tone(48, 2);
    }
    StartHum(g, 200);

    con.waitOrKey(1);
    while (eggs > 0 && candidates > 0) {
        --eggs;
        if (HatchOneEgg(g)) --candidates;
        con.locate(6, 1);
        con.printNumber(static_cast<std::int64_t>(eggs));
        con.printLine();
        con.printLine();
        con.printNumber(static_cast<std::int64_t>(candidates));
        con.printLine();
        con.waitOrKey(1);
    }

    if (s.ClutchState == 2) HatchQueenEgg(g);

    con.locate(12, 1);
    con.printLine("End of Hatching                 ");
    StopHum(g);
    con.playMusic("mf");
    con.tone(200, 36);

    NextHatchTime(g);
}

}  // namespace korvanth
