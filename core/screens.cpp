// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/screens.h"

#include "core/clock.h"
#include "core/console/format.h"

namespace korvanth {

void WeyrHeader(Game& g) {
    g.con.discardKeys();
    g.con.colour(15, 2);
    g.con.cls();
    g.con.printLine("         ZAROZODU' ZOVEZUR IVUZ");
}

void ClearRows(Game& g, int top, int bottom) {
    // The window confines the clear to these rows, so the rest of the screen keeps its text.
    g.con.setWindow(top, bottom);
    g.con.clearWindow();
    g.con.resetWindow();
}

void ClearMessageArea(Game& g) { ClearRows(g, 22, 25); }

int MenuOrder(Game& g, void (*drawMenu)(Game&), int last) {
    int order = 0;
    do {
        drawMenu(g);
        g.con.locate(22, 1);
        g.con.print("ORDERS: ");
        ClockWait(g);
        if (g.state.EventCode != 0) return 0;
        // An answer such as 40000 does not fit 16 bits and becomes 0, which fails the 1..last
        // test, so the menu is drawn and asked again.
        order = ToInt16(NumberValue(g.con.readLine("ORDERS: "))).value_or(0);
    } while (order < 1 || order > last);
    return order;
}

void PressAnyKeyPrompt(Game& g) {
    ClearMessageArea(g);
    g.con.locate(23, 1);
    g.con.print("PRESS ANY KEY TO CONTINUE:");
    // Keys typed before the prompt appeared are dropped, so that they cannot answer it unread.
    g.con.discardKeys();
    ClockWait(g);
    if (g.state.EventCode == 0) g.con.readKey();
}

void Refuse(Game& g, std::string_view message) {
    g.con.print(message);
    g.con.printLine("\a\a");
    g.con.waitOrKey(2);
}

bool RefuseAndWait(Game& g, std::initializer_list<std::string_view> lines) {
    std::size_t i = 0;
    for (std::string_view line : lines) {
        g.con.print(line);
        // With two texts, i reaches 2 on the second, so only that one beeps, just before its line
        // ends.
        if (++i == lines.size()) g.con.print("\a\a");
        g.con.printLine();
    }
    // The position must be taken before the prompt, which clears rows 22 to 25 and moves the
    // cursor to row 23.
    int row = g.con.screen().cursorRow();
    int col = g.con.screen().cursorCol();
    PressAnyKeyPrompt(g);
    if (g.state.EventCode != 0) return false;
    g.con.locate(row, col);
    return true;
}

NextStep RefuseAndRedraw(Game& g, std::initializer_list<std::string_view> lines) {
    return RefuseAndWait(g, lines) ? NextStep::Redraw : NextStep::Leave;
}

}  // namespace korvanth
