// SPDX-License-Identifier: GPL-3.0-or-later
// How the standing of the weyr with the other weyrs, the Craftmasters and the
// holders moves: the Lord Holders' conclave, a delegated wing coming home, a
// visitor hosted by a wing, and a notable's public opinion.
#pragma once

#include <cstdint>

#include "core/game.h"

namespace korvanth {

// The outcome words of a negotiation, by outcome 0..4.
const char* NegotiationWord(int outcome);

// How well a partner's view of dragons (1..4) matches the wing's dragon
// strength (0..5): (4 - |view - strength|) * 2.25, rounded ties to even.
int NegotiationMatch(int viewOfDragons, int dragonStrength);

// The outcome before the partner's character has its say, from the match and
// the wing's morale average: halved twice toward zero, less 1. May lie
// outside 0..4.
int NegotiationBaseOutcome(int match, int moraleAverage);

// The outcome 0..4 once the partner's character has had its say, each with
// chance 1 in 3: a vile one (2) takes 0..2 off, a steadfast one (3) makes it
// productive, an undependable one (4) makes it anything.
int NegotiationOutcome(Random& rng, int base, int character);

// The partner's regard after a meeting with outcome `outcome` (0..4 for a
// negotiation, a weyrwoman's regard 1..5 for her visit), in the working
// Digit5: up by 1 or 2 with chance by the outcome, then down by 1 or 2 with
// chance by its complement, clamped to 1..5. Two or three draws.
void ShiftRegard(Game& g, int outcome);

// The regard `regard` after a meeting with outcome `outcome`, as ShiftRegard
// moves it.
std::int16_t ShiftedRegard(Random& rng, int regard, int outcome);

// What a wing's negotiation with partner `t` came to.
struct Negotiation {
    int outcome = 0;    // 0..4, as NegotiationWord names it
    int character = 0;  // the partner's character digit, which sways the wing
    int regardBefore = 0, regardAfter = 0;
};

// The rule of a negotiation of the wing led by `leader` with partner `t`: the
// wing's morale (WingAverages, which leaves its mark in the register) and its
// dragons' strength against the partner's view of dragons and his character,
// then the partner's regard moved by the outcome and stored. Prints nothing.
Negotiation NegotiationOf(Game& g, int leader, int t);

// The common opinion of the Lord Holders: the regards of the 22 Lord Holders
// (not the four plain holders 143..146) summed and divided by 23, less 1
// before the Pass and 2 after it, never below 0. Leaves the register alone.
int CommonOpinion(Game& g);

// What brings the Lord Holders together.
struct ConclaveCall {
    enum class Kind {
        Scheduled,   // the clock's conclave, under the weyr header
        Succession,  // a Lord Holder died and another holds his hold: no header
        Opinion,     // a holder spoke his mind: nothing is printed
    };
    Kind kind = Kind::Scheduled;
    int speaker = 0;  // for an opinion: who spoke (123..165)

    static ConclaveCall Scheduled() { return {Kind::Scheduled, 0}; }
    static ConclaveCall Succession() { return {Kind::Succession, 0}; }
    static ConclaveCall OpinionOf(int speaker) { return {Kind::Opinion, speaker}; }
};

// Every regard of the range drifts one step toward an opinion, each with
// chance 1 in 2, and never for a steadfast character; then the next Lord
// Holder conclave is set 500..2500 units ahead. The scheduled conclave and a
// succession announce "Lord Holder Conclave" and move the holders 140..165
// toward the common opinion; an opinion moves everyone of 123..165 but the
// weyrcraft toward the speaker's regard. Leaves CurrentCharacter at 166 with
// the digits of 165.
void LordHolderConclave(Game& g, ConclaveCall call);

// The wing whose delegation is due: the first of 0..9 that is delegated and
// whose due time has passed; -1 when there is none.
int DueDelegation(const GameState& s);

// How a wing's delegation comes to its end.
enum class Homecoming {
    Announced,  // its time came: the weyr header, and who came home from whom
    Hosted,     // it hosted a visitor here: neither
};

// Wing `wing` comes home from its delegation, which must be recorded. An
// assignment to a weyrcraftsman lifts or lowers his morale by the
// wing's morale; a negotiation prints "STATUS REPORT:" and its outcome at rows
// 18 and 19 and moves the partner's regard. Either way the members grow
// tired, and a vile or generous partner sways their morale. The delegation is
// cleared; its due time stays. Leaves CurrentCharacter at the wing's last
// member + 1.
void CompleteDelegationOf(Game& g, Homecoming how, int wing);

// EventCode 7 and the like: completes the first due delegation. Nothing
// happens (beyond the header of an announced one) when none is due.
void CompleteDelegation(Game& g, Homecoming how);

// Who visits for EventCode 12: one of 123..128 and 135..165 whose slot is
// filled (never the weyrcraft, never Southern Weyr's leader), each alike; -1
// when there is no one.
int DrawVisitor(Game& g);

// EventCode 12: another weyr's leader, a Craftmaster or a holder visits; one
// time in five he asks for the Weyrleader, and wing 0 hosts him, otherwise
// the player names the host wing by its Wingleader. The clock stands still
// while he is asked and while a refusal waits (the visitor stands waiting),
// so the visit is always hosted. The meeting is settled at once as a
// negotiation. Nothing happens when no one could visit.
void Hosting(Game& g);

// EventCodes 14 and 15 (read from EventCode), spoken by CurrentCharacter
// (135..165): 14 lauds or denounces one of the other weyrs and changes
// nothing (CurrentCharacter is left at 0..6); 15 lauds or denounces the
// player's weyr by the speaker's regard of 1 or 5, and everyone's regard
// drifts toward his.
void Opinion(Game& g);

}  // namespace korvanth
