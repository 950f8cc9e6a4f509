// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/aftermath.h"

#include "core/event_timers.h"

namespace korvanth {

void ThreadfallReport(Game& g, const BattleState& b) {
    g.con.setWindow(17, 25);
    g.con.clearWindow();
    g.con.resetWindow();
    g.con.locate(18, 1);
    g.con.printLine("END OF THREADFALL");
    g.con.printLine();
    g.con.print("  GROUNDED -");
    g.con.printNumber(static_cast<std::int64_t>(b.ThreadCount[kThreadGrounded]));
    g.con.printLine();
    g.con.print("CASUALTIES -");
    g.con.printNumber(static_cast<std::int64_t>(b.Casualties));
    g.con.printLine();
}

void ThreadfallAftermath(Game& g, int attackedHold, int grounded, int casualties) {
    GameState& s = g.state;
    const int G = grounded;
    const int K = casualties;

    {
        Attributes a = AttributesOf(s, attackedHold);
        const int q = G / 3;
        if (q == 0) ++a.Digit5;
        if (G > 2) a.Digit5 = DigitPlus(a.Digit5, -g.rng.rnd(q + 1));
        const int temper = g.rng.rnd(2 * a.Experience);
        if (K > 1 + temper) --a.Digit5;
        a.Digit5 = ClampDigit(a.Digit5, 1, 5);
        Store(s, attackedHold, a);
    }

    for (int c = kSeniorWeyrwoman; c <= kLastHolder; ++c) {
        if (c >= kFirstWeyrcraft && c <= kLastWeyrcraft) continue;
        if (c == attackedHold) continue;
        Attributes a = AttributesOf(s, c);
        // Digit 1 is morale for the weyrwomen and Weyrleaders, the view of
        // Threadfall for the Craftmasters and holders; digit 3 experience or
        // temperament; digit 4 health or character.
        if (c > kLastWeyrwoman) {
            const bool aloof = g.rng.rnd(4) == 0;
            if (aloof && a.Health == 3) continue;
        }
        if (g.rng.rnd(a.Morale + 1) == 0) continue;
        const int q = 1 + g.rng.rnd(2 * (5 - a.Morale));
        // A weyrwoman or Weyrleader in high spirits can draw q = 0: such a
        // one does not weigh the Thread that fell, only the dead.
        if (q != 0) {
            if (G < q) ++a.Digit5;
            if (G > q) a.Digit5 = DigitPlus(a.Digit5, -(G / q));
        }
        if (K > g.rng.rnd(a.Experience + 2)) --a.Digit5;
        a.Digit5 = ClampDigit(a.Digit5, 1, 5);
        Store(s, c, a);
    }

    int c = 0;
    for (; c <= kLastWeyrcraft; ++c) {
        if (c >= kSeniorWeyrwoman && c <= kLastWeyrleader) continue;
        Attributes a = AttributesOf(s, c);
        if (G < 1 + g.rng.rnd(5))
            a.Morale = DigitPlus(a.Morale, g.rng.rnd(3));
        else
            a.Morale = DigitPlus(a.Morale, -g.rng.rnd(5));
        if (K < g.rng.rnd(5))
            a.Morale = DigitPlus(a.Morale, g.rng.rnd(3));
        else
            a.Morale = DigitPlus(a.Morale, -g.rng.rnd(4));
        Clamp(a);
        Store(s, c, a);
    }
    // The rules' loops run the current character over the roster; the battle
    // leaves it past the weyrcraft, as they do.
    s.CurrentCharacter = static_cast<std::int16_t>(c);
}

void ThreadfallTime(Game& g) {
    NextThreadTime(g);
    g.state.GameTime += 4;
}

}  // namespace korvanth
