// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/routines_table.h"

#include "battle/threadfall.h"
#include "core/event_codes.h"
#include "events/conclave.h"
#include "events/crafthall.h"
#include "events/hatching.h"
#include "events/mating_flight.h"
#include "events/negotiations.h"
#include "events/weyr_command.h"
#include "events/weyr_life.h"
#include "personnel/assign.h"
#include "personnel/delegate.h"
#include "personnel/profile.h"
#include "personnel/transfer.h"
#include "personnel/wings.h"

namespace korvanth {

// Builds the table through which the menu's commands and the clock's events reach their scenes,
// and returns it by value. Commands are stored under the numbers 1 to 8 and events under their
// kEvent codes, so a routine put in the wrong slot would compile and run the wrong scene. A slot
// not assigned here stays as a default-constructed Routines leaves it.
Routines GameRoutines() {
    Routines r;
    // Every command and every event's scene; the clutch and the turn of the
    // Pass are the main loop's own.
    r.commands[1] = CharacterProfile;
    r.commands[2] = DragonwingStatus;
    r.commands[3] = TransferDragonrider;
    r.commands[4] = AssignDragonrider;
    r.commands[5] = DelegateWings;
    r.commands[6] = RequestCrafthall;
    r.commands[7] = WeyrCommand;
    r.commands[8] = CallConclave;
    r.events[kEventHatching] = Hatching;
    r.events[kEventConclave] = ScheduledConclave;
    r.events[kEventCalledConclave] = CalledConclave;
    // The lambda fixes the second argument, so that the slot holds something callable with the
    // game alone; the delegation entry below does the same.
    r.events[kEventLordHolderConclave] = [](Game& g) { LordHolderConclave(g, ConclaveCall::Scheduled()); };
    r.events[kEventMatingFlight] = MatingFlight;
    r.events[kEventDelegationDue] = [](Game& g) { CompleteDelegation(g, Homecoming::Announced); };
    r.events[kEventNotableDeath] = NotableDeath;
    r.events[kEventCraftRecall] = CraftRecall;
    r.events[kEventPlague] = Plague;
    r.events[kEventVisit] = WeyrwomanVisit;
    r.events[kEventMeetingRequest] = Hosting;
    r.events[kEventFlightElsewhere] = FlightElsewhere;
    r.events[kEventOpinionOther] = Opinion;
    r.events[kEventOpinionOwn] = Opinion;
    r.events[kEventRiderDies] = RiderDies;
    r.events[kEventDragonDies] = DragonDies;
    r.events[kEventThreadfall] = ThreadfallBattle;
    return r;
}

}  // namespace korvanth
