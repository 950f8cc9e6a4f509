// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/generators.h"

namespace korvanth {

// Fills the slot named by CurrentCharacter, which the caller must set first, with a name and
// rolled digits. Names come from the two sequential lists and numbers from the shared random
// source, so the order of the calls decides who gets what. Each generator hands its finished
// digits to Store.
std::string ContractName(const std::string& name) {
    std::string out = name;
    // "Marek" becomes "M'rek" and "Thanos" becomes "Th'nos"; "Th" has no third letter and is left
    // as it is.
    if (out.size() >= 2 && out[1] == 'h') {
        if (out.size() >= 3) out[2] = '\'';
    } else if (out.size() >= 2) {
        out[1] = '\'';
    }
    return out;
}

void RiderGenerator(Game& g, int fresh) {
    GameState& s = g.state;
    const int i = s.CurrentCharacter;
    auto n = static_cast<std::size_t>(i);
    std::string name = g.persons.next();
    if (fresh == 0) s.DragonTable[n].name = g.dragons.next();
    // The contraction replaces a letter and adds none, so a name cut to 8 here stays within 8.
    if (name.size() > 8) name.resize(8);
    s.CharacterTable[n].name = ContractName(name);
    Attributes a;
    a.Morale = static_cast<std::int16_t>(g.rng.rnd(10));
    a.Fatigue = static_cast<std::int16_t>(g.rng.rnd(10));
    a.Experience = static_cast<std::int16_t>(g.rng.rnd(5));
    // Outside PassState -1 the roll of 0..4 becomes 5..9. A new weyrling's values are zeroed only
    // after the rolls, so the number of draws is the same for both.
    if (s.PassState != -1) a.Experience = static_cast<std::int16_t>(a.Experience + 5);
    if (fresh == 1) {
        a.Fatigue = 0;
        a.Experience = 0;
    }
    a.Health = 9;
    a.Digit5 = kDutyActive;
    DragonAttributes d;
    // The last digit of the slot decides the colour: 40 gets bronze, 41 brown or the next code,
    // and 42 one of four codes from green up.
    switch (n % 10) {
        case 0: d.Colour = kBronzeDragon; break;
        case 1: d.Colour = static_cast<std::int16_t>(kBrownDragon + g.rng.rnd(2)); break;
        default: d.Colour = static_cast<std::int16_t>(kGreenDragon + g.rng.rnd(4)); break;
    }
    // Slot 1 has already made its draw in the switch; only the result is replaced.
    if (n == 1) d.Colour = kBrownDragon;
    d.Health = 9;
    d.Status = 1;
    Store(s, i, a);
    Store(s, i, d);
}

void GoldRiderGenerator(Game& g, int named) {
    GameState& s = g.state;
    const int i = s.CurrentCharacter;
    auto n = static_cast<std::size_t>(i);
    if (named == 0) s.CharacterTable[n].name = g.persons.next();
    s.DragonTable[n].name = g.dragons.next();
    if (i > kLastWeyrwoman) s.CharacterTable[n].name = ContractName(s.CharacterTable[n].name);
    const Attributes a{2, 4, 3, 9, static_cast<std::int16_t>(1 + g.rng.rnd(5))};
    Store(s, i, a);
    Store(s, i, DragonAttributes{kGoldDragon, 9, 1});
}

void WeyrcraftGenerator(Game& g, int rank) {
    GameState& s = g.state;
    const int i = s.CurrentCharacter;
    s.CharacterTable[static_cast<std::size_t>(i)].name = g.persons.next();
    Store(s, i, Attributes{static_cast<std::int16_t>(g.rng.rnd(10)), 0, 0, 0, static_cast<std::int16_t>(rank)});
}

void HolderGenerator(Game& g) {
    GameState& s = g.state;
    const int i = s.CurrentCharacter;
    s.CharacterTable[static_cast<std::size_t>(i)].name = g.persons.next();
    Attributes a;
    a.Morale = static_cast<std::int16_t>(1 + g.rng.rnd(4));
    a.Fatigue = static_cast<std::int16_t>(1 + g.rng.rnd(4));
    a.Experience = static_cast<std::int16_t>(1 + g.rng.rnd(5));
    a.Health = static_cast<std::int16_t>(1 + g.rng.rnd(5));
    // Four times in five the roll above is overridden with 1, so values of 2 to 5 are rare.
    if (g.rng.rnd(5) != 0) a.Health = 1;
    a.Digit5 = static_cast<std::int16_t>(1 + g.rng.rnd(5));
    Store(s, i, a);
}

}  // namespace korvanth
