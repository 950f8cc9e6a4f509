// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state.h"

#include <algorithm>

#include "core/console/format.h"

namespace korvanth {

const char* const kWeyrName = "Zarozodu' Zovezur Ivuz";

bool PrintableText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

const std::string& PlaceOf(const GameState& s, int i) {
    // 123..134 count from place 0 (the weyrs, then the crafts), 135..165 from
    // place 7 (the crafts again, then the holds).
    const int place = i <= kLastWeyrcraft ? i - 123 : i - 128;
    return s.PlaceNames[static_cast<std::size_t>(place)];
}

void CountDuty(GameState& s, int code, int change) {
    if (code == kDutyWeyrlingmaster) s.WeyrlingmasterCount = static_cast<std::int16_t>(s.WeyrlingmasterCount + change);
    if (code == kDutyWeyrsecond) s.WeyrsecondCount = static_cast<std::int16_t>(s.WeyrsecondCount + change);
}

int CodeDigit(std::int32_t code, int k) {
    // The digits of the code's text without its sign; digit k is the (k+1)th
    // character, and a character that is not there counts 0.
    std::uint32_t v = code < 0 ? 0u - static_cast<std::uint32_t>(code) : static_cast<std::uint32_t>(code);
    char buf[12];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    int pos = k;  // 0-based position from the left
    if (pos >= n) return 0;
    return buf[n - 1 - pos] - '0';
}

void UnpackAttributes(GameState& s) {
    std::int32_t code = s.CharacterTable[static_cast<std::size_t>(s.CurrentCharacter)].AttributeCode;
    s.Morale = static_cast<std::int16_t>(CodeDigit(code, 1));
    s.Fatigue = static_cast<std::int16_t>(CodeDigit(code, 2));
    s.Experience = static_cast<std::int16_t>(CodeDigit(code, 3));
    s.Health = static_cast<std::int16_t>(CodeDigit(code, 4));
    s.Digit5 = static_cast<std::int16_t>(CodeDigit(code, 5));
}

std::int32_t PackAttributes(const GameState& s) {
    return 100000 + 10000 * s.Morale + 1000 * s.Fatigue + 100 * s.Experience + 10 * s.Health + s.Digit5;
}

void UnpackDragon(GameState& s) {
    std::int16_t code = s.DragonTable[static_cast<std::size_t>(s.CurrentCharacter)].DragonCode;
    s.DragonColour = static_cast<std::int16_t>(CodeDigit(code, 1));
    s.DragonHealth = static_cast<std::int16_t>(CodeDigit(code, 2));
    s.DragonStatus = static_cast<std::int16_t>(CodeDigit(code, 3));
}

std::int16_t PackDragon(const GameState& s) {
    return static_cast<std::int16_t>(1000 + 100 * s.DragonColour + 10 * s.DragonHealth + s.DragonStatus);
}

void ClampAttributes(GameState& s) {
    for (std::int16_t* v : {&s.Morale, &s.Fatigue, &s.Experience, &s.Health, &s.DragonHealth})
        *v = ClampDigit(*v, 0, 9);
}

std::array<std::int16_t, 5> WeyrcraftEffect(GameState& s) {
    std::array<std::int16_t, 5> effect{};
    for (int k = 0; k < 5; ++k) {
        s.CurrentCharacter = static_cast<std::int16_t>(kFirstWeyrcraft + k);
        UnpackAttributes(s);
        effect[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(RoundHalfEven(s.Digit5 * s.Morale / 9.0));
    }
    return effect;
}

}  // namespace korvanth
