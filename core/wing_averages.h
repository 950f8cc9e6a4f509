// SPDX-License-Identifier: GPL-3.0-or-later
// Wing ratings: what the status board, the delegations and the battle board
// all read off a wing.
#pragma once

#include "core/game.h"

namespace korvanth {

struct WingAverageResult {
    std::int16_t morale = 0, fatigue = 0, experience = 0, health = 0, dragonHealth = 0;
};

// Whether the leaders' morale weighs more than the others' in a wing's average.
enum class Leadership {
    Plain,     // every member's morale counts once
    Weighted,  // a bronze Wingleader's counts three times, a brown or bronze Wingsecond's twice
};

// The averages of wing members first..first+9 who are present (duty code not 0
// and dragon status not 0), each sum divided by 10 whatever the head count.
// Leaves CurrentCharacter at first + 10 and the working digits of first + 9.
WingAverageResult WingAverages(Game& g, int first, Leadership leadership);

}  // namespace korvanth
