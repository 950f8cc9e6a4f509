// SPDX-License-Identifier: GPL-3.0-or-later
// The pacer: the clock's ticks and a second schedule of steps beside them,
// in virtual time, with and without the gathering of due work a terminal uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "core/clock.h"
#include "core/console/console.h"
#include "core/game.h"
#include "core/startup.h"
#include "platform/headless_host.h"
#include "tests/harness.h"

using namespace korvanth;

namespace {

// A host on a virtual clock that counts its wake-ups: keys come at given
// moments, and the first `stalls` sleeps overshoot their mark by `overshoot`.
class ClockHost : public Host {
public:
    explicit ClockHost(std::vector<std::pair<double, Key>> keys = {}, double overshoot = 0, int stalls = 0)
        : keys_(std::move(keys)), overshoot_(overshoot), stalls_(stalls) {}
    void present(const Screen& screen) override {
        ++presents;
        std::string date = screen.rowText(25);
        if (date != lastDate) ++dateChangesShown;
        lastDate = date;
    }
    void pollInput(std::vector<Key>& out, bool) override {
        while (next_ < keys_.size() && keys_[next_].first <= now_) out.push_back(keys_[next_++].second);
    }
    double now() override { return now_; }
    void sleepUntil(double t) override {
        double wake = t + (stalls_ > 0 ? overshoot_ : 0);
        if (stalls_ > 0) --stalls_;
        if (next_ < keys_.size()) wake = std::min(wake, std::max(now_, keys_[next_].first));
        if (wake == std::numeric_limits<double>::infinity()) throw HostQuit{0};
        if (wake > now_) {
            now_ = wake;
            ++wakes;
        }
    }
    // With a beat, sleeps for ticks last to the next beat, as the page does.
    double tickWake(double t) override { return beat > 0 ? std::ceil(t / beat) * beat + 0.001 : t; }
    Audio& audio() override { return audio_; }
    bool audioAvailable() override { return false; }
    bool runProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    void finish(const Screen&) override {}

    double beat = 0;
    int wakes = 0;
    int presents = 0;
    int dateChangesShown = 0;
    std::string lastDate;
    double now_ = 0;

private:
    std::vector<std::pair<double, Key>> keys_;
    std::size_t next_ = 0;
    double overshoot_;
    int stalls_;
    HeadlessAudio audio_{now_};
};

std::vector<ScriptStep> Waiting(double seconds) { return {{ScriptStep::Wait, 0, seconds}}; }

std::vector<std::string> Names(const char* stem, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(std::string(stem) + static_cast<char>('a' + i % 26) + "reth");
    return v;
}

// A new game whose clock runs at a prompt on a ClockHost, as at the menu,
// until a key ends the wait (and at least `seconds`, should events end it).
struct IdleGame {
    IdleGame(std::vector<std::pair<double, Key>> keys, double tickBatch)
        : host(std::move(keys)), con(host, Options(tickBatch)), g{GameState{}, con, rng, persons, dragons, paths} {
        con.setWidth(40);
        NewGame(g, 5);  // inside the Pass, where no turn of it is due
        test::Quiet(g.state);
        con.locate(22, 1);
        con.print("ENTER COMMAND: ");
    }
    static PaceOptions Options(double tickBatch) {
        PaceOptions o;
        o.tickBatchSeconds = tickBatch;
        return o;
    }
    void Run(double seconds) {
        while (host.now() < seconds && !con.keyWaiting()) {
            ClockWait(g);
            g.state.EventCode = 0;  // a chance event would end the wait: the clock goes on
        }
    }
    ClockHost host;
    Console con;
    Random rng{7};
    NameSource persons{Names("Tal", 225)}, dragons{Names("Vor", 184)};
    Paths paths;
    Game g;
};

}  // namespace

TEST(StepPace, StepsComeAtTheirPeriodScaledByTheSpeed) {
    struct Case {
        double period, speed;
    } cases[] = {{0.001, 1}, {0.001, 4}, {0.004, 0.5}, {0.0125, 1}};
    for (auto c : cases) {
        std::ostringstream out;
        HeadlessHost host(Waiting(1000), out);
        PaceOptions options;
        options.speed = c.speed;
        Console con(host, options);
        StepPace pace{c.period};
        con.startSteps(pace);
        const double step = c.period / c.speed;
        for (int k = 0; k < 2000; ++k) {
            con.awaitStep(pace);
            ASSERT_NEAR(host.now(), k * step, 1e-9) << c.period << " at speed " << c.speed << ", step " << k;
        }
    }
}

