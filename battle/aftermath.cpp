// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/aftermath.h"

#include "core/event_timers.h"

namespace korvanth {

namespace {

void Store(GameState& s) {
    s.CharacterTable[static_cast<std::size_t>(s.CurrentCharacter)].AttributeCode = PackAttributes(s);
}

}  // namespace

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

    s.CurrentCharacter = static_cast<std::int16_t>(attackedHold);
    UnpackAttributes(s);
    {
        const int q = G / 3;
        if (q == 0) ++s.Digit5;
        if (G > 2) s.Digit5 = DigitPlus(s.Digit5, -g.rng.rnd(q + 1));
        const int temper = g.rng.rnd(2 * s.Experience);
        if (K > 1 + temper) --s.Digit5;
        s.Digit5 = ClampDigit(s.Digit5, 1, 5);
        Store(s);
    }

    for (int c = kSeniorWeyrwoman; c <= kLastHolder; ++c) {
        if (c >= kFirstWeyrcraft && c <= kLastWeyrcraft) continue;
        s.CurrentCharacter = static_cast<std::int16_t>(c);
        UnpackAttributes(s);
        if (c == attackedHold) continue;
        // Digit 1 is morale for the weyrwomen and Weyrleaders, the view of
        // Threadfall for the Craftmasters and holders; digit 3 experience or
        // temperament; digit 4 health or character.
        if (c > kLastWeyrwoman) {
            const bool aloof = g.rng.rnd(4) == 0;
            if (aloof && s.Health == 3) continue;
        }
        if (g.rng.rnd(s.Morale + 1) == 0) continue;
        const int q = 1 + g.rng.rnd(2 * (5 - s.Morale));
        // A weyrwoman or Weyrleader in high spirits can draw q = 0: such a
        // one does not weigh the Thread that fell, only the dead.
        if (q != 0) {
            if (G < q) ++s.Digit5;
            if (G > q) s.Digit5 = DigitPlus(s.Digit5, -(G / q));
        }
        if (K > g.rng.rnd(s.Experience + 2)) --s.Digit5;
        s.Digit5 = ClampDigit(s.Digit5, 1, 5);
        Store(s);
    }

    int c = 0;
    for (; c <= kLastWeyrcraft; ++c) {
        if (c >= kSeniorWeyrwoman && c <= kLastWeyrleader) continue;
        s.CurrentCharacter = static_cast<std::int16_t>(c);
        UnpackAttributes(s);
        if (G < 1 + g.rng.rnd(5))
            s.Morale = DigitPlus(s.Morale, g.rng.rnd(3));
        else
            s.Morale = DigitPlus(s.Morale, -g.rng.rnd(5));
        if (K < g.rng.rnd(5))
            s.Morale = DigitPlus(s.Morale, g.rng.rnd(3));
        else
            s.Morale = DigitPlus(s.Morale, -g.rng.rnd(4));
        ClampAttributes(s);
        Store(s);
    }
    s.CurrentCharacter = static_cast<std::int16_t>(c);
}

void ThreadfallTime(Game& g) {
    NextThreadTime(g);
    g.state.GameTime += 4;
}

}  // namespace korvanth
