// SPDX-License-Identifier: GPL-3.0-or-later
#include "events/crafthall.h"

#include "core/generators.h"
#include "core/picker.h"
#include "core/screens.h"

namespace korvanth {

namespace {

// Handles a request to swap a weyrcraftsman for one of higher rank. RequestCrafthall loops on
// ChooseCraftsman until it has a valid choice or must leave, then CraftmasterAnswer decides and
// charges the Craftmaster's regard. The current character is shared by the picker, the answer and
// the generator, so it has to be set again between those steps.
constexpr int kMasterRank = 5;
constexpr int kCraftmasterOffset = kFirstCraftmaster - kFirstWeyrcraft;

}  // namespace

bool CraftmasterAnswer(Game& g, int craftsman) {
    GameState& s = g.state;
    // Halved with the remainder dropped: morale 5 gives 2, so this draw adds 0 or 1. With a regard
    // of 1 adding nothing, the total cannot reach 2 and the request is denied.
    const int heart = AttributesOf(s, craftsman).Morale / 2;
    const int master = craftsman + kCraftmasterOffset;
    // The answer is the Craftmaster's: he is the current character after it.
    s.CurrentCharacter = static_cast<std::int16_t>(master);
    Attributes m = AttributesOf(s, master);
    int d = g.rng.rnd(heart);
    d += g.rng.rnd(m.Digit5);
    // Taken after the regard was used in the draw above, so the cost weighs on the next request
    // and not on this one.
    m.Digit5 = static_cast<std::int16_t>(m.Digit5 - g.rng.rnd(3));
    if (m.Digit5 < 1) m.Digit5 = 1;
    Store(s, master, m);
    return d / 2 > 0;
}

namespace {

// The weyrcraftsman to replace, asked for until one can be: Continue with him
// in `w`, Redraw after a refusal or an empty choice, Leave at 999 or an event.
NextStep ChooseCraftsman(Game& g, int& w) {
    GameState& s = g.state;
    Console& con = g.con;
    con.cls();
    con.printLine("REQUEST CRAFTHALL FOR REPLACEMENT");
    con.printLine("WEYRCRAFTMAN");
    con.printLine();
    con.printLine("Whom do you wish to replace?");
    PickCharacter(g);
    if (s.EventCode != 0 || s.CurrentCharacter == kPickReturn) return NextStep::Leave;
    if (s.CurrentCharacter == kPickNone) return NextStep::Redraw;
    w = s.CurrentCharacter;
    con.locate(6, 1);
    // The range is checked before the rank, because only for the weyrcraft does the fifth digit
    // mean a rank.
    if (w < kFirstWeyrcraft || w > kLastWeyrcraft) return RefuseAndRedraw(g, {"NOT A MEMBER OF THE WEYRCRAFT"});
    if (AttributesOf(s, w).Digit5 == kMasterRank) return RefuseAndRedraw(g, {"CAN NOT REPLACE A MASTERCRAFTSMAN"});
    return NextStep::Continue;
}

}  // namespace

void RequestCrafthall(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    int w = 0;
    NextStep next = NextStep::Redraw;
    while (next == NextStep::Redraw) {
        if (s.EventCode != 0) return;
        next = ChooseCraftsman(g, w);
    }
    if (next == NextStep::Leave) return;

    con.locate(4, 1);
    con.printLine(std::string(kWeyrName) + " requests the");
    con.print("replacement of ");
    PrintCharacterTitle(g);
    con.printLine("for the purpose of upgrading the");
    con.printLine("weyrcraft staff.");
    con.printLine();
    con.print(PlaceOf(s, w));
    con.printLine("crafthall responds:");
    con.waitOrKey(3);

    const bool granted = CraftmasterAnswer(g, w);
    // The generator replaces the current character.
    s.CurrentCharacter = static_cast<std::int16_t>(w);
    Attributes a = AttributesOf(s, w);
    // The answer has already been drawn, so this loss cannot sway it. It is stored only on a
    // denial; when granted, only the rank is carried on, and a craftsman of rank 3 makes way for
    // one of rank 4.
    a.Morale = static_cast<std::int16_t>(a.Morale - g.rng.rnd(4));
    Clamp(a);
    con.print("REQUEST ");
    if (granted) {
        con.printLine("GRANTED");
        con.playMusic("o2l16bbbo3g-");
        WeyrcraftGenerator(g, a.Digit5 + 1);
    } else {
        con.printLine("DENIED");
        con.playMusic("o3l12geco2a");
        Store(s, w, a);
    }
    PressAnyKeyPrompt(g);
}

}  // namespace korvanth