TEST(StepPace, ThePlayerSeesTheCursorWhereTheStepsBegan) {
    // The steps run at a prompt and draw elsewhere: the cursor stays at the
    // prompt, also when the pace starts afresh after a step.
    struct CaretHost : HeadlessHost {
        using HeadlessHost::HeadlessHost;
        void placeCaret(const Caret& c) override { shown = c; }
        Caret shown;
    };
    std::ostringstream out;
    CaretHost host(Waiting(1000), out);
    Console con(host);
    con.locate(23, 10);
    StepPace pace;
    con.startSteps(pace);
    for (int k = 0; k < 40; ++k) {
        con.awaitStep(pace);
        con.locate(25, 1 + k % 30);
        con.print("*");
        if (k == 20) con.startSteps(pace);
    }
    EXPECT_TRUE(host.shown.visible);
    EXPECT_EQ(host.shown.row, 23);
    EXPECT_EQ(host.shown.col, 10);
    // A timed message hides it.
    con.waitOrKey(0.5);
    EXPECT_FALSE(host.shown.visible);
}

TEST(StepPace, TheDefaultIsAThousandStepsASecond) {
    std::ostringstream out;
    HeadlessHost host(Waiting(1000), out);
    Console con(host);
    StepPace pace;
    con.startSteps(pace);
    for (int k = 0; k <= 1000; ++k) con.awaitStep(pace);
    EXPECT_NEAR(host.now(), 1.0, 1e-9);
}

TEST(StepPace, AClockWaitBetweenStepsLeavesThemWhereTheyWere) {
    std::ostringstream out;
    HeadlessHost host(Waiting(1000), out);
    Console con(host);
    StepPace pace;
    con.startSteps(pace);
    for (int k = 0; k < 5; ++k) con.awaitStep(pace);  // steps 0..4 ms; the next is due at 5 ms
    con.startTicks();
    for (int k = 0; k < 3; ++k) con.awaitTick();  // ticks at 4, 9 and 14 ms
    EXPECT_NEAR(host.now(), 0.014, 1e-9);
    // The steps due at 5..14 ms are late and come at once; 15 ms waits.
    for (int k = 0; k < 10; ++k) {
        con.awaitStep(pace);
        EXPECT_NEAR(host.now(), 0.014, 1e-9) << k;
    }
    con.awaitStep(pace);
    EXPECT_NEAR(host.now(), 0.015, 1e-9);
    // And the ticks keep their own schedule: the next is due at 19 ms.
    con.awaitTick();
    EXPECT_NEAR(host.now(), 0.019, 1e-9);
}

TEST(StepPace, AKeyCutsTheWaitShortAndStepsDoNotWaitWhileItWaits) {
    std::ostringstream out;
    std::vector<ScriptStep> steps{{ScriptStep::Wait, 0, 0.0025}, {ScriptStep::Key, 'k', 0}};
    HeadlessHost host(steps, out);
    Console con(host);
    StepPace pace;
    con.startSteps(pace);
    for (int k = 0; k < 3; ++k) con.awaitStep(pace);  // 0, 1 and 2 ms
    EXPECT_FALSE(con.keyWaiting());
    con.awaitStep(pace);  // due at 3 ms, cut short by the key at 2.5
    EXPECT_NEAR(host.now(), 0.0025, 1e-12);
    EXPECT_TRUE(con.keyWaiting());
    con.awaitStep(pace);
    EXPECT_NEAR(host.now(), 0.0025, 1e-12);
    EXPECT_EQ(con.readKey(), 'k');
}

TEST(StepPace, AStallIsNotRacedThrough) {
    // A sleep that comes back a second late (the machine was suspended): the
    // steps pick up from then instead of running a thousand at once.
    ClockHost host({}, 1.0, 1);
    Console con(host);
    StepPace pace;
    con.startSteps(pace);
    con.awaitStep(pace);
    con.awaitStep(pace);  // due at 0.001, sleeps and wakes at 1.001
    EXPECT_NEAR(host.now(), 1.001, 1e-9);
    con.awaitStep(pace);  // the schedule goes on from then
    EXPECT_NEAR(host.now(), 1.002, 1e-9);
    con.awaitStep(pace);
    EXPECT_NEAR(host.now(), 1.003, 1e-9);
}

