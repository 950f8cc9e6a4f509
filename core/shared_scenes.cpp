// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shared_scenes.h"

#include <utility>

#include "core/screens.h"

namespace korvanth {

void ClearBottomRows(Game& g) {
    ClearRows(g, 24, 25);
    g.con.locate(24, 1);
}

void FlightCall(Game& g) {
    g.con.playMusic("mf");
    for (int hz = 120; hz >= 100; hz -= 2) g.con.tone(hz, 1);
    g.con.tone(30000, 2);
}

void RiderDeath(Game& g, std::int16_t& mode) {
    GameState& s = g.state;
    const int k = s.CurrentCharacter;
    auto slot = static_cast<std::size_t>(k);
    if (mode == 0) {
        g.con.print(s.CharacterTable[slot].name);
        g.con.print(" dies. ");
        g.con.print(s.DragonTable[slot].name);
        g.con.printLine(" goes Between.");
    } else if (mode == 1) {
        g.con.print(s.DragonTable[slot].name);
        g.con.print(" is no more. ");
        g.con.print(s.CharacterTable[slot].name);
        g.con.printLine(" dies.");
    }
    RemoveDeadRider(s, g.rng, mode);
    DeathKnell(g);
}

void DeathKnell(Game& g) {
    g.con.playMusic("mb");
    g.con.tone(150, 300);
    g.con.waitOrKey(3);
    g.con.tone(37, 0);
}

void RemoveDeadRider(GameState& s, Random& rng, int mode) {
    const int k = s.CurrentCharacter;
    auto slot = static_cast<std::size_t>(k);
    // The removal works in the register, as the rules do: the callers hand
    // the dead over as the current character, and the events after a death
    // find the current character where the morale loss left it.
    s.CharacterTable[slot].name.clear();
    UnpackAttributes(s);
    if (k < kFirstWeyrling) CountDuty(s, s.Digit5, -1);
    s.Digit5 = kDutyWeyred;
    StoreCurrent(s);

    // The weyrwomen stay packed toward the Senior's slot: the juniors move up.
    if (k == kSeniorWeyrwoman || k == kSeniorWeyrwoman + 1) {
        for (int i = k; i < kLastWeyrwoman; ++i) {
            auto a = static_cast<std::size_t>(i);
            std::swap(s.CharacterTable[a], s.CharacterTable[a + 1]);
            std::swap(s.DragonTable[a], s.DragonTable[a + 1]);
        }
    }

    if (mode != kDeathUnmourned) {
        const int most = k >= kSeniorWeyrwoman ? 10 : 5;
        int i = 0;
        for (; i <= kLastWeyrling; ++i) {
            s.CurrentCharacter = static_cast<std::int16_t>(i);
            UnpackAttributes(s);
            int loss = rng.rnd(most);
            s.Morale = static_cast<std::int16_t>(s.Morale - loss);
            ClampAttributes(s);
            StoreCurrent(s);
        }
        s.CurrentCharacter = static_cast<std::int16_t>(i);
    }
}

}  // namespace korvanth
