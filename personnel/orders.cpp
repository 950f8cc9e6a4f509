// SPDX-License-Identifier: GPL-3.0-or-later
#include "personnel/orders.h"

#include "core/clock.h"
#include "core/console/format.h"
#include "core/screens.h"

namespace korvanth {

namespace {

// The position in the table is the order number printed in the line, so the entries must stay in
// this order.
const char* const kDutyMenu[11] = {
    " 0 - Regular duty (Rider)",
    " 1 - Weyrsecond",
    " 2 - Watchrider",
    " 3 - Weyrlingmaster",
    " 4 - Search",
    " 5 - Off duty",
    " 6 - Restrict to Weyr",
    " 7 - Extra training",
    " 8 - Restrict to weyr",
    " 9 - Ground dragon",
    "10 - Regular duty (Dragon)",
};

}  // namespace

std::int16_t DutyCodeForOrder(int order) {
    switch (order) {
        case 0: return kDutyActive;
        case 1: return kDutyWeyrsecond;
        case 8: return kDutyWeyred;
        default: return static_cast<std::int16_t>(order);
    }
}

OrderAnswer AskOrder(Game& g, std::string_view prompt) {
    ClearMessageArea(g);
    g.con.locate(22, 1);
    g.con.print(prompt);
    // The clock runs before the line is read, so an event can come due here and return with the
    // answer unread.
    ClockWait(g);
    OrderAnswer a;
    if (g.state.EventCode != 0) {
        a.event = true;
        return a;
    }
    std::string text = g.con.readLine(prompt);
    a.empty = text.empty();
    // The number is filled in for an empty line too; callers that accept 0 must test empty as
    // well.
    a.number = ToInt16(NumberValue(text));
    return a;
}

void PrintDutyMenu(Game& g) {
    for (const char* line : kDutyMenu) g.con.printLine(line);
}

}  // namespace korvanth
