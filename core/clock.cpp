// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/console/format.h"

namespace korvanth {

// Runs game time while a prompt waits, keeps the date line current and picks the event that
// interrupts the wait. ClockWait loops over ClockTick, which redraws the date if it changed, moves
// GameTime on, tests due times, rolls random events and, when due, runs PeriodicUpdate on one
// character. EventCode holds a single event, so a later assignment in a tick replaces an earlier
// one and the order of the checks is their priority. Character changes pass through the register
// in GameState: set CurrentCharacter, unpack, change, clamp where needed, store.
DateFields TimeBreakdown(const GameState& s) {
    // Held within 32 bits, so even a time no game reaches gives a date.
    std::int32_t r = SaturatingInt32(std::fabs(static_cast<double>(s.GameTime)));
    // Mixed radix: 20 units to a step of second, 100 of those to a step of third. A GameTime of
    // 4567 gives third 2, rest 567, second 28, first 7.
    std::int32_t third = r / 2000;
    std::int32_t rest = r - third * 2000;
    std::int32_t second = rest / 20;
    std::int32_t first = rest % 20;
    // Before zero the fields are mirrored, so the date still counts upward as GameTime climbs to
    // zero: -1 gives 18, 99, 199.
    if (s.GameTime < 0) {
        first = 19 - first;
        second = 99 - second;
        third = 199 - third;
    }
    // 50 steps of third are 100000 units, so in this state the count starts again from 0 at
    // GameTime 100000 and is negative below it.
    if (s.PassState == 1) third -= 50;
    return {static_cast<float>(first), static_cast<float>(second), static_cast<float>(third)};
}

std::string PeriodWords(const GameState& s) {
    // Below zero reads NINTH INTERVAL, zero TENTH PASS, and above zero TENTH INTERVAL.
    std::string w = s.PassState < 0 ? " NINTH" : " TENTH";
    w += s.PassState == 0 ? " PASS" : " INTERVAL";
    return w;
}

namespace {
// Appends v right-aligned in `width` places (wider when it does not fit).
char* PutField(char* out, std::int32_t v, int width) {
    // Digits come out lowest first and are copied back in reverse; twelve places hold the ten a
    // 32-bit value can need. The do loop runs once even for 0, so zero prints as a digit. v must
    // not be negative, since v % 10 would then fall below '0'.
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = n; i < width; ++i) *out++ = ' ';
    while (n > 0) *out++ = digits[--n];
    return out;
}
}  // namespace

void DrawDate(Game& g) {
    g.con.locate(25, 8);
    DateFields d = TimeBreakdown(g.state);
    // PutField cannot write a sign, so negative dates take the formatted print. Only third can get
    // there: first stays within 0 to 19 and second within 0 to 99.
    if (d.first < 0 || d.second < 0 || d.third < 0) {
        g.con.printUsing(d.third < 100 ? "DAY ##_.##_.##" : "DAY ##_.##_.###", {d.first, d.second, d.third});
    } else {
        // The same text as the formatted print, built without allocating: the
        // clock draws it many times a second.
        char buf[64];
        char* p = buf;
        for (char c : {'D', 'A', 'Y', ' '}) *p++ = c;
        p = PutField(p, static_cast<std::int32_t>(d.first), 2);
        *p++ = '.';
        p = PutField(p, static_cast<std::int32_t>(d.second), 2);
        *p++ = '.';
        p = PutField(p, static_cast<std::int32_t>(d.third), d.third < 100 ? 2 : 3);
        g.con.print(std::string_view(buf, static_cast<std::size_t>(p - buf)));
    }
    g.con.print(PeriodWords(g.state));
}

