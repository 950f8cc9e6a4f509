#include "app/routines_table.h"

namespace korvanth {

Routines GameRoutines() {
    Routines r;
    // Commands 1..8 and the events' own scenes join here as they are written;
    // until then the menu redraws and the loop stands in for the events.
    return r;
}

}  // namespace korvanth
