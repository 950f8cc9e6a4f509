// SPDX-License-Identifier: GPL-3.0-or-later
#include "battle/orders.h"

#include <string>

#include "battle/battle_clock.h"
#include "battle/board.h"
#include "core/console/format.h"
#include "core/shared_scenes.h"

namespace korvanth {

namespace {

// Carries out the player's orders while Thread keeps falling. Each question goes through Ask,
// which lets BattleClock run the fall and then reads the answer; an empty result means the fall is
// over and goes up to the caller as FallEnded. Answers stay doubles until a range check has
// passed, and only then become table indexes. Because the fall can move CurrentCharacter and
// change the battle during a question, orders set the character again and make their changes after
// the last answer. A firestone run is split into RunFirestone, which applies the rule without
// touching the console, and ShowFirestoneRun, which plays the result.
bool Within(double v, int lo, int hi) { return v >= lo && v <= hi; }

void ToRow24(Game& g) { g.con.locate(24, 1); }

}  // namespace

// The window has to be released before returning, since the orders go on to draw on rows above 24.
std::string ReadOrderLine(Game& g, std::string_view question) {
    g.con.setWindow(24, 25);
    std::string text = g.con.readLine(question);
    g.con.resetWindow();
    return text;
}

// The question is printed before the clock starts, so the player can see it while the fall runs;
// ReadOrderLine is reached only once the clock has returned.
std::optional<std::string> AskText(Game& g, BattleState& b, std::string_view question) {
    g.con.print(question);
    if (BattleClock(g, b) == BattleSignal::FallEnded) return std::nullopt;
    return ReadOrderLine(g, question);
}

// Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. An answer without a number counts
// as 0, which is a valid wing, level and status, so callers can't tell it from a typed 0.
std::optional<double> Ask(Game& g, BattleState& b, std::string_view question) {
    auto text = AskText(g, b, question);
    if (!text) return std::nullopt;
    return RoundHalfEven(NumberValue(*text));
}

void RefuseOrder(Game& g, std::string_view line) {
    g.con.print(line);
    g.con.printLine("\a\a");
    g.con.waitOrKey(3);
}

// Expects the cursor on row 24. The second text gets no line end because one on row 25 would
// scroll the board.
void RefuseOrder(Game& g, std::string_view first, std::string_view second) {
    g.con.printLine(first);
    g.con.print(second);
    g.con.print("\a\a");
    g.con.waitOrKey(3);
}

OrderResult DelegateWingOrder(Game& g, BattleState& b) {
    auto wing = Ask(g, b, "DELEGATE WING #");
    if (!wing) return OrderResult::FallEnded;
    ToRow24(g);
    // Has its own message, but must be refused in any case: WingBattleTable ends at index 9.
    if (*wing == 10) {
        RefuseOrder(g, "WEYRLINGS CAN NOT FIGHT THREAD");
        return OrderResult::Done;
    }
    if (!Within(*wing, 0, 9)) {
        RefuseOrder(g, "DELEGATE WINGS BY THEIR RESPECTIVE", "WING NUMBERS");
        return OrderResult::Done;
    }
    const int w = static_cast<int>(*wing);

    ClearBottomRows(g);
    auto level = Ask(g, b, "WING" + NumberText(static_cast<std::int64_t>(w)) + "TO LEVEL ");
    if (!level) return OrderResult::FallEnded;
    ToRow24(g);
    if (!Within(*level, 0, kTopLevel)) {
        RefuseOrder(g, "NOT A VALID LEVEL NUMBER");
        return OrderResult::Done;
    }
    const int n = static_cast<int>(*level);
    WingBattle& wb = b.WingBattleTable[static_cast<std::size_t>(w)];
    // The old level is counted down before Level is overwritten, which keeps the sum of
    // WingsAtLevel unchanged. Sending a wing from 3 to 1 at the start turns 10 and 0 into 9 and 1;
    // an order to its present level changes nothing.
    --b.WingsAtLevel[static_cast<std::size_t>(wb.Level)];
    wb.Level = static_cast<std::int16_t>(n);
    ++b.WingsAtLevel[static_cast<std::size_t>(n)];
    // Column 1 of the wing's line holds its level. The 6 is the row of wing 0, the same as
    // kFirstWingRow in the board's code, so the two must change together.
    g.con.locate(w + 6, 1);
    g.con.printLine(n == 0 ? std::string("-") : std::to_string(n));
    return OrderResult::Done;
}

OrderResult FirestoneRunOrder(Game& g, BattleState& b) {
    GameState& s = g.state;
    auto runner = Ask(g, b, "RUNNER: ");
    if (!runner) return OrderResult::FallEnded;
    ToRow24(g);
    if (!Within(*runner, kFirstWeyrling, kLastWeyrling)) {
        RefuseOrder(g, "ONLY WEYRLINGS CAN MAKE FIRESTONE RUNS");
        return OrderResult::Done;
    }
    const auto index = static_cast<std::int16_t>(*runner);
    const auto slot = static_cast<std::size_t>(index);
    s.CurrentCharacter = index;
    // A runner killed on an earlier run ends up here, because RunFirestone clears his name.
    if (s.CharacterTable[slot].name.empty()) {
        RefuseOrder(g, "NO CHARACTER");
        return OrderResult::Done;
    }
    if (AttributesOf(s, index).Digit5 == 0 || DragonOf(s, index).Status == 0) {
        RefuseOrder(g, "CHARACTER OUT OF ACTION");
        return OrderResult::Done;
    }

    ClearBottomRows(g);
    auto wing = Ask(g, b, s.CharacterTable[slot].name + " to Wing: ");
    if (!wing) return OrderResult::FallEnded;
    // The fall ran meanwhile, and its engagements moved the current character.
    s.CurrentCharacter = index;
    ToRow24(g);
    if (!Within(*wing, 0, 9)) {
        RefuseOrder(g, "IDENTIFY WING BY WING NUMBER");
        return OrderResult::Done;
    }
    // FirestoneRun takes the runner from CurrentCharacter, which is why it was set again after the
    // last question.
    FirestoneRun(g, b, static_cast<int>(*wing));
    return OrderResult::Done;
}

FirestoneRunOutcome RunFirestone(GameState& s, Random& rng, BattleState& b, int runner, int wing) {
    FirestoneRunOutcome o;
    const auto slot = static_cast<std::size_t>(runner);
    o.runnerName = s.CharacterTable[slot].name;
    WingBattle& wb = b.WingBattleTable[static_cast<std::size_t>(wing)];
    Attributes a = AttributesOf(s, runner);
    DragonAttributes d = DragonOf(s, runner);
    // Whatever the wing had, it now has what the runner carried.
    wb.Firestone = static_cast<std::int16_t>(1 + rng.rnd(15));
    // A weyrling's training is one number of two digits, with the tens in Fatigue and the units in
    // Experience: 4 and 7 mean 47.
    int training = 10 * a.Fatigue + a.Experience;
    const int tens = a.Fatigue;

    // Training below 20 makes the divisor 1, so an accident is certain; at 90 or more it is 1 in
    // 5.
    o.accident = rng.rnd(tens / 2 + 1) == 0;
    if (o.accident) {
        int skill = rng.rnd(tens);
        // More skill narrows the possible loss: skill 0 allows up to 14 points, skill 8 up to 6.
        // Rider and dragon get separate draws.
        a.Health = DigitPlus(a.Health, -rng.rnd(15 - skill));
        skill = rng.rnd(tens);
        d.Health = DigitPlus(d.Health, -rng.rnd(15 - skill));
        a.Morale = DigitPlus(a.Morale, -rng.rnd(2));
        // Death shows as a health below 0, so this test has to come before the Clamp calls. A
        // health of exactly 0 survives.
        o.died = d.Health < 0 || a.Health < 0;
        if (o.died) {
            s.CharacterTable[slot].name.clear();
            a.Digit5 = kDutyWeyred;
            // One death in five also loses the load, and -1 puts the wing back among those waiting
            // for a run. Otherwise the firestone arrives even though the runner died.
            o.incomplete = rng.rnd(5) == 0;
            if (o.incomplete) wb.Firestone = -1;
            ++b.Casualties;
        }
    }

    training += rng.rnd(26);
    a.Morale = DigitPlus(a.Morale, rng.rnd(2));
    // The cap keeps the sum to two digits for the split below: 47 + 20 = 67 is stored as 6 and 7,
    // while 90 + 20 becomes 9 and 9.
    if (training > 99) training = 99;
    a.Fatigue = static_cast<std::int16_t>(training / 10);
    a.Experience = static_cast<std::int16_t>(training % 10);
    o.supplied = wb.Firestone > 0;

    Clamp(a);
    Clamp(d);
    // a and d are local copies; nothing done to them above counts until it is stored.
    Store(s, runner, a);
    Store(s, runner, d);
    return o;
}

void ShowFirestoneRun(Game& g, int wing, const FirestoneRunOutcome& o) {
    if (o.accident) {
        FlightCall(g);
        if (o.died) {
            ClearBottomRows(g);
            g.con.print(o.runnerName);
            g.con.printLine(" dies");
            g.con.tone(150, 30);
            g.con.waitOrKey(2);
            if (o.incomplete) {
                g.con.print("Run incomplete\a\a");
                g.con.waitOrKey(2);
            }
        }
    }
    if (o.supplied) {
        // Column 38 is the S column of the board. After a lost run the mark stays, as the wing is
        // still asking.
        g.con.locate(wing + 6, 38);
        g.con.printLine(" ");
    }
}

void FirestoneRun(Game& g, BattleState& b, int wing) {
    ShowFirestoneRun(g, wing, RunFirestone(g.state, g.rng, b, g.state.CurrentCharacter, wing));
}

OrderResult ManeuverOrder(Game& g, BattleState& b) {
    auto up = Ask(g, b, "AUGMENT: ");
    if (!up) return OrderResult::FallEnded;
    ClearBottomRows(g);
    if (!Within(*up, 1, 3)) {
        RefuseOrder(g, "NOT A VALID ATTRIBUTE NUMBER");
        return OrderResult::Done;
    }
    // The player numbers the attributes 1..3, the array 0..2.
    auto& raised = b.ManeuverAttributes[static_cast<std::size_t>(*up - 1)];
    if (raised >= kMaxManeuver) {
        RefuseOrder(g, "CAN NOT AUGMENT ATTRIBUTE FURTHER");
        return OrderResult::Done;
    }
    auto down = Ask(g, b, "DOWNGRADE: ");
    if (!down) return OrderResult::FallEnded;
    ClearBottomRows(g);
    if (!Within(*down, 1, 3)) {
        RefuseOrder(g, "NOT A VALID ATTRIBUTE NUMBER");
        return OrderResult::Done;
    }
    auto& lowered = b.ManeuverAttributes[static_cast<std::size_t>(*down - 1)];
    if (lowered <= -kMaxManeuver) {
        RefuseOrder(g, "CAN NOT DOWNGRADE ATTRIBUTE FURTHER");
        return OrderResult::Done;
    }
    // Both steps wait until both answers have passed, so the sum stays 0: from 0, 0, 0, augmenting
    // 1 and downgrading 3 gives 1, 0, -1. Naming the same attribute twice cancels out.
    ++raised;
    --lowered;
    ShowManeuvers(g, b);
    return OrderResult::Done;
}

OrderResult StatusChangeOrder(Game& g, BattleState& b) {
    GameState& s = g.state;
    auto rider = Ask(g, b, "RIDER: ");
    if (!rider) return OrderResult::FallEnded;
    ClearBottomRows(g);
    // A number that names no entry of the roster names no one.
    if (!Within(*rider, 0, kCharacterSlots - 1) || s.CharacterTable[static_cast<std::size_t>(*rider)].name.empty()) {
        RefuseOrder(g, "NO CHARACTER");
        return OrderResult::Done;
    }
    const auto index = static_cast<std::int16_t>(*rider);
    s.CurrentCharacter = index;
    // The groups are tested from the highest slots down, so each test needs only one bound.
    // Reordering them would give the wrong message.
    if (index > kLastWeyrleader) {
        RefuseOrder(g, "NOT A DRAGONRIDER");
        return OrderResult::Done;
    }
    if (index > kLastWeyrwoman) {
        RefuseOrder(g, "CAN NOT CHANGE THE STATUS OF", "ANOTHER WEYRLEADER");
        return OrderResult::Done;
    }
    if (index > kLastWeyrling) {
        RefuseOrder(g, "CAN NOT CHANGE THE STATUS OF A", "WEYRWOMAN");
        return OrderResult::Done;
    }

    auto status = Ask(g, b, "STATUS: ");
    if (!status) return OrderResult::FallEnded;
    ClearBottomRows(g);
    const double st = *status;
    // 0 makes the rider active and 8 weyred; 9 grounds the dragon and 10 returns it to flight.
    if (st != 0 && st != 8 && st != 9 && st != 10) {
        RefuseOrder(g, "INVALID STATUS REQUEST");
        return OrderResult::Done;
    }
    s.CurrentCharacter = index;
    // Read only after the last question: a copy taken earlier would overwrite whatever the fall
    // did to the rider meanwhile.
    Attributes a = AttributesOf(s, index);
    DragonAttributes d = DragonOf(s, index);
    if (st == 0 || st == 8) {
        CountDuty(s, a.Digit5, -1);
        a.Digit5 = st == 0 ? kDutyActive : kDutyWeyred;
    } else {
        d.Status = st == 9 ? 0 : 1;
    }
    Store(s, index, a);
    Store(s, index, d);

    if (index < kFirstWeyrling) {
        const int w = index / 10;
        RedrawWingLine(g, b, w);
        // Counted afresh instead of adjusted by one, since the order may repeat a status the rider
        // or dragon already has.
        int out = 0;
        for (int c = 10 * w; c <= 10 * w + 9; ++c) {
            if (AttributesOf(s, c).Digit5 == 0 || DragonOf(s, c).Status == 0) ++out;
        }
        b.WingBattleTable[static_cast<std::size_t>(w)].OutOfAction = static_cast<std::int16_t>(out);
        PrintOutOfAction(g, out, true);
        g.con.printLine();
    }
    return OrderResult::Done;
}

OrderResult ProfileOrder(Game& g, BattleState& b) {
    GameState& s = g.state;
    auto who = Ask(g, b, "PROFILE: ");
    if (!who) return OrderResult::FallEnded;
    // Slots above the roster's riders are refused here, before the number is used as an index.
    if (*who > kLastWeyrleader) {
        ClearBottomRows(g);
        RefuseOrder(g, "CAN ONLY PROFILE DRAGONRIDERS");
        return OrderResult::Done;
    }
    if (*who > kLastWeyrwoman) {
        ClearBottomRows(g);
        RefuseOrder(g, "CAN ONLY PROFILE DRAGONRIDERS OF", "YOUR OWN WEYR");
        return OrderResult::Done;
    }
    // Below 0 there is no entry to look at.
    if (*who < 0 || s.CharacterTable[static_cast<std::size_t>(*who)].name.empty()) {
        ClearBottomRows(g);
        RefuseOrder(g, "NO CHARACTER");
        return OrderResult::Done;
    }
    const auto index = static_cast<std::int16_t>(*who);
    s.CurrentCharacter = index;
    const Attributes a = AttributesOf(s, index);
    const DragonAttributes dragon = DragonOf(s, index);
    g.con.printUsing("  \\      \\ -  ", {s.CharacterTable[static_cast<std::size_t>(index)].name});
    auto d = [](std::int16_t v) { return UsingValue(static_cast<double>(v)); };
    // Spacing follows the board's columns. Wing riders show all five figures, weyrlings their
    // training as one number of two digits in place of fatigue and experience, and the rest only
    // the two healths.
    if (index < kFirstWeyrling) {
        g.con.printUsing("#   #   #   #   #      ",
                         {d(a.Morale), d(a.Fatigue), d(a.Experience), d(a.Health), d(dragon.Health)});
        if (a.Digit5 == 0) g.con.print("8");
        if (dragon.Status == 0) g.con.print("9");
    } else if (index <= kLastWeyrling) {
        g.con.printUsing("#      ##   #   #      ", {d(a.Morale), static_cast<double>(10 * a.Fatigue + a.Experience),
                                                     d(a.Health), d(dragon.Health)});
        // The blank holds the place of the 8, so a 9 stands in the same column with or without it.
        g.con.print(a.Digit5 == 0 ? "8" : " ");
        if (dragon.Status == 0) g.con.print("9");
    } else {
        g.con.printUsing("            #   #  ", {d(a.Health), d(dragon.Health)});
    }
    g.con.waitOrKey(5);
    return OrderResult::Done;
}

}  // namespace korvanth
