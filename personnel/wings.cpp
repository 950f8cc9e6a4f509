// SPDX-License-Identifier: GPL-3.0-or-later
#include "personnel/wings.h"

#include "core/screens.h"

namespace korvanth {

// Prints one row for each wing under a fixed heading, then waits for a key. The row is labelled
// with the name in slot 10 * w, the wing's leader, so a vacant leader's slot leaves the label
// blank while the averages still appear.
void DragonwingStatus(Game& g) {
    Console& con = g.con;
    con.cls();
    con.printLine("DRAGONWING STATUS:");
    con.printLine();
    con.printLine();
    con.printLine("           MOR  FAT  EXP  HEL  DGH");
    con.printLine();
    for (int w = 0; w < kWings; ++w) {
        WingAverageResult a = WingAverages(g, 10 * w, Leadership::Plain);
        con.print(g.state.CharacterTable[static_cast<std::size_t>(10 * w)].name);
        con.tab(10);
        con.print("-");
        // The stops 12, 17, 22, 27 and 32 are the columns where the headings begin.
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
