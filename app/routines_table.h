// SPDX-License-Identifier: GPL-3.0-or-later
// The table that links the menu's commands and the clock's events to the
// routines of the game folders.
#pragma once

#include "core/routines.h"

namespace korvanth {
Routines GameRoutines();
}
