// The main loop's menu, its commands and its dispatch of events.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/mainloop.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Runs cycles of the main loop on a new game until the script ends.
void Cycles(Game& g) {
    while (true) MainLoopCycle(g, GameRoutines());
}

}  // namespace

TEST(MainLoop, MenuStandsOnEvenRowsWithThePromptAtRow22) {
    Session s(Script({"wait 1", "screen"}));
    s.NewGame(0);
    s.Run(Cycles);
    EXPECT_EQ(s.row(0, 1), "         ZAROZODU' ZOVEZUR IVUZ");
    const char* entries[] = {"1 - CHARACTER PROFILE", "2 - DRAGONWING STATUS", "3 - TRANSFER DRAGONRIDER",
                             "4 - ASSIGN DRAGONRIDER", "5 - DELEGATE WINGS",   "6 - REQUEST CRAFTHALL",
                             "7 - WEYR COMMAND",      "8 - DRAGONRIDER CONCLAVE"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.row(0, 4 + 2 * i), entries[i]);
    EXPECT_EQ(s.row(0, 22), "ENTER COMMAND:");
    // One second is 200 ticks, 12 units: the date shows day 12 of the first hundred.
    EXPECT_EQ(s.row(0, 25), "       DAY 12. 0. 0 TENTH PASS");
}
