// SPDX-License-Identifier: GPL-3.0-or-later
// What the console may include. Never built.
#pragma once

#include "core/console/screen.h"
