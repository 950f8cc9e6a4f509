// SPDX-License-Identifier: GPL-3.0-or-later
#include "personnel/delegate.h"

#include <initializer_list>
#include <string_view>

#include "core/clock.h"
#include "core/console/format.h"
#include "core/picker.h"
#include "core/screens.h"
#include "personnel/wings.h"

namespace korvanth {

namespace {

// Below this average a wing is too tired, or (once the Pass has begun) too
// untried, to speak for the weyr.
constexpr int kFitToDelegate = 5;

// The answer of the picker, or where the command goes when there is none.
bool Picked(Game& g, int& index, NextStep& next) {
    const GameState& s = g.state;
    // On failure this sets next and leaves index alone; on success it does the reverse, so callers
    // may use index just after a true result.
    if (s.EventCode != 0 || s.CurrentCharacter == kPickReturn) {
        next = NextStep::Leave;
        return false;
    }
    if (s.CurrentCharacter == kPickNone) {
        next = NextStep::Redraw;
        return false;
    }
    index = s.CurrentCharacter;
    return true;
}

// Brings a wing home by clearing its WingDelegate entry. Refusals return before that entry is
// touched, and a recall that succeeds ends the command.
NextStep Recall(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    con.cls();
    con.printLine("RECALL A WING:");
    con.printLine();
    con.printLine("Who's Wing do you wish to recall?");
    PickCharacter(g);
    int n = 0;
    NextStep next = NextStep::Redraw;
    if (!Picked(g, n, next)) return next;

    con.locate(5, 1);
    // These range checks run from the top down, so past the weyrling test n is a rider and n / 10
    // is a wing number. Index 30 names wing 3, while 34 is a rider inside it and is refused.
    if (n > kLastWeyrling) {
        return RefuseAndRedraw(g, {"MUST RECALL A DRAGONWING"});
    }
    if (n >= kFirstWeyrling) {
        return RefuseAndRedraw(g, {"WEYRLINGS CAN NOT BE DELEGATED,", "THEREFORE THEY CAN NOT BE RECALLED"});
    }
    if (n % 10 != 0) {
        return RefuseAndRedraw(g, {"DESIGNATE WINGS TO BE RECALLED BY", "THEIR RESPECTIVE WINGLEADERS"});
    }
    auto wing = static_cast<std::size_t>(n / 10);
    // Zero marks a wing at home. It cannot be mistaken for a target, since Delegate refuses
    // targets below kFirstWeyrleader.
    if (s.WingDelegate[wing] == 0) {
        return RefuseAndRedraw(g, {"WING NOT ASSIGNED OUT OF THE WEYR"});
    }

    // The due time stays: nothing reads it while the wing is at home.
    s.WingDelegate[wing] = 0;
    ClearRows(g, 2, 5);
    con.locate(3, 1);
    s.CurrentCharacter = static_cast<std::int16_t>(n);
    PrintCharacterTitle(g);
    con.printLine("and his Wing reporting back to Weyr.");
    // A pending event skips the pause, so the command ends without waiting for a key.
    if (s.EventCode == 0) PressAnyKeyPrompt(g);
    return NextStep::Leave;
}

// Asks for the target first and the wing second. Both picks go through CurrentCharacter, so the
// first is copied to target before the second prompt. The state gets its delegation in the last
// step, after the checks have passed.
NextStep Delegate(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    con.cls();
    con.printLine("DELEGATE WING");
    con.printLine();
    con.printLine("With whom do you wish to negotiagte /");
    con.printLine("assign a dragonwing?");
    PickCharacter(g);
    int target = 0;
    NextStep next = NextStep::Redraw;
    if (!Picked(g, target, next)) return next;

    con.locate(6, 1);
    if (target < kFirstWeyrleader) {
        return RefuseAndRedraw(g, {"CAN NOT DELEGATE WING TO WEYRFOLK"});
    }
    ClearRows(g, 2, 6);
    con.locate(3, 1);
    s.CurrentCharacter = static_cast<std::int16_t>(target);
    PrintCharacterTitle(g);
    con.printLine();
    con.printLine("receives");

    con.locate(9, 1);
    con.print("Who's Wing do you wish to represent you?");
    PickCharacter(g);
    int leader = 0;
    if (!Picked(g, leader, next)) return next;

    con.locate(11, 1);
    if (leader > kLastWeyrling) {
        return RefuseAndRedraw(g, {"ANCIENTS' PLATEAU MUST BE REPRESENTED", "BY A DRAGONWING"});
    }
    if (leader >= kFirstWeyrling) {
        return RefuseAndRedraw(g, {"WEYRLINGS CAN NOT REPRESENT THE WEYR"});
    }
    if (leader % 10 != 0) {
        return RefuseAndRedraw(g, {"DELEGATE WINGS BY THEIR RESPECTIVE", "WINGLEADERS"});
    }
    // A low fatigue average means a tired wing, so a higher number is better for both ratings. An
    // average of exactly 5 passes. With experience at 4, the wing may go while PassState is -1 and
    // is refused otherwise.
    WingAverageResult rating = WingAverages(g, leader, Leadership::Plain);
    s.CurrentCharacter = static_cast<std::int16_t>(leader);
    if (rating.fatigue < kFitToDelegate) {
        return RefuseAndRedraw(g, {"WING IS TOO FATIGUED TO BE DELEGATED"});
    }
    // Before the Pass no rider has met Thread, so none is asked to have.
    if (s.PassState != -1 && rating.experience < kFitToDelegate) {
        return RefuseAndRedraw(g, {"WING IS TOO INEXPERIENCED TO BE", "DELEGATED"});
    }

    ClearRows(g, 8, 11);
    con.locate(9, 1);
    con.printLine(NameOf(s, leader) + " of " + kWeyrName);
    con.print("and his dragonwing");
    // Weyrcraft targets get two more phrases; for others the sentence ends after "dragonwing" with
    // the full stop below.
    if (target >= kFirstWeyrcraft && target <= kLastWeyrcraft) {
        con.printLine(" for assistance");
        con.print("in weyrcraft duties");
    }
    con.printLine(".");
    RecordDelegation(g, leader / 10, target);
    if (s.EventCode == 0) PressAnyKeyPrompt(g);
    return NextStep::Leave;
}

void DrawMenu(Game& g) {
    Console& con = g.con;
    con.cls();
    con.printLine("DELEGATE WINGS:");
    con.printLine();
    con.printLine();
    con.printLine("1 - Negotiate Individually / Assign to");
    con.printLine("                             Weyrcraft");
    con.printLine();
    con.printLine("2 - Recall Wing");
    con.printLine();
    con.printLine("3 - Cancel");
}

}  // namespace

void RecordDelegation(Game& g, int wing, int target) {
    GameState& s = g.state;
    auto w = static_cast<std::size_t>(wing);
    // A second delegation of the same wing overwrites its target and due time, as there is one
    // entry per wing.
    s.WingDelegate[w] = target;
    // The sum is made in double, so a late GameTime cannot overflow before SaturatingInt32 brings
    // it into range. At time 1000 a draw of 0.25 gives 1000 + 50 + 50 = 1100.
    double due = static_cast<double>(s.GameTime) + 50 + g.rng.uniform() * 200;
    s.WingDelegateDue[w] = SaturatingInt32(due);
}

void DelegateWings(Game& g) {
    while (true) {
        if (g.state.EventCode != 0) return;
        const int order = MenuOrder(g, DrawMenu, 3);
        if (order == 0 || order == 3) return;
        // A refused order comes back as Redraw and goes round the loop, where the event test runs
        // again before the menu is drawn.
        if ((order == 1 ? Delegate(g) : Recall(g)) == NextStep::Leave) return;
    }
}

}  // namespace korvanth
