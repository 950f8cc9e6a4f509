// SPDX-License-Identifier: GPL-3.0-or-later
// Wing ratings: what the status board, the delegations and the battle board
// all read off a wing.
#pragma once

#include "core/game.h"

namespace korvanth {

struct WingAverageResult {
    std::int16_t morale = 0, fatigue = 0, experience = 0, health = 0, dragonHealth = 0;
};

// The averages of wing members first..first+9 who are present (duty code not 0
// and dragon status not 0), each sum divided by 10 whatever the head count.
// With `leadership` a bronze Wingleader's morale counts three times and a
// brown or bronze Wingsecond's twice. Leaves CurrentCharacter at first + 10
// and the working digits of first + 9.
WingAverageResult WingAverages(Game& g, int first, bool leadership);

}  // namespace korvanth
