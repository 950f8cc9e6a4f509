// SPDX-License-Identifier: GPL-3.0-or-later
// The packed character and dragon codes and the weyrcraft's effects.
#include <gtest/gtest.h>

#include <string>

#include "core/state.h"

using namespace korvanth;

// Checks the decimal codes that hold a character's five levels and a dragon's three, and the rules
// that go by roster slot. Packing turns the working fields of GameState into a code; unpacking
// reads the table entry that CurrentCharacter selects and overwrites those same fields. Slot and
// fields are shared state, so CurrentCharacter has to be set before a code is unpacked.
TEST(State, PackingAttributes) {
    GameState s;
    s.Morale = s.Fatigue = s.Experience = s.Health = s.Digit5 = 9;
    // The leading 1 keeps the code at six digits when the levels are zero: 100000 + 99999 here,
    // 100000 alone below.
    EXPECT_EQ(PackAttributes(s), 199999);
    s.Morale = s.Fatigue = s.Experience = s.Health = s.Digit5 = 0;
    EXPECT_EQ(PackAttributes(s), 100000);
    s.CurrentCharacter = 5;
    s.CharacterTable[5].AttributeCode = 153741;
    UnpackAttributes(s);
    EXPECT_EQ((std::array<int, 5>{s.Morale, s.Fatigue, s.Experience, s.Health, s.Digit5}),
              (std::array<int, 5>{5, 3, 7, 4, 1}));
}

TEST(State, PackingDragons) {
    GameState s;
    s.DragonColour = 4;
    s.DragonHealth = 9;
    s.DragonStatus = 1;
    EXPECT_EQ(PackDragon(s), 1491);
    s.CurrentCharacter = 3;
    s.DragonTable[3].DragonCode = 1491;
    // Cleared so that the values below can only come from the code 1491: after the 1, colour 4,
    // health 9, status 1.
    s.DragonColour = s.DragonHealth = s.DragonStatus = 0;
    UnpackDragon(s);
    EXPECT_EQ(s.DragonColour, 4);
    EXPECT_EQ(s.DragonHealth, 9);
    EXPECT_EQ(s.DragonStatus, 1);
}

TEST(State, UnusedAndVacantSlotsUnpackToZeros) {
    GameState s;
    for (std::int32_t code : {0, 100000}) {
        s.CurrentCharacter = 200;
        s.CharacterTable[200].AttributeCode = code;
        // Sevens go in first, so a zero sum shows that unpacking overwrote them, even for code 0,
        // which has no leading 1.
        s.Morale = s.Fatigue = s.Experience = s.Health = s.Digit5 = 7;
        UnpackAttributes(s);
        EXPECT_EQ(s.Morale + s.Fatigue + s.Experience + s.Health + s.Digit5, 0) << code;
    }
    s.CurrentCharacter = 110;
    s.DragonTable[110].DragonCode = 1000;
    UnpackDragon(s);
    EXPECT_EQ(s.DragonColour + s.DragonHealth + s.DragonStatus, 0);
}

TEST(State, ClampTouchesOnlyTheFiveLevels) {
    GameState s;
    s.Morale = -2;
    s.Fatigue = 5;
    s.Experience = 10;
    s.Health = 12;
    s.DragonHealth = -1;
    s.Digit5 = 0;
    s.DragonColour = 5;
    s.DragonStatus = 7;
    ClampAttributes(s);
    EXPECT_EQ(s.Morale, 0);
    EXPECT_EQ(s.Fatigue, 5);
    EXPECT_EQ(s.Experience, 9);
    EXPECT_EQ(s.Health, 9);
    EXPECT_EQ(s.DragonHealth, 0);
    EXPECT_EQ(s.Digit5, 0);
    EXPECT_EQ(s.DragonColour, 5);
    EXPECT_EQ(s.DragonStatus, 7);
}

TEST(State, WeyrcraftEffect) {
    GameState s;
    // singer rank 5 morale 9, healer rank 3 morale 6, tanner rank 1 morale 4,
    // herder rank 4 morale 9 (4 exactly), miner rank 3 morale 3 (1 exactly).
    s.CharacterTable[130].AttributeCode = 190005;
    s.CharacterTable[131].AttributeCode = 160003;
    s.CharacterTable[132].AttributeCode = 140001;
    s.CharacterTable[133].AttributeCode = 190004;
    s.CharacterTable[134].AttributeCode = 130003;
    s.CurrentCharacter = 17;
    auto e = WeyrcraftEffect(s);
    // The results fit rank times morale over 9 with the fraction dropped: healer 3 * 6 / 9 = 2,
    // tanner 1 * 4 / 9 = 0.
    EXPECT_EQ(e, (std::array<std::int16_t, 5>{5, 2, 0, 4, 1}));
    // The call leaves its last slot selected and unpacked; a caller that still needs slot 17 must
    // select and unpack it again.
    EXPECT_EQ(s.CurrentCharacter, 134);
    EXPECT_EQ(s.Morale, 3);
    EXPECT_EQ(s.Digit5, 3);
}

// A roster slot's place: the weyrs for 123..129, the crafts for both the
// weyrcraft 130..134 and the Craftmasters 135..139, the holds for 140..165.
TEST(State, PlaceOfARosterSlot) {
    GameState s;
    for (int p = 0; p < kPlaceCount; ++p) s.PlaceNames[static_cast<std::size_t>(p)] = "place " + std::to_string(p);
    const struct {
        int slot, place;
    } cases[] = {{123, 0}, {129, 6}, {130, 7}, {134, 11}, {135, 7}, {139, 11}, {140, 12}, {146, 18}, {165, 37}};
    // Up to 134 the place is the slot less 123, from 135 on the slot less 128: 134 gives 11, 135
    // gives 7, 165 gives 37.
    for (const auto& c : cases) EXPECT_EQ(PlaceOf(s, c.slot), "place " + std::to_string(c.place)) << c.slot;
    EXPECT_FALSE(IsPlainHolder(142));
    EXPECT_TRUE(IsPlainHolder(143));
    EXPECT_TRUE(IsPlainHolder(146));
    EXPECT_FALSE(IsPlainHolder(147));
}

// The two counts follow codes 3 and 9 only, either way.
TEST(State, DutyCountsFollowTheirCodes) {
    GameState s;
    s.WeyrlingmasterCount = 2;
    s.WeyrsecondCount = 1;
    for (int code = 0; code <= 9; ++code) CountDuty(s, code, 1);
    EXPECT_EQ(s.WeyrlingmasterCount, 3);
    EXPECT_EQ(s.WeyrsecondCount, 2);
    for (int code = 0; code <= 9; ++code) CountDuty(s, code, -1);
    // Takes one Weyrsecond more than the loops did: 1 + 1 - 1 - 1 = 0.
    CountDuty(s, kDutyWeyrsecond, -1);
    EXPECT_EQ(s.WeyrlingmasterCount, 2);
    EXPECT_EQ(s.WeyrsecondCount, 0);
}
