// SPDX-License-Identifier: GPL-3.0-or-later
// A header of the events that reaches for a personnel command, by name and by
// climbing out of its folder: the layer check must refuse both. Never built.
#pragma once

#include "../personnel/profile.h"
#include "core/console/console.h"
#include "personnel/profile.h"
