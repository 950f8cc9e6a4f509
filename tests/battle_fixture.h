// SPDX-License-Identifier: GPL-3.0-or-later
// What the battle's tests share: a new game on a fixed seed with the clock's
// own timers out of reach, and a battle to run the pieces of an attack on.
#pragma once

#include <algorithm>
#include <string>

#include "battle/battle_state.h"
#include "tests/harness.h"

namespace korvanth::test {

struct BattleFixture {
    explicit BattleFixture(const std::string& script, std::uint64_t seed = 5) : s(script, seed) {
        s.NewGame(0);
        Quiet(s.g.state);
    }
    explicit BattleFixture(std::initializer_list<std::string> script, std::uint64_t seed = 5)
        : BattleFixture(Script(script), seed) {}

    GameState& st() { return s.g.state; }
    Game& g() { return s.g; }

    void SetCode(int i, std::int32_t code) { st().CharacterTable.at(static_cast<std::size_t>(i)).AttributeCode = code; }
    void Set(int i, std::int32_t code, std::int16_t dragon) {
        SetCode(i, code);
        st().DragonTable.at(static_cast<std::size_t>(i)).DragonCode = dragon;
    }
    void Set(int i, const std::string& name, std::int32_t code, std::int16_t dragon) {
        st().CharacterTable[static_cast<std::size_t>(i)].name = name;
        Set(i, code, dragon);
    }
    std::int32_t CodeOf(int i) { return st().CharacterTable[static_cast<std::size_t>(i)].AttributeCode; }
    std::int16_t DragonOf(int i) { return st().DragonTable.at(static_cast<std::size_t>(i)).DragonCode; }
    const std::string& NameOf(int i) { return st().CharacterTable[static_cast<std::size_t>(i)].name; }

    // Every rider of the weyr weyred, so no wing can fly, but for the riders
    // the test then puts back.
    void WeyrEveryone() {
        for (int i = 0; i <= kLastRider; ++i) Set(i, Code(5, 5, 5, 5, 0), Dragon(2, 5, 1));
        for (auto& w : b.WingBattleTable) w.OutOfAction = 10;
    }

    // A battle in the air with nothing left to fall or fight: the orders can
    // be tried on it without an engagement getting in the way.
    void StillBattle() {
        for (auto& t : b.ThreadCount) t = 0;
    }

    // The live screen's text of `row` from `col` for `length` characters.
    std::string Now(int row, int col, int length) {
        std::string r = s.g.con.screen().rowText(row);
        r.resize(static_cast<std::size_t>(std::max(static_cast<int>(r.size()), col - 1 + length)), ' ');
        return r.substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(length));
    }

    // Tones of `hz` the game has sounded so far.
    int TonesOf(double hz) {
        int n = 0;
        for (const auto& t : s.host().recordedAudio().tones)
            if (t.hz == hz) ++n;
        return n;
    }

    Session s;
    BattleState b;
};

}  // namespace korvanth::test
