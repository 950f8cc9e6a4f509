// SPDX-License-Identifier: GPL-3.0-or-later
#include "events/negotiations.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/console/format.h"
#include "core/event_timers.h"
#include "core/picker.h"
#include "core/screens.h"
#include "core/wing_averages.h"

namespace korvanth {

namespace {

constexpr int kVile = 2;
constexpr int kSteadfast = 3;
constexpr int kUndependable = 4;
constexpr int kGenerous = 5;
void SetCurrent(GameState& s, int i) { s.CurrentCharacter = static_cast<std::int16_t>(i); }

std::int16_t ClampRegard(int v) { return ClampDigit(v, 1, 5); }

// Who the partner of a negotiation is, on the line under the announcement.
std::string PartnerLine(const GameState& s, int t) {
    if (t <= kLastWeyrleader) return NameOf(s, t) + " of " + PlaceOf(s, t) + " Weyr";
    if (t <= kLastCraftmaster) return "Master " + PlaceOf(s, t);
    return PlaceOf(s, t) + " Hold";
}

// The assignment's rule: the weyrcraftsman's morale moves by the wing's
// morale. Prints nothing.
void AssistRule(Game& g, int leader, int t) {
    GameState& s = g.state;
    const int m = WingAverages(g, leader, Leadership::Weighted).morale;
    Attributes a = AttributesOf(s, t);
    a.Morale = DigitPlus(a.Morale, g.rng.rnd(m));
    if (m < 10) a.Morale = DigitPlus(a.Morale, -g.rng.rnd(9 - m));
    Clamp(a);
    Store(s, t, a);
}

void AssistWeyrcraft(Game& g, int leader, int t) {
    AssistRule(g, leader, t);
    g.con.print(NameOf(g.state, leader));
    g.con.printLine(" completes assignment with");
    g.con.printLine(NameOf(g.state, t));
}

// The negotiation's report on the screen: who came home from whom (when
// announced), then the status report and its outcome at rows 18 and 19.
void ShowNegotiation(Game& g, Homecoming how, int leader, int t, const Negotiation& n) {
    GameState& s = g.state;
    Console& con = g.con;
    if (how == Homecoming::Announced) {
        con.print(NameOf(s, leader));
        con.printLine(" completes negotiations with");
        con.printLine(PartnerLine(s, t));
    }
    con.locate(18, 1);
    con.printLine("STATUS REPORT:");
    con.print("The negotiation was ");
    con.printLine(NegotiationWord(n.outcome));
}

// Returns the partner's character digit, which sways the wing afterwards.
int Negotiate(Game& g, Homecoming how, int leader, int t) {
    const Negotiation n = NegotiationOf(g, leader, t);
    ShowNegotiation(g, how, leader, t, n);
    return n.character;
}

}  // namespace

const char* NegotiationWord(int outcome) {
    static const char* const kWords[5] = {"disasterous", "difficult", "productive", "successful", "highly successful"};
    return outcome >= 0 && outcome <= 4 ? kWords[outcome] : "";
}

int NegotiationMatch(int viewOfDragons, int dragonStrength) {
    return static_cast<int>(RoundHalfEven((4 - std::abs(viewOfDragons - dragonStrength)) * 2.25));
}

int NegotiationBaseOutcome(int match, int moraleAverage) { return (match + moraleAverage) / 2 / 2 - 1; }

int NegotiationOutcome(Random& rng, int base, int character) {
    int outcome = base;
    if (character == kVile && rng.oneIn(3)) outcome -= rng.rnd(3);
    if (character == kSteadfast && rng.oneIn(3)) outcome = 2;
    if (character == kUndependable && rng.oneIn(3)) outcome = rng.rnd(5);
    return ClampDigit(outcome, 0, 4);
}

std::int16_t ShiftedRegard(Random& rng, int regard, int outcome) {
    if (rng.rnd(outcome) > 0) regard += 1 + rng.rnd(outcome == 4 ? 1 : 2);
    const int against = 4 - outcome;
    if (rng.rnd(against) > 0) regard -= 1 + rng.rnd(against == 4 ? 1 : 2);
    return ClampRegard(regard);
}

// The rules' own form, on the working Digit5 of the current character.
void ShiftRegard(Game& g, int outcome) { g.state.Digit5 = ShiftedRegard(g.rng, g.state.Digit5, outcome); }

Negotiation NegotiationOf(Game& g, int leader, int t) {
    GameState& s = g.state;
    Negotiation n;
    const int m = WingAverages(g, leader, Leadership::Weighted).morale;
    int colours = 0;
    for (int i = leader; i <= leader + 9; ++i) {
        const Attributes a = AttributesOf(s, i);
        const DragonAttributes d = DragonOf(s, i);
        if (d.Status == 1 && a.Digit5 != 0) colours += d.Colour;
    }
    const int strength = colours / 10;

    Attributes partner = AttributesOf(s, t);
    n.character = partner.Health;
    n.outcome =
        NegotiationOutcome(g.rng, NegotiationBaseOutcome(NegotiationMatch(partner.Fatigue, strength), m), n.character);
    n.regardBefore = partner.Digit5;
    partner.Digit5 = ShiftedRegard(g.rng, partner.Digit5, n.outcome);
    n.regardAfter = partner.Digit5;
    Store(s, t, partner);
    return n;
}

int CommonOpinion(Game& g) {
    GameState& s = g.state;
    int sum = 0;
    for (int i = kFirstHolder; i <= kLastHolder; ++i)
        if (!IsPlainHolder(i)) sum += AttributesOf(s, i).Digit5;
    // Twenty-two Lord Holders, divided by 23: the holders' common opinion
    // never quite reaches the best regard.
    int opinion = sum / 23;
    if (s.PassState == -1) opinion -= 1;
    if (s.PassState == 1) opinion -= 2;
    return opinion < 0 ? 0 : opinion;
}

// The drift works in the register: the rules leave CurrentCharacter at 166
// with the digits of 165, and a notable's opinion hands its speaker over as
// the current character.
void LordHolderConclave(Game& g, ConclaveCall call) {
    GameState& s = g.state;
    if (call.kind == ConclaveCall::Kind::Scheduled) WeyrHeader(g);
    if (call.kind != ConclaveCall::Kind::Opinion) {
        g.con.printLine();
        g.con.printLine();
        g.con.printLine("Lord Holder Conclave");
    }
    int opinion = CommonOpinion(g);
    int first = kFirstHolder;
    if (call.kind == ConclaveCall::Kind::Opinion) {
        opinion = CodeDigit(s.CharacterTable[static_cast<std::size_t>(call.speaker)].AttributeCode, 5);
        first = kFirstWeyrleader;
    }
    int i = first;
    for (; i <= kLastHolder; ++i) {
        if (i >= kFirstWeyrcraft && i <= kLastWeyrcraft) continue;
        SetCurrent(s, i);
        UnpackAttributes(s);
        const int steadfast = s.Health == kSteadfast ? 2 : 0;
        if (s.Digit5 < opinion && g.rng.rnd(2) + steadfast == 0) ++s.Digit5;
        if (s.Digit5 > opinion && g.rng.rnd(2) + steadfast == 0) --s.Digit5;
        s.Digit5 = ClampRegard(s.Digit5);
        StoreCurrent(s);
    }
    SetCurrent(s, i);
    NextLordHolderConclaveTime(g);
}

int DueDelegation(const GameState& s) {
    for (int k = 0; k < kWings; ++k) {
        auto w = static_cast<std::size_t>(k);
        if (s.WingDelegate[w] != 0 && static_cast<double>(s.WingDelegateDue[w]) < s.GameTime) return k;
    }
    return -1;
}

void CompleteDelegationOf(Game& g, Homecoming how, int wing) {
    GameState& s = g.state;
    auto w = static_cast<std::size_t>(wing);
    const int t = s.WingDelegate[w];
    const int leader = 10 * wing;
    g.con.printLine();
    g.con.printLine();

    int character = 0;
    if (t >= kFirstWeyrcraft && t <= kLastWeyrcraft)
        AssistWeyrcraft(g, leader, t);
    else
        character = Negotiate(g, how, leader, t);

    int i = leader;
    for (; i <= leader + 9; ++i) {
        Attributes a = AttributesOf(s, i);
        const bool bronze = DragonOf(s, i).Colour == kBronzeDragon;
        a.Morale = DigitPlus(a.Morale, -g.rng.rnd(3));
        a.Fatigue = DigitPlus(a.Fatigue, -g.rng.rnd(bronze ? 2 : 3));
        a.Experience = DigitPlus(a.Experience, -g.rng.rnd(2));
        if (t >= kFirstCraftmaster) {
            if (character == kVile) a.Morale = DigitPlus(a.Morale, -g.rng.rnd(5));
            if (character == kGenerous) a.Morale = DigitPlus(a.Morale, g.rng.rnd(4));
            if (character == kVile) a.Fatigue = DigitPlus(a.Fatigue, -g.rng.rnd(bronze ? 2 : 3));
        }
        Clamp(a);
        Store(s, i, a);
    }
    // The loop of the rules runs the current character over the wing.
    SetCurrent(s, i);
    s.WingDelegate[w] = 0;
}

void CompleteDelegation(Game& g, Homecoming how) {
    if (how == Homecoming::Announced) WeyrHeader(g);
    int wing = DueDelegation(g.state);
    if (wing >= 0) CompleteDelegationOf(g, how, wing);
}

int DrawVisitor(Game& g) {
    // Among those who can come, each as likely as when drawing from the whole
    // range until one fits; but a roster with no one to send cannot hang it.
    std::vector<int> candidates;
    for (int v = kFirstWeyrleader; v <= kLastHolder; ++v)
        if (!NameOf(g.state, v).empty() && (v < kSouthernWeyrleader || v > kLastWeyrcraft)) candidates.push_back(v);
    if (candidates.empty()) return -1;
    return candidates[static_cast<std::size_t>(g.rng.rnd(static_cast<double>(candidates.size())))];
}

void Hosting(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    WeyrHeader(g);
    con.printLine();
    con.printLine();
    const int visitor = DrawVisitor(g);
    if (visitor < 0) return;

    SetCurrent(s, visitor);
    PrintCharacterTitle(g);
    con.print(std::string("visits ") + kWeyrName);
    int host = 0;
    if (g.rng.oneIn(5)) {
        con.printLine(",");
        con.printLine("requesting a meeting with");
        con.printLine("Weyrleader " + NameOf(s, kPlayer));
    } else {
        while (true) {
            con.locate(9, 1);
            con.printLine("Who's Wing do you assign to host?");
            con.locate(23, 1);
            const char* prompt = " ENTER WINGLEADER NUMBER: ";
            // The visitor stands waiting: the clock does not run while the
            // player chooses his host.
            con.print(prompt);
            // Beyond 16 bits is no Wingleader at all: asked again.
            host = ToInt16(NumberValue(con.readLine(prompt))).value_or(-1);
            ClearRows(g, 22, 24);
            if (host >= 0 && host <= kLastRider && host % 10 == 0) break;
            con.locate(9, 1);
            con.printLine("DELEGATE WING BY WINGLEADER      \a\a");
            con.locate(23, 1);
            con.print("PRESS ANY KEY TO CONTINUE: ");
            con.readKey();
        }
        con.locate(9, 1);
        con.spaces(33);
        con.locate(9, 1);
        con.printLine(NameOf(s, host) + " hosts " + NameOf(s, visitor));
        ClearRows(g, 22, 24);
    }

    const int wing = host / 10;
    auto w = static_cast<std::size_t>(wing);
    s.WingDelegate[w] = visitor;
    s.WingDelegateDue[w] = SaturatingInt32(s.GameTime - 1);
    // The host wing itself is settled, even when another wing is due as well.
    CompleteDelegationOf(g, Homecoming::Hosted, wing);
}

// The clock hands the speaker over as the current character with his digits
// unpacked, and the title line names him from there: kept in the register.
void Opinion(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    const int speaker = s.CurrentCharacter;
    WeyrHeader(g);
    con.printLine();
    con.printLine();
    if (s.EventCode == kEventOpinionOwn) {
        UnpackAttributes(s);
        const bool denounces = s.Digit5 == 1;
        PrintCharacterTitle(g);
        con.print(denounces ? "denounces" : "lauds");
        con.printLine(std::string(" ") + kWeyrName);
        LordHolderConclave(g, ConclaveCall::OpinionOf(speaker));
        return;
    }
    PrintCharacterTitle(g);
    con.print(g.rng.rnd(2) == 0 ? "lauds " : "denounces ");
    SetCurrent(s, g.rng.rnd(7));
    con.printLine(PlaceOf(s, kFirstWeyrleader + s.CurrentCharacter) + " Weyr");
}

}  // namespace korvanth
