// SPDX-License-Identifier: GPL-3.0-or-later
// A source of the battle that reaches for the terminal: the layer check must
// refuse it. Never built.
#include "battle/battle_state.h"
#include "core/game.h"
#include "platform/terminal_host.h"
