// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game lives in one GameState of plain tables and single values.
// A character's five attributes are packed in the decimal digits of one
// integer, a dragon's three in another. Two ways lead to them: a routine
// whose work the rules hand on (what it leaves in CurrentCharacter and the
// working digits is read by a later step) unpacks the current character into
// the shared working digits, changes them and packs them back; any other
// takes a character's digits as a value of their own (AttributesOf, DragonOf)
// and stores them back (Store), leaving the register alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvanth {

// Roster layout: the index of a character fixes who he is.
constexpr int kPlayer = 0;
constexpr int kLastRider = 99;  // 1..99 ten wings of ten (10w leads wing w)
constexpr int kFirstWeyrling = 100;
constexpr int kLastWeyrling = 119;
constexpr int kSeniorWeyrwoman = 120;
constexpr int kLastWeyrwoman = 122;
constexpr int kFirstWeyrleader = 123;  // the seven other weyrs' leaders
constexpr int kLastWeyrleader = 129;
constexpr int kFirstWeyrcraft = 130;  // singer, healer, tanner, herder, miner
constexpr int kLastWeyrcraft = 134;
constexpr int kFirstCraftmaster = 135;
constexpr int kLastCraftmaster = 139;
constexpr int kFirstHolder = 140;
constexpr int kLastHolder = 165;
constexpr int kFirstPlainHolder = 143;  // 143..146 hold no "Lord " title
constexpr int kLastPlainHolder = 146;
// Southern Weyr's leader, the last of the other weyrs: he never travels to
// the weyr, and the weyrwomen never visit him.
constexpr int kSouthernWeyrleader = kLastWeyrleader;
constexpr int kCharacterSlots = 257;  // 166..256 are never used but are saved
constexpr int kDragonSlots = 130;
constexpr int kPlaceCount = 38;
constexpr int kWings = 10;

// The duty codes of riders 0..99, digit 5 of their AttributeCode.
constexpr std::int16_t kDutyWeyred = 0;
constexpr std::int16_t kDutyActive = 1;
constexpr std::int16_t kDutyWatchrider = 2;
constexpr std::int16_t kDutyWeyrlingmaster = 3;
constexpr std::int16_t kDutySearch = 4;
constexpr std::int16_t kDutyOffDuty = 5;
constexpr std::int16_t kDutyRestricted = 6;
constexpr std::int16_t kDutyExtraTraining = 7;
constexpr std::int16_t kDutyWeyrsecond = 9;

// Dragon colours, the first digit of a DragonCode.
enum DragonColours : std::int16_t {
    kGreenDragon = 1,
    kBlueDragon = 2,
    kBrownDragon = 3,
    kBronzeDragon = 4,
    kGoldDragon = 5,
};

constexpr std::int32_t kVacantCode = 100000;
constexpr std::int16_t kVacantDragon = 1000;
constexpr std::int16_t kEndOfGame = -9999;  // CurrentCharacter when the game is lost

extern const char* const kWeyrName;  // "Zarozodu' Zovezur Ivuz"

// The span of game time. A game begins at most ten Turns before the Pass
// (-19999) and time only runs forward; the clock stops at kLatestGameTime,
// years of play past the Pass's end (100000), where every time still fits the
// 32-bit whole numbers that count it (update times, due times, the date).
constexpr double kEarliestGameTime = -20000;
constexpr double kPassEnd = 100000;
// The clock at which the Tenth Pass ends (the Ninth Interval ends at 0).
constexpr double kPassTurnsAt = 99999.5;
constexpr double kLatestGameTime = 2e9;
// Timers and due times run ahead of game time by at most a mating flight's
// 500 + 3000 units; their span ends that far past the latest time, rounded up
// to a value a save's 32-bit real holds exactly.
constexpr double kLatestTimer = 2.000016e9;

// The longest names the game makes and a save may hold: a person's (the
// player's, a rider's, and every name of the name list) and a dragon's.
constexpr std::size_t kLongestName = 8;
constexpr std::size_t kLongestDragonName = 10;

// One character's five digits as a value: morale, fatigue, experience,
// health and digit 5, the meaning of each as for the working digits.
struct Attributes {
    std::int16_t Morale = 0, Fatigue = 0, Experience = 0, Health = 0, Digit5 = 0;
    bool operator==(const Attributes&) const = default;
};

// One dragon's three digits as a value.
struct DragonAttributes {
    std::int16_t Colour = 0, Health = 0, Status = 0;
    bool operator==(const DragonAttributes&) const = default;
};

struct CharacterEntry {
    std::string name;  // empty: a vacant slot
    std::int32_t AttributeCode = 0;
};

struct DragonEntry {
    std::string name;
    std::int16_t DragonCode = 0;
};

struct GameState {
    std::array<CharacterEntry, kCharacterSlots> CharacterTable{};
    std::array<DragonEntry, kDragonSlots> DragonTable{};

    // The shared current character and the working digits of its last unpack.
    std::int16_t CurrentCharacter = 0;
    std::int16_t Morale = 0, Fatigue = 0, Experience = 0, Health = 0, Digit5 = 0;
    std::int16_t DragonColour = 0, DragonHealth = 0, DragonStatus = 0;

    // Clock. 20 units are a day of the date line, 2000 a Turn. Game time is
    // carried wider than the 32-bit real a save holds: summed in a float, a
    // tick's 0.06 becomes 0.0625 late in the Pass and nothing past 2^20.
    double GameTime = 0;
    float StartTime = 0;
    std::int16_t PassState = 0;  // -1 Ninth Interval, 0 Tenth Pass, 1 Tenth Interval
    std::int32_t CharacterUpdateTime = 0;
    std::int32_t LoopsPerSecond = 0;