TEST(StepPace, GatheredStepsRunTogetherAndNeverEarly) {
    // A terminal lets due work gather for a frame: a thousand steps of a
    // millisecond then take about sixty wake-ups, not a thousand, and no step
    // runs before its time or later than a frame after it.
    ClockHost host;
    PaceOptions options;
    options.stepBatchSeconds = 1.0 / 60;
    Console con(host, options);
    StepPace pace;
    con.startSteps(pace);
    for (int k = 0; k < 1000; ++k) {
        con.awaitStep(pace);
        const double due = k * 0.001;
        ASSERT_GE(host.now() + 1e-12, due) << k;
        ASSERT_LE(host.now(), due + 1.0 / 60 + 1e-9) << k;
    }
    // A wake-up comes once the steps of a frame are due: every 16th step.
    EXPECT_GE(host.wakes, 58);
    EXPECT_LE(host.wakes, 64);
}

// At a high speed steps gather for a thousand of them, not for a frame: a
// fall restarts its pace after every engagement, and a frame's sleep after
// each would make a hurried fall last far longer than its steps.
TEST(StepPace, AtAHighSpeedStepsGatherForAThousandOfThemAtMost) {
    struct Case {
        double speed, gather;
    } cases[] = {{1, 1.0 / 60}, {10, 1.0 / 60}, {100, 0.01}, {1000, 0.001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ClockHost host;
        PaceOptions options;
        options.speed = c.speed;
        options.stepBatchSeconds = 1.0 / 60;
        Console con(host, options);
        StepPace pace;
        con.startSteps(pace);
        con.awaitStep(pace);  // the first is due at once
        EXPECT_EQ(host.now(), 0);
        con.awaitStep(pace);  // the second waits for the gathering to end
        EXPECT_NEAR(host.now(), c.gather, 1e-9);
    }
}

TEST(TickPace, AnIdleClockWakesOnceAUnitOfTheDateAndShowsEveryUnit) {
    // The terminal's gathering: the date changes 12 times a second of play.
    IdleGame game({{30, 'k'}}, 1.0 / 12);
    const float start = game.g.state.GameTime;
    game.Run(30);
    const double units = std::round(game.g.state.GameTime) - std::round(start);
    EXPECT_NEAR(units, 360, 5);  // the float steps of the clock make it 11.9 a second here
    EXPECT_LE(game.host.wakes, 30 * 12 + 1);
    EXPECT_GE(game.host.wakes, 30 * 12 - 6);
    // Every wake-up shows a new date, and no date goes unshown.
    EXPECT_NEAR(game.host.dateChangesShown, units, 2);
    EXPECT_NEAR(game.host.presents, units, 2);
}

TEST(TickPace, GatheredTicksAreTheTicksOfAGameThatWokeForEach) {
    // Keys come between two gatherings, on a tick's moment and between
    // two ticks; the ticks before each run blind to it, as they would have.
    for (double at : {1.0, 1.2345, 2.0 + 1.0 / 7, 3.0017}) {
        IdleGame every({{at, 'k'}}, 0);
        IdleGame gathered({{at, 'k'}}, 1.0 / 12);
        every.Run(10);
        gathered.Run(10);
        EXPECT_EQ(every.g.state.GameTime, gathered.g.state.GameTime) << at;
        EXPECT_EQ(every.rng.rnd(1000000), gathered.rng.rnd(1000000)) << at;
        EXPECT_EQ(every.host.now(), gathered.host.now()) << at;
        EXPECT_EQ(gathered.con.readKey(), 'k');
        // The one woke for every tick, the other once a unit or for the key.
        EXPECT_GT(every.host.wakes, 150 * at);
        EXPECT_LT(gathered.host.wakes, 12 * at + 3);
    }
}

TEST(TickPace, TicksThatSleepOnToTheHostsBeatAreTheTicksOfAGameThatWokeForEach) {
    // The page shows a ticking date only on its beat, twice a second, and
    // sleeps until then: longer than a stall, yet no tick is lost or moved.
    for (double at : {1.0, 1.2345, 2.0 + 1.0 / 7, 2.499, 2.5, 3.0017}) {
        IdleGame every({{at, 'k'}}, 0);
        IdleGame beaten({{at, 'k'}}, 1.0 / 12);
        beaten.host.beat = 0.5;
        every.Run(10);
        beaten.Run(10);
        EXPECT_EQ(every.g.state.GameTime, beaten.g.state.GameTime) << at;
        EXPECT_EQ(every.rng.rnd(1000000), beaten.rng.rnd(1000000)) << at;
        EXPECT_EQ(every.host.now(), beaten.host.now()) << at;
        EXPECT_EQ(beaten.con.readKey(), 'k');
        EXPECT_LE(beaten.host.wakes, 2 * at + 3) << at;
        EXPECT_GE(beaten.host.wakes, 2 * at - 1) << at;
    }
}
