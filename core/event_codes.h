// SPDX-License-Identifier: GPL-3.0-or-later
// The events the clock raises in EventCode, and how many codes there are. The
// main loop dispatches them; the Routines table holds a scene for each code.
#pragma once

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

}  // namespace korvanth
