// SPDX-License-Identifier: GPL-3.0-or-later
// Command 7: the Weyrleader gives the whole weyr a day of one kind, a Weyr
// Gather, a Rest Day or the Spring Games, and the day passes at once.
#pragma once

#include "core/game.h"

namespace korvanth {

enum class WeyrDay { Gather = 1, RestDay = 2, SpringGames = 3 };

// What the day does to every slot 0..99, filled or not: small random changes
// of the rider's digits 1..4 and, at the Spring Games, of the dragon's health,
// clamped to 0..9. Digit 5 and the dragon's colour and status stay. The
// register is left alone.
void WeyrDayEffects(Game& g, WeyrDay day);

// Command 7. "ORDERS: " takes 1..4 and asks again for anything else; 4 and an
// event raised while it waits leave with nothing changed. A day announced and
// held moves GameTime and CharacterUpdateTime on by 20 (the updates of that
// day are skipped, not made up) and ends with the continue prompt.
void WeyrCommand(Game& g);

}  // namespace korvanth