namespace {

void UpdateRider(GameState& s, Random& rng, int singer, int healer, int tanner) {
    // Sums here may leave the valid range; PeriodicUpdate clamps them after its death rolls, which
    // need the raw values.
    if (rng.oneIn(3)) s.Morale = static_cast<std::int16_t>(s.Morale + 1 + rng.rnd(singer));
    if (rng.oneIn(3)) s.Fatigue = static_cast<std::int16_t>(s.Fatigue + 1 + rng.rnd(tanner));
    if (rng.oneIn(5)) s.Experience = static_cast<std::int16_t>(s.Experience + 1);
    if (rng.oneIn(5)) s.Health = static_cast<std::int16_t>(s.Health + 1 + rng.rnd(healer));
    if (rng.oneIn(3))
        s.DragonHealth = static_cast<std::int16_t>(s.DragonHealth + 1 + rng.rnd(s.DragonColour == kBlueDragon ? 2 : 0));
    switch (s.Digit5) {
        case 0:
            s.Morale = static_cast<std::int16_t>(s.Morale - rng.rnd(3));
            s.Fatigue = static_cast<std::int16_t>(s.Fatigue - rng.rnd(2));
            s.Experience = static_cast<std::int16_t>(s.Experience - rng.rnd(3));
            s.Health = static_cast<std::int16_t>(s.Health + rng.rnd(3));
            s.Health = static_cast<std::int16_t>(s.Health + rng.rnd(healer));
            break;
        case 2:
            if (rng.oneIn(2)) s.Fatigue = static_cast<std::int16_t>(s.Fatigue - rng.rnd(2));
            break;
        case 3:
            s.Fatigue = static_cast<std::int16_t>(s.Fatigue - rng.rnd(3));
            if (rng.oneIn(3)) s.Morale = static_cast<std::int16_t>(s.Morale - rng.rnd(2));
            break;
        case 4: s.Fatigue = static_cast<std::int16_t>(s.Fatigue - rng.rnd(3)); break;
        case 5:
            s.Morale = static_cast<std::int16_t>(s.Morale + rng.rnd(2));
            s.Morale = static_cast<std::int16_t>(s.Morale + rng.rnd(singer));
            s.Fatigue = static_cast<std::int16_t>(s.Fatigue - rng.rnd(2));
            s.Experience = static_cast<std::int16_t>(s.Experience - rng.rnd(2));
            if (rng.oneIn(5)) s.Health = static_cast<std::int16_t>(s.Health - 1);
            break;
        case 6:
            s.Morale = static_cast<std::int16_t>(s.Morale - rng.rnd(3));
            s.Fatigue = static_cast<std::int16_t>(s.Fatigue + rng.rnd(2));
            s.Fatigue = static_cast<std::int16_t>(s.Fatigue + rng.rnd(tanner));
            if (rng.oneIn(4)) s.Experience = static_cast<std::int16_t>(s.Experience - 1);
            break;
        case 7:
            s.Fatigue = static_cast<std::int16_t>(s.Fatigue - rng.rnd(2));
            s.Experience = static_cast<std::int16_t>(s.Experience + rng.rnd(2));
            break;
        case 9:
            if (rng.oneIn(10)) s.Fatigue = static_cast<std::int16_t>(s.Fatigue - 1);
            break;
        default: break;  // 1 active and 8: nothing more
    }
}

void UpdateWeyrling(GameState& s, Random& rng, int healer) {
    // For a weyrling, Fatigue and Experience are the tens and ones of one training level: 4 and 7
    // make 47, and a gain of 5 is split back into 5 and 2.
    int level = s.Fatigue * 10 + s.Experience;
    if (rng.oneIn(5)) s.Health = static_cast<std::int16_t>(s.Health + 1 + rng.rnd(healer));
    if (rng.oneIn(3)) s.DragonHealth = static_cast<std::int16_t>(s.DragonHealth + 1);
    // Training needs both rider and dragon in a nonzero state. If both are zero, the two losses
    // below add up, to at most 12 + 19 = 31.
    if (s.Digit5 != 0 && s.DragonStatus != 0) {
        level += rng.rnd(3) + 1;
        level += rng.rnd(3 * s.WeyrlingmasterCount);
    }
    if (s.Digit5 == 0) {
        s.Morale = static_cast<std::int16_t>(s.Morale - rng.rnd(3));
        s.Health = static_cast<std::int16_t>(s.Health + rng.rnd(3));
        s.Health = static_cast<std::int16_t>(s.Health + rng.rnd(healer));
        level -= rng.rnd(13);
    }
    if (s.DragonStatus == 0) {
        s.Morale = static_cast<std::int16_t>(s.Morale - rng.rnd(3));
        level -= rng.rnd(20);
    }
    s.Morale = static_cast<std::int16_t>(s.Morale + rng.rnd(s.WeyrlingmasterCount));
    // C++ division truncates toward zero, as the training level needs.
    s.Fatigue = static_cast<std::int16_t>(level / 10);
    s.Experience = static_cast<std::int16_t>(level % 10);
}

void UpdateWeyrwoman(GameState& s, Random& rng, int healer) {
    s.Health = static_cast<std::int16_t>(s.Health + rng.rnd(3));
    s.Health = static_cast<std::int16_t>(s.Health + rng.rnd(healer));
    s.DragonHealth = static_cast<std::int16_t>(s.DragonHealth + rng.rnd(3));
    if (rng.oneIn(3)) {
        // With three weyrseconds the roll is 0, 1 or 2 against 1.0, so one in three leans upward;
        // with six, 3, 4 and 5 beat 2.0, which is half. The step itself is 0 or 1.
        if (rng.rnd(s.WeyrsecondCount) > s.WeyrsecondCount / 3.0)
            s.Digit5 = static_cast<std::int16_t>(s.Digit5 + rng.rnd(2));
        else
            s.Digit5 = static_cast<std::int16_t>(s.Digit5 - rng.rnd(2));
    }
    // A step of one from the range 1 to 5 can only reach 0 or 6, so these two lines are enough to
    // restore it.
    if (s.Digit5 == 0) s.Digit5 = 1;
    if (s.Digit5 == 6) s.Digit5 = 5;
}

}  // namespace

