// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state.h"

#include <algorithm>

#include "core/console/format.h"

namespace korvanth {

// Packs and unpacks the decimal codes that hold the attributes of characters and dragons, and
// keeps the working digits in step with them. CodeDigit reads one digit and PackCode and
// PackDragonCode build a code; the other accessors rest on these. Register routines unpack
// CurrentCharacter, change and clamp the working digits, then store them before moving to another
// character, since the next unpack overwrites them. The value routines leave that register alone.
const char* const kWeyrName = "Zarozodu' Zovezur Ivuz";

// Bytes above 126 fail whether char is signed or not, as they are then negative or too large.
// Empty text passes.
bool PrintableText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

// Valid for 123..165 only. Weyrsinger 130 and Craftmaster 135 both give place 7, while holder 165
// gives 37, the last place.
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

// Digits are collected from the right, so digit k sits at buf[n - 1 - k]: for 172891 and k = 1
// that is buf[4] = 7. Negating as unsigned keeps even the lowest 32-bit value defined, and its ten
// digits fit the buffer.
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

Attributes UnpackCode(std::int32_t code) {
    auto digit = [code](int k) { return static_cast<std::int16_t>(CodeDigit(code, k)); };
    return {digit(1), digit(2), digit(3), digit(4), digit(5)};
}

// Each digit must already be 0..9, because nothing is checked here. Morale 3 with fatigue 10 would
// give 140000 and read back as morale 4, fatigue 0, which is why callers clamp first.
std::int32_t PackCode(const Attributes& a) {
    return 100000 + 10000 * a.Morale + 1000 * a.Fatigue + 100 * a.Experience + 10 * a.Health + a.Digit5;
}

DragonAttributes UnpackDragonCode(std::int16_t code) {
    auto digit = [code](int k) { return static_cast<std::int16_t>(CodeDigit(code, k)); };
    return {digit(1), digit(2), digit(3)};
}

std::int16_t PackDragonCode(const DragonAttributes& d) {
    return static_cast<std::int16_t>(1000 + 100 * d.Colour + 10 * d.Health + d.Status);
}

Attributes AttributesOf(const GameState& s, int i) {
    return UnpackCode(s.CharacterTable[static_cast<std::size_t>(i)].AttributeCode);
}

void Store(GameState& s, int i, const Attributes& a) {
    s.CharacterTable[static_cast<std::size_t>(i)].AttributeCode = PackCode(a);
}

DragonAttributes DragonOf(const GameState& s, int i) {
    return UnpackDragonCode(s.DragonTable[static_cast<std::size_t>(i)].DragonCode);
}

// Only slots below kDragonSlots have a dragon entry, though the character table runs further.
void Store(GameState& s, int i, const DragonAttributes& d) {
    s.DragonTable[static_cast<std::size_t>(i)].DragonCode = PackDragonCode(d);
}

void Clamp(Attributes& a) {
    for (std::int16_t* v : {&a.Morale, &a.Fatigue, &a.Experience, &a.Health}) *v = ClampDigit(*v, 0, 9);
}

void Clamp(DragonAttributes& d) { d.Health = ClampDigit(d.Health, 0, 9); }

// The values are matched to the fields by position, so the order must follow the declaration of
// Attributes.
Attributes WorkingAttributes(const GameState& s) { return {s.Morale, s.Fatigue, s.Experience, s.Health, s.Digit5}; }

DragonAttributes WorkingDragon(const GameState& s) { return {s.DragonColour, s.DragonHealth, s.DragonStatus}; }

void SetWorking(GameState& s, const Attributes& a) {
    s.Morale = a.Morale;
    s.Fatigue = a.Fatigue;
    s.Experience = a.Experience;
    s.Health = a.Health;
    s.Digit5 = a.Digit5;
}

void SetWorking(GameState& s, const DragonAttributes& d) {
    s.DragonColour = d.Colour;
    s.DragonHealth = d.Health;
    s.DragonStatus = d.Status;
}

// CurrentCharacter must be a roster slot here; kEndOfGame is not an index.
void StoreCurrent(GameState& s) { Store(s, s.CurrentCharacter, WorkingAttributes(s)); }

void StoreCurrentDragon(GameState& s) { Store(s, s.CurrentCharacter, WorkingDragon(s)); }

// Leaves the three dragon digits as they were, possibly from another character; UnpackDragon
// refreshes those.
void UnpackAttributes(GameState& s) { SetWorking(s, AttributesOf(s, s.CurrentCharacter)); }

std::int32_t PackAttributes(const GameState& s) { return PackCode(WorkingAttributes(s)); }

void UnpackDragon(GameState& s) { SetWorking(s, DragonOf(s, s.CurrentCharacter)); }

std::int16_t PackDragon(const GameState& s) { return PackDragonCode(WorkingDragon(s)); }

void ClampAttributes(GameState& s) {
    for (std::int16_t* v : {&s.Morale, &s.Fatigue, &s.Experience, &s.Health, &s.DragonHealth})
        *v = ClampDigit(*v, 0, 9);
}

std::array<std::int16_t, 5> WeyrcraftEffect(GameState& s) {
    std::array<std::int16_t, 5> effect{};
    for (int k = 0; k < 5; ++k) {
        s.CurrentCharacter = static_cast<std::int16_t>(kFirstWeyrcraft + k);
        UnpackAttributes(s);
        // Dividing by 9.0 keeps the fraction for rounding: rank 5 with morale 7 gives 35 / 9 =
        // 3.89, so 4.
        effect[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(RoundHalfEven(s.Digit5 * s.Morale / 9.0));
    }
    return effect;
}

}  // namespace korvanth
