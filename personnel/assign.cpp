// SPDX-License-Identifier: GPL-3.0-or-later
#include "personnel/assign.h"

#include "core/picker.h"
#include "core/screens.h"
#include "personnel/listings.h"
#include "personnel/orders.h"

namespace korvanth {

namespace {

// One duty order, 0..10, on a rider the player picks.
NextStep DutyOrder(Game& g, int order) {
    GameState& s = g.state;
    PickCharacter(g);
    // PickCharacter answers through CurrentCharacter. A due event or 999 closes the whole command,
    // while no choice redraws the menu.
    if (s.EventCode != 0 || s.CurrentCharacter == kPickReturn) return NextStep::Leave;
    const int n = s.CurrentCharacter;
    if (n == kPickNone) return NextStep::Redraw;
    const auto slot = static_cast<std::size_t>(n);

    // Every check is made: a vacant slot among the queen riders or the other
    // weyrs' leaders gets both its messages, one below the other.
    g.con.locate(18, 1);
    // The condition handed to pass() is the one that refuses the order. A refusal lets the chain
    // go on and shows in outcome() afterwards; a false from pass() stops the chain and ends the
    // command.
    RefusalChecks checks(g);
    bool open = checks.pass(n >= kSeniorWeyrwoman && n <= kLastWeyrleader,
                            {"CAN NOT ASSIGN A DUTY TO ANOTHER", "WEYRLEADER"}) &&
                checks.pass(n >= kFirstWeyrcraft, {"CHARACTER NOT A DRAGONRIDER"}) &&
                checks.pass(s.CharacterTable[slot].name.empty(), {"NO CHARACTER"});
    if (!open) return NextStep::Leave;
    if (checks.outcome() == NextStep::Redraw) return NextStep::Redraw;

    if (order >= 1 && order <= 7) {
        // Weyrlings are refused orders 1 to 7, but 0, 8, 9 and 10 go on to the code below.
        if (n >= kFirstWeyrling) return RefuseAndRedraw(g, {"CAN NOT ASSIGN THAT DUTY TO A", "WEYRLING"});
        Attributes a = AttributesOf(s, n);
        // The old duty must leave the counts before Digit5 is overwritten, and the new one joins
        // them after.
        CountDuty(s, a.Digit5, -1);
        a.Digit5 = DutyCodeForOrder(order);
        CountDuty(s, a.Digit5, 1);
        Store(s, n, a);
        return NextStep::Continue;
    }

    Attributes a = AttributesOf(s, n);
    DragonAttributes d = DragonOf(s, n);
    if (order == kOrderGround) {
        d.Status = 0;
    } else if (order == kOrderUnground) {
        d.Status = 1;
    } else {
        // Orders 0 and 8 store codes 1 and 0, which are neither Weyrlingmaster nor Weyrsecond, so
        // just the old duty is counted out.
        CountDuty(s, a.Digit5, -1);
        a.Digit5 = DutyCodeForOrder(order);
    }
    Store(s, n, a);
    Store(s, n, d);
    return NextStep::Continue;
}

}  // namespace

void AssignDragonrider(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    while (s.EventCode == 0) {
        con.cls();
        con.printLine("ASSIGN DRAGONRIDER:");
        con.printLine();
        PrintDutyMenu(g);
        con.printLine("11 - Wing profile");
        con.printLine("12 - Detail by attribute");
        con.printLine("13 - RETURN");

        NextStep next = NextStep::Continue;
        // Continue asks again on the same screen, which keeps a listing in view; Redraw drops to
        // the outer loop for a fresh menu.
        while (next == NextStep::Continue) {
            OrderAnswer a = AskOrder(g, "ORDERS: ");
            if (a.event) return;
            if (a.number == kOrderReturn) return;
            // Order 0 is a valid duty, so an empty line is tested apart from its number.
            if (a.empty || !a.number || *a.number < 0 || *a.number > kOrderReturn) {
                next = NextStep::Redraw;
                break;
            }
            const int order = *a.number;
            if (order == kOrderWingProfile)
                next = WingProfile(g);
            else if (order == kOrderDetail)
                next = DetailByAttribute(g);
            else
                next = DutyOrder(g, order);
        }
        if (next == NextStep::Leave) return;
    }
}

}  // namespace korvanth
