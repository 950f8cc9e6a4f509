// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen model, line input, the key buffer, the bell and the tone
// generator's timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/console/console.h"
#include "core/screens.h"
#include "platform/headless_host.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

struct Bench {
    explicit Bench(const std::string& script = "") : host(Steps(script), out), con(host) { con.setWidth(40); }
    static std::vector<ScriptStep> Steps(const std::string& script) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_TRUE(ParseScript(script, steps, error)) << error;
        return steps;
    }
    std::ostringstream out;
    HeadlessHost host;
    Console con;
};

}  // namespace

TEST(Screen, AFullWidthLineWrapsOnlyWhenMoreFollows) {
    Bench b;
    b.con.locate(3, 1);
    b.con.printLine(std::string(40, 'x'));
    b.con.print("y");
    EXPECT_EQ(b.con.screen().rowText(3), std::string(40, 'x'));
    EXPECT_EQ(b.con.screen().rowText(4), "y");  // no blank line after a full line
    b.con.locate(6, 39);
    b.con.print("abc");
    EXPECT_EQ(b.con.screen().rowText(6), std::string(38, ' ') + "ab");
    EXPECT_EQ(b.con.screen().rowText(7), "c");
}

TEST(Screen, LineEndsScrollOnlyTheWindow) {
    Bench b;
    b.con.locate(1, 1);
    b.con.print("top");
    b.con.setWindow(6, 8);
    b.con.locate(6, 1);
    for (const char* t : {"one", "two", "three", "four"}) b.con.printLine(t);
    const Screen& s = b.con.screen();
    EXPECT_EQ(s.rowText(1), "top");
    EXPECT_EQ(s.rowText(5), "");
    EXPECT_EQ(s.rowText(6), "three");
    EXPECT_EQ(s.rowText(7), "four");
    EXPECT_EQ(s.rowText(8), "");
    EXPECT_EQ(s.rowText(9), "");
    b.con.clearWindow();
    EXPECT_EQ(s.rowText(6), "");
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.rowText(1), "top");
}

TEST(Screen, TabAndColours) {
    Bench b;
    b.con.colour(15, 2);
    b.con.cls();
    b.con.print("ab");
    b.con.tab(10);
    b.con.print("-");
    EXPECT_EQ(b.con.screen().rowText(1), "ab       -");
    EXPECT_EQ(b.con.screen().at(1, 10).fg, 15);
    EXPECT_EQ(b.con.screen().at(25, 40).bg, 2);  // the clear paints the background
    b.con.tab(5);                                // already past column 5: to the next line first
    EXPECT_EQ(b.con.screen().cursorRow(), 2);
    EXPECT_EQ(b.con.screen().cursorCol(), 5);
}

TEST(Screen, BellBeepsAndPrintsNothing) {
    Bench b;
    b.con.printLine("NAME TOO LONG\a\a");
    EXPECT_EQ(b.con.screen().rowText(1), "NAME TOO LONG");
    EXPECT_EQ(b.host.recordedAudio().bells.size(), 2u);
}

TEST(Screen, ClearMessageAreaLeavesRowsAboveAlone) {
    Session s("");
    Game& g = s.g;
    g.con.setWidth(40);
    for (int r = 1; r <= 25; ++r) {
        g.con.locate(r, 1);
        g.con.print("row");
    }
    ClearMessageArea(g);
    for (int r = 1; r <= 21; ++r) EXPECT_EQ(g.con.screen().rowText(r), "row") << r;
    for (int r = 22; r <= 25; ++r) EXPECT_EQ(g.con.screen().rowText(r), "") << r;
    EXPECT_EQ(g.con.screen().windowTop(), 1);
    EXPECT_EQ(g.con.screen().windowBottom(), 25);
}

TEST(LineInput, EditsTrimsAndRefusesACommaWithRedoFromStart) {
    Bench b(Script({"type  ab", "backspace", "type c ", "enter", "type x,y", "enter", "type ok", "enter"}));
    b.con.print("NAME: ");
    EXPECT_EQ(b.con.readLine("NAME: "), "ac");
    EXPECT_EQ(b.con.screen().rowText(1), "NAME:  ac");
    b.con.print("NAME: ");
    EXPECT_EQ(b.con.readLine("NAME: "), "ok");
    EXPECT_EQ(b.con.screen().rowText(2), "NAME: x,y");
    EXPECT_EQ(b.con.screen().rowText(3), "Redo from start");
    EXPECT_EQ(b.con.screen().rowText(4), "NAME: ok");
}

TEST(LineInput, KeepsAtMost255Characters) {
    Bench b(Script({"type " + std::string(300, 'k'), "enter"}));
    EXPECT_EQ(b.con.readLine().size(), 255u);
}

TEST(LineInput, NumericAnswersMustBeNumbers) {
    Bench b(Script({"type 12abc", "enter", "enter", "type -3.5", "enter"}));
    b.con.print("TIME: ");
    EXPECT_EQ(b.con.readNumber("TIME: "), 0);  // the empty answer
    EXPECT_EQ(b.con.screen().rowText(2), "Redo from start");
    EXPECT_EQ(b.con.screen().rowText(3), "TIME:");
    EXPECT_EQ(b.con.readNumber(), -3.5);
}

