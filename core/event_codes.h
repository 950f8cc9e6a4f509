// SPDX-License-Identifier: GPL-3.0-or-later
// The events the clock raises in EventCode, and how many codes there are. The
// main loop dispatches them; the Routines table holds a scene for each code.
#pragma once

#include <array>
#include <cstdint>

namespace korvanth {

enum EventCodes : std::int16_t {
    kEventClutch = 1,
    kEventHatching = 2,
    kEventConclave = 3,
    kEventLordHolderConclave = 4,
    kEventMatingFlight = 5,
    kEventCalledConclave = 6,
    kEventDelegationDue = 7,
    kEventNotableDeath = 8,
    kEventCraftRecall = 9,
    kEventPlague = 10,
    kEventVisit = 11,
    kEventMeetingRequest = 12,
    kEventFlightElsewhere = 13,
    kEventOpinionOther = 14,
    kEventOpinionOwn = 15,
    kEventPassTurns = 16,
    kEventRiderDies = 17,
    kEventDragonDies = 18,
    kEventThreadfall = 19,
};

// One more than the highest code: 0 (no event) has a place in tables indexed
// by code, so a code is its own index.
constexpr int kEventCodeCount = 20;

// What each event is called where the program reports on the events (the
// soak's counts), by code; 0 is no event.
constexpr std::array<const char*, kEventCodeCount> kEventNames = [] {
    std::array<const char*, kEventCodeCount> n{};
    n[0] = "";
    n[kEventClutch] = "clutch";
    n[kEventHatching] = "hatching";
    n[kEventConclave] = "conclave";
    n[kEventLordHolderConclave] = "holders' conclave";
    n[kEventMatingFlight] = "mating flight";
    n[kEventCalledConclave] = "called conclave";
    n[kEventDelegationDue] = "delegation";
    n[kEventNotableDeath] = "notable death";
    n[kEventCraftRecall] = "recall";
    n[kEventPlague] = "plague";
    n[kEventVisit] = "visit";
    n[kEventMeetingRequest] = "meeting";
    n[kEventFlightElsewhere] = "flight elsewhere";
    n[kEventOpinionOther] = "opinion";
    n[kEventOpinionOwn] = "own opinion";
    n[kEventPassTurns] = "Pass turns";
    n[kEventRiderDies] = "rider death";
    n[kEventDragonDies] = "dragon death";
    n[kEventThreadfall] = "Threadfall";
    return n;
}();

}  // namespace korvanth
