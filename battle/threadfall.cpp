// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/threadfall.h"

#include <string>

#include "battle/aftermath.h"
#include "battle/board.h"
#include "battle/orders.h"
#include "core/console/format.h"
#include "core/shared_scenes.h"

namespace korvanth {

// Takes one attack from its opening to its aftermath, with a single BattleState handed from step
// to step. OpenThreadfall resets and fills it, OrderLoop changes it through the orders and the
// clock that runs during their questions, and EndOfThreadfall only reads it. The steps must run in
// that order, since the report needs the final counts.
void OpenThreadfall(Game& g, BattleState& b) {
    b = BattleState{};
    ThreadfallOpening(g);
    SetUpBattle(g, b);
    DrawBoard(g, b);
}

void OrderLoop(Game& g, BattleState& b) {
    while (true) {
        ClearBottomRows(g);
        auto text = AskText(g, b, "COMMAND: ");
        if (!text) return;
        const double order = RoundHalfEven(NumberValue(*text));
        // Checked while still a double, so only 1 to 5 reaches the cast and the default case can
        // only mean 5.
        if (text->empty() || order > 5 || order < 1) {
            g.con.locate(24, 1);
            g.con.printLine("1-DELEGATE WNG/2-FIRESTONE RUN");
            g.con.print("3-WNG MANEUVER/4-STATUS CNG/5-PROFILE");
            g.con.waitOrKey(4);
            g.con.locate(24, 1);
            // The 30 and 37 blanks match the lengths of the two help lines.
            g.con.printLine(std::string(30, ' '));
            g.con.print(std::string(37, ' '));
            continue;
        }
        ClearBottomRows(g);
        OrderResult result = OrderResult::Done;
        switch (static_cast<int>(order)) {
            case 1: result = DelegateWingOrder(g, b); break;
            case 2: result = FirestoneRunOrder(g, b); break;
            case 3: result = ManeuverOrder(g, b); break;
            case 4: result = StatusChangeOrder(g, b); break;
            default: result = ProfileOrder(g, b); break;
        }
        if (result == OrderResult::FallEnded) return;
    }
}

void EndOfThreadfall(Game& g, const BattleState& b) {
    ThreadfallReport(g, b);
    g.state.LastThreadfall = GameState::FallOutcome{b.ToFall, b.ThreadCount[kThreadGrounded], b.Casualties};
    ThreadfallAftermath(g, b.AttackedHold, b.ThreadCount[kThreadGrounded], b.Casualties);
    ThreadfallTime(g);
}

void ThreadfallBattle(Game& g) {
    BattleState b;
    OpenThreadfall(g, b);
    OrderLoop(g, b);
    EndOfThreadfall(g, b);
}

}  // namespace korvanth
