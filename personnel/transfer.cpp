// SPDX-License-Identifier: GPL-3.0-or-later
#include "personnel/transfer.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/picker.h"
#include "core/screens.h"

namespace korvanth {

namespace {

// The checks both choices share. False when an event ended the command.
bool CheckEither(RefusalChecks& c, int n) {
    // Each condition passed here is the ground for refusing, not for going on, so a true value
    // goes with the message beside it. The && stops at the first call that returns false, so no
    // later check runs once an event has ended the command.
    return c.pass(n == kPlayer, {"CAN NOT TRANSFER THE WEYRLEADER"}) &&
           c.pass(n >= kSeniorWeyrwoman && n <= kLastWeyrleader, {"CAN NOT TRANSFER ANOTHER WEYRLEADER"}) &&
           c.pass(n >= kFirstWeyrcraft, {"NOT A DRAGONRIDER"});
}

NextStep CheckFirst(Game& g, int f) {
    RefusalChecks c(g);
    if (!CheckEither(c, f)) return NextStep::Leave;
    // A slot with an empty name is vacant, and a vacant slot can not be the one that moves.
    if (NameOf(g.state, f).empty()) {
        // This one message stands at the top of a clear screen.
        g.con.cls();
        if (!c.pass(true, {"NO CHARACTER"})) return NextStep::Leave;
    }
    return c.outcome();
}

// The second choice is judged against the first. A weyrling may go only to a vacant place from 2
// on in a wing, and a wing rider may not go among the weyrlings. Slots 23 and 27 are refused
// because both are Wingriders of wing 2, while 20 and 27 pass that check because one of them holds
// a rank.
NextStep CheckSecond(Game& g, int f, int s) {
    RefusalChecks c(g);
    const bool fromWeyrlings = f >= kFirstWeyrling;
    const bool toWeyrlings = s >= kFirstWeyrling;
    const bool open =
        CheckEither(c, s) && c.pass(s == f, {"DUPLICATE TRANSFER CANDIDATE"}) &&
        c.pass(!fromWeyrlings && toWeyrlings, {"CAN NOT TRANSFER INTO THE WEYRLINGS'", "WING"}) &&
        c.pass(fromWeyrlings && !toWeyrlings && !NameOf(g.state, s).empty(), {"MUST TRANSFER INTO VACANT SPOT"}) &&
        c.pass(fromWeyrlings && toWeyrlings, {"MUST TRANSFER OUT OF THE WEYRLINGS'", "WING"}) &&
        c.pass(!fromWeyrlings && f / 10 == s / 10 && f % 10 >= 2 && s % 10 >= 2, {"TRANSFER RESULTS IN NO CHANGE"}) &&
        c.pass(fromWeyrlings && s % 10 <= 1, {"CAN NOT PROMOTE WEYRLING TO RANK", "STATUS"});
    return open ? c.outcome() : NextStep::Leave;
}

const char* RankWord(int slot) {
    switch (RankNumber(slot)) {
        case 0: return "Wingleader";
        case 1: return "Wingsecond";
        default: return "Wingrider";
    }
}

// Where the rider goes, and whom he displaces.
void DescribeDestination(Game& g, int s) {
    const GameState& st = g.state;
    Console& con = g.con;
    const std::string& leader = NameOf(st, (s / 10) * 10);
    // A place is named after its wing's leader when he is another person: slot 34 reads as
    // Wingrider to whoever holds slot 30. For slot 30 itself, or when 30 is vacant, the wing
    // number is printed instead.
    bool byWing = s % 10 == 0 || leader.empty();
    if (byWing) {
        con.print("Wing");
        con.printNumber(std::int64_t{s / 10});
    }
    con.print(RankWord(s));
    if (byWing)
        con.printLine();
    else
        con.printLine(" to " + leader);
    // This must be printed before the swap, while slot s still holds the rider who gives way.
    if (!NameOf(st, s).empty()) con.printLine("transferring " + NameOf(st, s));
}

void SwapSlots(GameState& st, int a, int b) {
    auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
    std::swap(st.CharacterTable[i], st.CharacterTable[j]);
    std::swap(st.DragonTable[i], st.DragonTable[j]);
}

}  // namespace

int RankNumber(int slot) { return std::min(slot % 10, 2); }

void AdjustForTransfer(Game& g, int from, int to) {
    GameState& s = g.state;
    Random& rng = g.rng;
    Attributes a = AttributesOf(s, from);
    const DragonAttributes dragon = DragonOf(s, from);
    if (from <= kLastRider) {
        int oldRank = RankNumber(from);
        int newRank = RankNumber(to);
        // The sign carries the direction: a Wingrider becoming Wingleader gives (0 - 2) * 5 = -10,
        // the reverse gives 10. Experience and morale each make their own draw from this bound, so
        // the two changes need not match in size.
        int d = (newRank - oldRank) * 5;
        if (newRank != oldRank) {
            // The coin is tossed for every rider; only a green's rider heeds it.
            bool heads = rng.rnd(2) == 0;
            if (dragon.Colour != kGreenDragon || heads) a.Experience = DigitPlus(a.Experience, rng.rnd(d));
            a.Morale = DigitPlus(a.Morale, -rng.rnd(d));
        }
        if (from / 10 != to / 10) a.Experience = DigitPlus(a.Experience, -rng.rnd(4));
    } else {
        a.Morale = DigitPlus(a.Morale, rng.rnd(5) + 1);
        // The training tens become the new rider's experience; the units go.
        a.Experience = DigitPlus(a.Fatigue, -5 - rng.rnd(3));
        // Fatigue is replaced only now, because the line above still needs its old value. The new
        // one is 5 to 9.
        a.Fatigue = static_cast<std::int16_t>(rng.rnd(5) + 5);
    }
    Clamp(a);
    Store(s, from, a);
}

void TransferDragonrider(Game& g) {
    GameState& st = g.state;
    Console& con = g.con;
    while (true) {
        if (st.EventCode != 0) return;
        do {
            con.cls();
            con.printLine("TRANSFER DRAGONRIDER");
            con.locate(5, 1);
            con.print("Whom?");
            PickCharacter(g);
            if (st.EventCode != 0) return;
        } while (st.CurrentCharacter == kPickNone);
        if (st.CurrentCharacter == kPickReturn) return;
        // The choice is kept in a local because the second prompt overwrites CurrentCharacter.
        int f = st.CurrentCharacter;

        con.locate(5, 1);
        NextStep next = CheckFirst(g, f);
        if (next == NextStep::Leave) return;
        if (next == NextStep::Redraw) continue;

        st.CurrentCharacter = static_cast<std::int16_t>(f);
        PrintCharacterTitle(g);
        con.printLine();
        con.printLine("to");
        con.printLine();
        con.print("With whom do you wish to transfer?");

        PickCharacter(g);
        if (st.EventCode != 0 || st.CurrentCharacter == kPickReturn) return;
        // An empty second answer starts the whole command again, with the first question included.
        if (st.CurrentCharacter == kPickNone) continue;
        int s = st.CurrentCharacter;

        con.locate(10, 1);
        // Blanks 34 columns, the length of the question just asked, so that a refusal or the
        // destination does not run into its remains.
        con.spaces(34);
        con.locate(10, 1);
        next = CheckSecond(g, f, s);
        if (next == NextStep::Leave) return;
        if (next == NextStep::Redraw) continue;

        DescribeDestination(g, s);
        // Both persons are adjusted while still in their old slots, since the result is stored
        // back into the slot given first; the swap then carries it along. Swapping earlier would
        // apply each change to the wrong person. The order of the two calls also fixes which one
        // draws its random numbers first.
        AdjustForTransfer(g, s, f);
        AdjustForTransfer(g, f, s);
        SwapSlots(st, f, s);

        con.printLine();
        if (f <= kLastRider && RankNumber(f) != RankNumber(s)) con.printLine("Transfer results in rank change.");
        PressAnyKeyPrompt(g);
        return;
    }
}

}  // namespace korvanth