// The update and the tick work in the register, not on values of their own:
// the clock runs under every prompt, so what it leaves in CurrentCharacter
// and the working digits is what the command or event scene after the prompt
// finds there (a rider's or a dragon's death works on the one updated).
void PeriodicUpdate(Game& g) {
    GameState& s = g.state;
    Random& rng = g.rng;
    // The next due time moves on before the vacancy check, so drawing an empty slot still uses up
    // this turn. Two units are about 33 ticks of 0.06. The guard keeps the addition from
    // overflowing.
    if (s.CharacterUpdateTime <= std::numeric_limits<std::int32_t>::max() - 2) s.CharacterUpdateTime += 2;
    auto effect = WeyrcraftEffect(s);
    int singer = effect[0], healer = effect[1], tanner = effect[2];
    s.CurrentCharacter = static_cast<std::int16_t>(rng.rnd(123));
    UnpackAttributes(s);
    UnpackDragon(s);
    int n = s.CurrentCharacter;
    if (s.CharacterTable[static_cast<std::size_t>(n)].name.empty()) return;
    if (n <= kLastRider)
        UpdateRider(s, rng, singer, healer, tanner);
    else if (n <= kLastWeyrling)
        UpdateWeyrling(s, rng, healer);
    else
        UpdateWeyrwoman(s, rng, healer);

    if (s.DragonStatus == 0) {
        s.Morale = static_cast<std::int16_t>(s.Morale - rng.rnd(3));
        s.Experience = static_cast<std::int16_t>(s.Experience - rng.rnd(3));
        s.DragonHealth = static_cast<std::int16_t>(s.DragonHealth + rng.rnd(s.DragonColour == kBlueDragon ? 5 : 3));
    }
    // The player is exempt from both rolls. A Health of 1 dies one time in 4 and 0 one time in 2;
    // with Digit5 at 0 the odds ease to one in 6 and one in 4.
    if (n != kPlayer) {
        // Judged on the values before the clamp: a health of -1 always dies.
        if (s.Health < 2 && rng.rnd(2 * s.Health + 2 + (s.Digit5 == 0 ? 2 : 0)) == 0) s.EventCode = kEventRiderDies;
        // Comes second, so when both rolls hit, the dragon's death is the event that remains.
        if (s.DragonHealth < 2 && rng.rnd(2 * s.DragonHealth + 2 + (s.DragonStatus == 0 ? 2 : 0)) == 0)
            s.EventCode = kEventDragonDies;
    }
    // Must follow the death rolls and precede both stores, so that no raw sum is written back.
    ClampAttributes(s);
    StoreCurrent(s);
    StoreCurrentDragon(s);
}