    // Event timers, saved as one block in this order.
    float ThreadTime = 0;
    float HatchTime = 0;
    float ClutchState = 0;  // 0 none, 1 a clutch laid, 2 one with a Queen egg
    float ConclaveTime = 0;
    float LordHolderConclaveTime = 0;
    float FlightTime = 0;

    std::array<std::int32_t, kWings> WingDelegate{};
    std::array<std::int32_t, kWings> WingDelegateDue{};

    std::int16_t ConclaveHost = 1;
    std::int16_t WeyrlingmasterCount = 0;
    std::int16_t WeyrsecondCount = 0;
    std::int16_t EventCode = 0;
    std::string EnteredName;
    std::array<std::string, kPlaceCount> PlaceNames{};

    // What the last mating flight of this run left for the hall of
    // Weyrleaders; not saved. A score may be negative, so "none yet" is empty.
    std::optional<std::int16_t> LastFlightScore;
    bool FlightLost = false;  // set by the flight that cost the Weyrleadership
    // The game in play came from a save in this run (a reload or command 10),
    // so it goes on a game of an earlier run; not saved.
    bool ContinuedFromSave = false;

    // What the last Threadfall of this run came to, for those who tell its
    // story (the battle keeps its counts to itself); not saved.
    struct FallOutcome {
        int fell = 0;  // clumps that came down, each destroyed or grounded
        int grounded = 0;
        int casualties = 0;
    };
    std::optional<FallOutcome> LastThreadfall;
};

// The name in character slot `i` (empty when vacant), and of its dragon.
inline const std::string& NameOf(const GameState& s, int i) {
    return s.CharacterTable[static_cast<std::size_t>(i)].name;
}
inline const std::string& DragonNameOf(const GameState& s, int i) {
    return s.DragonTable[static_cast<std::size_t>(i)].name;
}

// Whether holder `i` is one of the four without the "Lord " title.
constexpr bool IsPlainHolder(int i) { return i >= kFirstPlainHolder && i <= kLastPlainHolder; }

// The place of the character in roster slot `i`: his weyr for the other
// Weyrleaders 123..129, his craft for the weyrcraft 130..134 and the
// Craftmasters 135..139, his hold for the holders 140..165.
const std::string& PlaceOf(const GameState& s, int i);

// Keeps WeyrlingmasterCount and WeyrsecondCount in step with the duty codes:
// a rider takes up (`change` 1) or gives up (`change` -1) the duty `code`.
// Any other code leaves the counts alone.
void CountDuty(GameState& s, int code, int change);

// True when every character of `text` is printable ASCII: what the keyboard
// lets a player type into a name, and what the screens show one cell each.
bool PrintableText(std::string_view text);

// Digit k (1-based) of the decimal text of a code: the character after the
// leading 1. Missing digits count 0, so 0, 100000 and 1000 unpack to zeros.
int CodeDigit(std::int32_t code, int k);

// The digits of AttributeCode `code`, and the code of five digits.
Attributes UnpackCode(std::int32_t code);
std::int32_t PackCode(const Attributes& a);
// The digits of DragonCode `code`, and the code of three digits.
DragonAttributes UnpackDragonCode(std::int16_t code);
std::int16_t PackDragonCode(const DragonAttributes& d);

// The digits of character `i`, read from his entry; the register is not
// touched.
Attributes AttributesOf(const GameState& s, int i);
// Packs `a` into the entry of character `i`.
void Store(GameState& s, int i, const Attributes& a);
// The digits of the dragon of character `i`.
DragonAttributes DragonOf(const GameState& s, int i);
// Packs `d` into the dragon entry of character `i`.
void Store(GameState& s, int i, const DragonAttributes& d);
// Morale, fatigue, experience and health held to 0..9; digit 5 is left alone.
void Clamp(Attributes& a);
// Dragon health held to 0..9; colour and status are left alone.
void Clamp(DragonAttributes& d);

// The working digits as values, and the values put into them.
Attributes WorkingAttributes(const GameState& s);
DragonAttributes WorkingDragon(const GameState& s);
void SetWorking(GameState& s, const Attributes& a);
void SetWorking(GameState& s, const DragonAttributes& d);
// Packs the five working digits into the entry of CurrentCharacter: the
// store of the routines that keep the register.
void StoreCurrent(GameState& s);
// Packs the three dragon working digits into the dragon of CurrentCharacter.
void StoreCurrentDragon(GameState& s);

// Reads the AttributeCode of CurrentCharacter into the five working digits.
void UnpackAttributes(GameState& s);
// The AttributeCode built from the five working digits; the caller stores it.
std::int32_t PackAttributes(const GameState& s);
// Reads the DragonCode of CurrentCharacter into the three dragon digits.
void UnpackDragon(GameState& s);
// The DragonCode built from the three dragon digits; the caller stores it.
std::int16_t PackDragon(const GameState& s);
// Clamps morale, fatigue, experience, health and dragon health to 0..9.
void ClampAttributes(GameState& s);

// A working digit moved by `change`, not yet clamped: some rules judge the
// value before ClampAttributes brings it back to 0..9.
constexpr std::int16_t DigitPlus(std::int16_t digit, int change) { return static_cast<std::int16_t>(digit + change); }
// `v` held within lo..hi.
constexpr std::int16_t ClampDigit(int v, int lo, int hi) {
    return static_cast<std::int16_t>(v < lo ? lo : (v > hi ? hi : v));
}

// The effects of the weyrsinger, weyrhealer, weyrtanner, weyrherder and
// weyrminer: rank x morale / 9, rounded. Leaves CurrentCharacter at 134 with
// its digits unpacked.
std::array<std::int16_t, 5> WeyrcraftEffect(GameState& s);

}  // namespace korvanth
