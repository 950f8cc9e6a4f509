// SPDX-License-Identifier: GPL-3.0-or-later
// What one Threadfall battle knows: the wings in the air, the Thread at each
// level, the conditions of the fall. A value that lives for one battle and is
// never saved; ThreadfallBattle owns it.
#pragma once

#include <array>
#include <cstdint>

namespace korvanth {

constexpr int kTopLevel = 3;     // wings fly at 3, 2 or 1; 0 is grounded
constexpr int kThreadAbove = 4;  // ThreadCount index of the Thread still to fall
constexpr int kThreadGrounded = 0;
constexpr int kMaxManeuver = 4;  // each maneuver attribute runs -4..4

struct WingBattle {
    std::int16_t Level = kTopLevel;
    // Spent one an engagement; -1 while a request for a run waits.
    std::int16_t Firestone = 0;
    std::int16_t Leadership = 0;
    // Slots of the wing that cannot fight: weyred, dragon grounded, vacant.
    std::int16_t OutOfAction = 0;
};

enum class BattleSignal : std::int16_t { None = 0, KeyWaiting = 1, FallEnded = 2 };

struct BattleState {
    std::array<WingBattle, 10> WingBattleTable{};
    // Attribute 1 eases the riders' fatigue, 2 wards off injury, 3 sharpens
    // the flaming. They trade against each other, so their sum stays 0.
    std::array<std::int16_t, 3> ManeuverAttributes{};
    // Index 4 is still to fall, 3..1 are in the air at that level, 0 has
    // reached the ground.
    std::array<std::int16_t, 5> ThreadCount{};
    std::array<std::int16_t, 4> WingsAtLevel{};
    std::int16_t Winds = 0;        // 0 calm .. 3 heavy
    std::int16_t Weather = 0;      // 0 clear .. 3 dense fog
    std::int16_t FallDensity = 0;  // 0 sparse .. 3 sheeting
    std::int16_t AttackedHold = 0;
    std::int16_t ReadinessPenalty = 0;
    // Singer, healer, tanner, herder, miner, as they stood when Thread came.
    std::array<std::int16_t, 5> WeyrcraftEffects{};
    std::int16_t Casualties = 0;
    // Clumps the fall began with, all of them still above.
    std::int16_t ToFall = 0;
    BattleSignal Signal = BattleSignal::None;
    // Steps of the fall so far, for the benchmark and the tests.
    std::int64_t Steps = 0;
};

}  // namespace korvanth
