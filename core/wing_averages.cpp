// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/wing_averages.h"

namespace korvanth {

// Kept in the register: the rules leave CurrentCharacter at first + 10 with
// the digits of first + 9, and the callers (the battle's wing line keeps the
// current character around it, the others go on from it) are written so.
WingAverageResult WingAverages(Game& g, int first, Leadership leadership) {
    const bool weighted = leadership == Leadership::Weighted;
    GameState& s = g.state;
    int morale = 0, fatigue = 0, experience = 0, health = 0, dragonHealth = 0;
    int i = first;
    for (; i <= first + 9; ++i) {
        s.CurrentCharacter = static_cast<std::int16_t>(i);
        UnpackAttributes(s);
        UnpackDragon(s);
        if (s.Digit5 == 0 || s.DragonStatus == 0) continue;
        morale += s.Morale;
        if (weighted && i % 10 == 0 && s.DragonColour == kBronzeDragon) morale += 2 * s.Morale;
        if (weighted && i % 10 == 1 && (s.DragonColour == 3 || s.DragonColour == kBronzeDragon)) morale += s.Morale;
        fatigue += s.Fatigue;
        experience += s.Experience;
        health += s.Health;
        dragonHealth += s.DragonHealth;
    }
    s.CurrentCharacter = static_cast<std::int16_t>(i);
    return {static_cast<std::int16_t>(morale / 10), static_cast<std::int16_t>(fatigue / 10),
            static_cast<std::int16_t>(experience / 10), static_cast<std::int16_t>(health / 10),
            static_cast<std::int16_t>(dragonHealth / 10)};
}

}  // namespace korvanth