void ClockTick(Game& g, bool& keySeen, DateMemo& memo) {
    GameState& s = g.state;
    Random& rng = g.rng;
    if ((s.PassState == 0 && s.GameTime >= kPassTurnsAt) || (s.PassState == -1 && s.GameTime >= 0))
        s.EventCode = kEventPassTurns;
    if (s.EventCode != kEventPassTurns) {
        DateFields d = TimeBreakdown(s);
        auto first = static_cast<std::int32_t>(d.first), second = static_cast<std::int32_t>(d.second),
             third = static_cast<std::int32_t>(d.third);
        // A new memo holds -1 in first, which no date has, so it forces a draw. The generation is
        // read again after DrawDate, because the drawing itself touches the screen.
        if (first != memo.first || second != memo.second || third != memo.third || s.PassState != memo.pass ||
            g.con.screen().generation() != memo.generation) {
            DrawDate(g);
            memo = {first, second, third, s.PassState, g.con.screen().generation()};
        }
    }
    // Time stops at the end of its span, where every count of it still fits.
    if (s.GameTime < kLatestGameTime) s.GameTime = std::min(s.GameTime + kTickUnits, kLatestGameTime);
    // The key is only noted and stays in the buffer for the prompt; the rest of the tick still
    // runs. With the Esc trap armed, this call can throw FarewellRequest out of the tick.
    if (g.con.keyWaiting()) keySeen = true;

    // Opens 150 units ahead of the hatching. With no vacant weyrling slot, HatchTime moves 350 to
    // 2349 units past now, so this test stays quiet for at least 200 units and the hatching test
    // below does not fire.
    if (s.GameTime > static_cast<double>(s.HatchTime) - 150 && s.ClutchState == 0) {
        s.EventCode = 0;
        int vacant = 0;
        for (int i = kFirstWeyrling; i <= kLastWeyrling; ++i)
            if (s.CharacterTable[static_cast<std::size_t>(i)].name.empty()) ++vacant;
        if (vacant != 0)
            s.EventCode = kEventClutch;
        else
            s.HatchTime = static_cast<float>(rng.rnd(2000)) + s.GameTime + 350;
    }
    // Later lines win: Threadfall outranks a mating flight, which outranks a hatching. A due event
    // that loses is raised again on a later tick as long as its time is still past.
    if (s.GameTime > s.ConclaveTime) s.EventCode = kEventConclave;
    if (s.GameTime > s.LordHolderConclaveTime) s.EventCode = kEventLordHolderConclave;
    if (s.GameTime > s.HatchTime) s.EventCode = kEventHatching;
    if (s.GameTime > s.FlightTime) s.EventCode = kEventMatingFlight;
    if (s.PassState == 0 && s.GameTime > s.ThreadTime) s.EventCode = kEventThreadfall;

    // One tick in 50000 is, at 0.06 units each, about once in 3000 units, or one and a half steps
    // of the date's third field.
    if (rng.oneIn(50000)) s.EventCode = kEventCalledConclave;
    {
        // Each tick looks at one of the ten wings, so an overdue delegation may take some ticks to
        // be noticed.
        int w = rng.rnd(10);
        if (s.WingDelegate[static_cast<std::size_t>(w)] != 0 &&
            s.GameTime > static_cast<double>(s.WingDelegateDue[static_cast<std::size_t>(w)]))
            s.EventCode = kEventDelegationDue;
    }
    if (rng.oneIn(50000)) s.EventCode = kEventNotableDeath;
    if (rng.oneIn(40000)) s.EventCode = kEventCraftRecall;
    if (rng.oneIn(s.PassState == 1 ? 8000 : 14000)) {
        s.CurrentCharacter = static_cast<std::int16_t>(123 + rng.rnd(43));
        if (s.CurrentCharacter < kFirstWeyrcraft || s.CurrentCharacter > kLastWeyrcraft) {
            UnpackAttributes(s);
            // The new regard ignores the old one. The roll spans -1 to 5, and clamping turns -1, 0
            // and 1 into 1, so 1 comes up three times in seven. In PassState 1 it spans -2 to 4: 1
            // comes up four times in seven and 5 not at all.
            int regard = rng.rnd(kRegardShiftSpread) - 1 - (s.PassState == 1 ? 1 : 0);
            s.Digit5 = ClampDigit(regard, 1, 5);
            StoreCurrent(s);
        }
    }
    if (rng.oneIn(20000)) {
        // An injury and the plague each have a draw of their own.
        if (rng.rnd(8) != 0) {
            s.CurrentCharacter = static_cast<std::int16_t>(rng.rnd(123));
            if (!s.CharacterTable[static_cast<std::size_t>(s.CurrentCharacter)].name.empty()) {
                UnpackAttributes(s);
                // Takes 0 to 9 with no death roll here; a low Health counts once PeriodicUpdate
                // draws this character.
                s.Health = static_cast<std::int16_t>(s.Health - rng.rnd(10));
                ClampAttributes(s);
                StoreCurrent(s);
            }
        }
        if (rng.rnd(8) == 0) s.EventCode = kEventPlague;
    }
    if (rng.oneIn(20000)) s.EventCode = kEventVisit;
    if (rng.oneIn(50000)) s.EventCode = kEventMeetingRequest;
    if (rng.oneIn(50000)) s.EventCode = kEventFlightElsewhere;
    int speaker = -1;
    if (rng.oneIn(22500)) {
        s.CurrentCharacter = static_cast<std::int16_t>(135 + rng.rnd(31));
        UnpackAttributes(s);
        s.EventCode = kEventOpinionOther;
        // A speaker whose Digit5 is at either end, 1 or 5, gives the other kind of opinion half
        // the time.
        if (rng.rnd(2) == 0 && (s.Digit5 == 1 || s.Digit5 == 5)) s.EventCode = kEventOpinionOwn;
        speaker = s.CurrentCharacter;
    }
    // Runs after the other rolls because it replaces CurrentCharacter, and a death it raises
    // overrides their event. The speaker was saved above for this reason.
    if (s.GameTime > static_cast<double>(s.CharacterUpdateTime)) PeriodicUpdate(g);
    // The opinion's handler works on its speaker, whatever the update did.
    if (speaker >= 0 && (s.EventCode == kEventOpinionOther || s.EventCode == kEventOpinionOwn)) {
        s.CurrentCharacter = static_cast<std::int16_t>(speaker);
        UnpackAttributes(s);
    }
}

void ClockWait(Game& g) {
    GameState& s = g.state;
    // A code left from an earlier event would end the loop before its first tick.
    s.EventCode = 0;
    int row = g.con.screen().cursorRow();
    int col = g.con.screen().cursorCol();
    bool keySeen = false;
    DateMemo memo;
    // Must come before the first tick: it starts the schedule and takes the caret's place from the
    // cursor, which DrawDate then moves.
    g.con.startTicks();
    while (!keySeen && s.EventCode == 0) {
        g.con.awaitTick();
        ClockTick(g, keySeen, memo);
    }
    g.con.locate(row, col);
}

}  // namespace korvanth
