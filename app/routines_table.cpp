#include "app/routines_table.h"

#include "battle/threadfall.h"
#include "core/event_codes.h"
#include "events/conclave.h"
#include "events/crafthall.h"
#include "events/hatching.h"
#include "events/weyr_command.h"
#include "personnel/assign.h"
#include "personnel/delegate.h"
#include "personnel/profile.h"
#include "personnel/transfer.h"
#include "personnel/wings.h"

namespace korvanth {

Routines GameRoutines() {
    Routines r;
    // The commands and the events' own scenes join here as they are written;
    // until then the menu redraws and the main loop stands in for an event.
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
    r.events[kEventThreadfall] = ThreadfallBattle;
    return r;
}

}  // namespace korvanth
