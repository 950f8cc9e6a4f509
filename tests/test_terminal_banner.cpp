// SPDX-License-Identifier: GPL-3.0-or-later
// The banner of a save or a load in a pseudo-terminal read by a small
// emulator: drawn and kept in view for a moment before the menu comes back,
// unless a key comes first. The session is recorded (--record), which skips
// the opening.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/pty_game.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(SaveBanner, StaysInViewUntilItsTimeOrAKey) {
    TempDir dir;
    probe::PtyGame game(KORVANTH_BINARY,
                        {"--mute", "--seed", "3", "--save-dir", dir.path(), "--data-dir", KORVANTH_SOURCE_DATA_DIR,
                         "--record", dir.path() + "/s.script"},
                        "xterm", 25, 80);
    const probe::VtScreen& s = game.screen();
    ASSERT_TRUE(probe::PlayToTheMenu(game));

    struct Case {
        const char* command;
        const char* banner;
        bool key;  // a key typed as soon as the banner shows
    } cases[] = {
        {"9\ra\r", "SAVING VAEL_A.SAV", false},
        {"10\ra\r", "LOADING VAEL_A.SAV", false},
        {"9\rb\r", "SAVING VAEL_B.SAV", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        game.type(c.command);
        // The menu is drawn over the banner in the same moment, so it shows
        // only because it is kept.
        ASSERT_TRUE(game.waitFor(c.banner, 5));
        const auto seen = std::chrono::steady_clock::now();
        EXPECT_FALSE(s.contains("ENTER COMMAND:"));
        if (c.key) {
            game.type("x");
            ASSERT_TRUE(game.waitFor("ENTER COMMAND:", 5));
            EXPECT_LT(SecondsSince(seen), 0.4);  // it would have stood half a second
        } else {
            game.pump(0.2);
            EXPECT_TRUE(s.contains(c.banner));
            EXPECT_FALSE(s.contains("ENTER COMMAND:"));
            ASSERT_TRUE(game.waitFor("ENTER COMMAND:", 5));
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/vael_a.sav"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/vael_b.sav"));
}
