#include "personnel/wings.h"

#include "core/screens.h"

namespace korvanth {

WingAverageResult WingAverages(Game& g, int first, bool leadership) {
    GameState& s = g.state;
    int morale = 0, fatigue = 0, experience = 0, health = 0, dragonHealth = 0;
    int i = first;
    for (; i <= first + 9; ++i) {
        s.CurrentCharacter = static_cast<std::int16_t>(i);
        UnpackAttributes(s);
        UnpackDragon(s);
        if (s.Digit5 == 0 || s.DragonStatus == 0) continue;
        morale += s.Morale;
        if (leadership && i % 10 == 0 && s.DragonColour == 4) morale += 2 * s.Morale;
        if (leadership && i % 10 == 1 && (s.DragonColour == 3 || s.DragonColour == 4)) morale += s.Morale;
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

void DragonwingStatus(Game& g) {
    Console& con = g.con;
    con.cls();
    con.printLine("DRAGONWING STATUS:");
    con.printLine();
    con.printLine();
    con.printLine("           MOR  FAT  EXP  HEL  DGH");
    con.printLine();
    for (int w = 0; w < kWings; ++w) {
        WingAverageResult a = WingAverages(g, 10 * w, false);
        con.print(g.state.CharacterTable[static_cast<std::size_t>(10 * w)].name);
        con.tab(10);
        con.print("-");
        con.tab(12);
        con.printNumber(std::int64_t{a.morale});
        con.tab(17);
        con.printNumber(std::int64_t{a.fatigue});
        con.tab(22);
        con.printNumber(std::int64_t{a.experience});
        con.tab(27);
        con.printNumber(std::int64_t{a.health});
        con.tab(32);
        con.printNumber(std::int64_t{a.dragonHealth});
        con.printLine();
    }
    PressAnyKeyPrompt(g);
}

}  // namespace korvanth
