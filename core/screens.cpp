#include "core/screens.h"

#include "core/clock.h"

namespace korvanth {

void WeyrHeader(Game& g) {
    g.con.discardKeys();
    g.con.colour(15, 2);
    g.con.cls();
    g.con.printLine("         ZAROZODU' ZOVEZUR IVUZ");
}

void ClearMessageArea(Game& g) {
    g.con.setWindow(22, 25);
    g.con.clearWindow();
    g.con.resetWindow();
}

void PressAnyKeyPrompt(Game& g) {
    ClearMessageArea(g);
    g.con.locate(23, 1);
    g.con.print("PRESS ANY KEY TO CONTINUE:");
    g.con.discardKeys();
    ClockWait(g);
    if (g.state.EventCode == 0) g.con.readKey();
}

void Refuse(Game& g, std::string_view message) {
    g.con.print(message);
    g.con.printLine("\a\a");
    g.con.waitOrKey(2);
}

}  // namespace korvanth
