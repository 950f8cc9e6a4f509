// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/generators.h"

namespace korvanth {

std::string ContractName(const std::string& name) {
    std::string out = name;
    if (out.size() >= 2 && out[1] == 'h') {
        if (out.size() >= 3) out[2] = '\'';
    } else if (out.size() >= 2) {
        out[1] = '\'';
    }
    return out;
}

namespace {
void Store(Game& g) {
    auto n = static_cast<std::size_t>(g.state.CurrentCharacter);
    g.state.CharacterTable[n].AttributeCode = PackAttributes(g.state);
}
void StoreDragon(Game& g) {
    auto n = static_cast<std::size_t>(g.state.CurrentCharacter);
    g.state.DragonTable[n].DragonCode = PackDragon(g.state);
}
}  // namespace

void RiderGenerator(Game& g, int fresh) {
    GameState& s = g.state;
    auto n = static_cast<std::size_t>(s.CurrentCharacter);
    std::string name = g.persons.next();
    if (fresh == 0) s.DragonTable[n].name = g.dragons.next();
    if (name.size() > 8) name.resize(8);
    s.CharacterTable[n].name = ContractName(name);
    s.Morale = static_cast<std::int16_t>(g.rng.rnd(10));
    s.Fatigue = static_cast<std::int16_t>(g.rng.rnd(10));
    s.Experience = static_cast<std::int16_t>(g.rng.rnd(5));
    if (s.PassState != -1) s.Experience = static_cast<std::int16_t>(s.Experience + 5);
    if (fresh == 1) {
        s.Fatigue = 0;
        s.Experience = 0;
    }
    s.Health = 9;
    s.Digit5 = 1;
    switch (n % 10) {
        case 0: s.DragonColour = kBronzeDragon; break;
        case 1: s.DragonColour = static_cast<std::int16_t>(kBrownDragon + g.rng.rnd(2)); break;
        default: s.DragonColour = static_cast<std::int16_t>(kGreenDragon + g.rng.rnd(4)); break;
    }
    if (n == 1) s.DragonColour = kBrownDragon;
    s.DragonHealth = 9;
    s.DragonStatus = 1;
    Store(g);
    StoreDragon(g);
}

void GoldRiderGenerator(Game& g, int named) {
    GameState& s = g.state;
    auto n = static_cast<std::size_t>(s.CurrentCharacter);
    if (named == 0) s.CharacterTable[n].name = g.persons.next();
    s.DragonTable[n].name = g.dragons.next();
    if (n > static_cast<std::size_t>(kLastWeyrwoman)) s.CharacterTable[n].name = ContractName(s.CharacterTable[n].name);
    s.DragonColour = kGoldDragon;
    s.DragonHealth = 9;
    s.DragonStatus = 1;
    s.Morale = 2;
    s.Fatigue = 4;
    s.Experience = 3;
    s.Health = 9;
    s.Digit5 = static_cast<std::int16_t>(1 + g.rng.rnd(5));
    Store(g);
    StoreDragon(g);
}

void WeyrcraftGenerator(Game& g) {
    GameState& s = g.state;
    s.CharacterTable[static_cast<std::size_t>(s.CurrentCharacter)].name = g.persons.next();
    s.Morale = static_cast<std::int16_t>(g.rng.rnd(10));
    s.Fatigue = 0;
    s.Experience = 0;
    s.Health = 0;
    Store(g);
}

void HolderGenerator(Game& g) {
    GameState& s = g.state;
    s.CharacterTable[static_cast<std::size_t>(s.CurrentCharacter)].name = g.persons.next();
    s.Morale = static_cast<std::int16_t>(1 + g.rng.rnd(4));
    s.Fatigue = static_cast<std::int16_t>(1 + g.rng.rnd(4));
    s.Experience = static_cast<std::int16_t>(1 + g.rng.rnd(5));
    s.Health = static_cast<std::int16_t>(1 + g.rng.rnd(5));
    if (g.rng.rnd(5) != 0) s.Health = 1;
    s.Digit5 = static_cast<std::int16_t>(1 + g.rng.rnd(5));
    Store(g);
}

}  // namespace korvanth