TEST(Keyboard, WaitOrKeyEndsEarlyAndKeepsTheKey) {
    Bench b(Script({"type q"}));
    double t0 = b.host.now();
    b.con.waitOrKey(2);
    EXPECT_LT(b.host.now() - t0, 0.01);
    EXPECT_TRUE(b.con.keyWaiting());
    EXPECT_EQ(b.con.readKey(), 'q');
    // With no key at hand the wait runs its full length.
    Bench quiet(Script({"wait 5"}));
    quiet.con.waitOrKey(2);
    EXPECT_NEAR(quiet.host.now(), 2.0, 1e-9);
}

TEST(Keyboard, EscEndsTheGameOnlyWhileTheTrapIsArmed) {
    Bench b(Script({"esc", "esc"}));
    EXPECT_EQ(b.con.readKey(), kKeyEsc);
    b.con.armEscTrap(true);
    EXPECT_THROW(b.con.readKey(), FarewellRequest);
}

TEST(Sound, NotesFollowTheMacroString) {
    Bench b;
    b.con.playMusic("mbo2l16bbl8b");
    const auto& t = b.host.recordedAudio().tones;
    ASSERT_EQ(t.size(), 6u);  // three notes, each with its rest
    double b2 = 440.0 * std::pow(2.0, (12 * 2 + 24 + 11 - 69) / 12.0);
    EXPECT_NEAR(t[0].hz, b2, 1e-9);
    EXPECT_NEAR(t[0].seconds, 0.125 * 7 / 8, 1e-9);  // a sixteenth at 120 a minute
    EXPECT_EQ(t[1].hz, 0);
    EXPECT_NEAR(t[1].seconds, 0.125 / 8, 1e-9);
    EXPECT_NEAR(t[4].seconds, 0.25 * 7 / 8, 1e-9);
    EXPECT_NEAR(t[4].start, 0.25, 1e-9);  // queued behind the two sixteenths
    // Middle C is octave 3; a flat lowers a semitone.
    b.con.tone(37, 0);
    b.con.playMusic("o3l4c e-");
    EXPECT_NEAR(t[t.size() - 4].hz, 261.6255653, 1e-6);
    EXPECT_NEAR(t[t.size() - 2].hz, 311.1269837, 1e-6);
}

TEST(Sound, ForegroundWaitsForTheSoundBeforeButNotForItself) {
    Bench b(Script({"wait 100"}));
    b.con.playMusic("mf");
    b.con.tone(440, 18.2);           // about a second
    EXPECT_LT(b.host.now(), 0.001);  // returns as soon as it starts
    b.con.tone(220, 1);
    EXPECT_NEAR(b.host.now(), 18.2 * 65536.0 / 1193182.0, 1e-9);  // waited for the first
    // A hum of 65535 ticks holds nothing up; the stop tone ends it at once.
    b.con.tone(37, 0);
    double t0 = b.host.now();
    b.con.tone(100, 65535);
    EXPECT_EQ(b.host.now(), t0);
    b.con.tone(37, 0);
    b.con.tone(300, 2);
    EXPECT_EQ(b.host.now(), t0);
}

TEST(Sound, BackgroundQueuesAndReturnsAtOnce) {
    Bench b(Script({"wait 100"}));
    b.con.playMusic("mbo4l4cdefg");
    EXPECT_EQ(b.host.now(), 0);
    EXPECT_FALSE(b.con.foregroundMusic());
    b.con.tone(500, 9.1);
    EXPECT_EQ(b.host.now(), 0);
    EXPECT_NEAR(b.host.recordedAudio().tones.back().start, 2.5, 1e-9);
}

// --speed X makes every tone and note X times as short, rests and the waits
// of foreground sound too; the pitch stays.
TEST(Sound, TheSpeedScalesLengthsAndLeavesThePitch) {
    const double tick = 65536.0 / 1193182.0;
    for (double speed : {1.0, 4.0, 1000.0}) {
        SCOPED_TRACE(speed);
        PaceOptions pace;
        pace.speed = speed;
        std::ostringstream out;
        HeadlessHost host(Bench::Steps(Script({"wait 100"})), out);
        Console con(host, pace);
        con.setWidth(40);
        con.playMusic("mfo2l16b");
        con.tone(440, 18.2);
        con.tone(220, 1);
        const auto& t = host.recordedAudio().tones;
        ASSERT_EQ(t.size(), 4u);  // the note, its rest, two tones
        double b2 = 440.0 * std::pow(2.0, (12 * 2 + 24 + 11 - 69) / 12.0);
        EXPECT_NEAR(t[0].hz, b2, 1e-9);
        EXPECT_DOUBLE_EQ(t[0].seconds, 0.125 * 7 / 8 / speed);
        EXPECT_DOUBLE_EQ(t[1].seconds, 0.125 / 8 / speed);
        EXPECT_EQ(t[2].hz, 440);
        EXPECT_DOUBLE_EQ(t[2].seconds, 18.2 * tick / speed);
        EXPECT_EQ(t[3].hz, 220);
        // The second tone waited for the note and the first tone, no longer.
        EXPECT_NEAR(host.now(), (0.125 + 18.2 * tick) / speed, 1e-12);
    }
}
