// The pacer: the clock's ticks and a second schedule of steps beside them,
// in virtual time, with and without the gathering of due work a terminal uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "core/console/console.h"
#include "platform/headless_host.h"

using namespace korvanth;

namespace {

// A host on a virtual clock that counts its wake-ups: keys come at given
// moments, and a sleep may overshoot its mark as a busy machine's does.
class ClockHost : public Host {
public:
    explicit ClockHost(std::vector<std::pair<double, Key>> keys = {}, double overshoot = 0)
        : keys_(std::move(keys)), overshoot_(overshoot) {}
    void present(const Screen&) override {}
    void pollInput(std::vector<Key>& out, bool) override {
        while (next_ < keys_.size() && keys_[next_].first <= now_) out.push_back(keys_[next_++].second);
    }
    double now() override { return now_; }
    void sleepUntil(double t) override {
        double wake = t + overshoot_;
        if (next_ < keys_.size()) wake = std::min(wake, std::max(now_, keys_[next_].first));
        if (wake == std::numeric_limits<double>::infinity()) throw HostQuit{0};
        if (wake > now_) {
            now_ = wake;
            ++wakes;
        }
    }
    Audio& audio() override { return audio_; }
    bool audioAvailable() override { return false; }
    bool runProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    void finish(const Screen&) override {}

    int wakes = 0;
    double now_ = 0;

private:
    std::vector<std::pair<double, Key>> keys_;
    std::size_t next_ = 0;
    double overshoot_;
    HeadlessAudio audio_{now_};
};

std::vector<ScriptStep> Waiting(double seconds) { return {{ScriptStep::Wait, 0, seconds}}; }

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
    ClockHost host({}, 1.0);
    Console con(host);
    StepPace pace;
    con.startSteps(pace);
    con.awaitStep(pace);
    con.awaitStep(pace);  // sleeps, wakes at 1.001
    EXPECT_NEAR(host.now(), 1.001, 1e-9);
    con.awaitStep(pace);  // due at 0.002: far behind, so it is due now
    EXPECT_NEAR(host.now(), 1.001, 1e-9);
    con.awaitStep(pace);  // and the next one a period later
    EXPECT_NEAR(host.now(), 2.002, 1e-9);
}

TEST(StepPace, GatheredStepsRunTogetherAndNeverEarly) {
    // A terminal lets due work gather for a frame: a thousand steps of a
    // millisecond then take about sixty wake-ups, not a thousand, and no step
    // runs before its time or later than a frame after it.
    ClockHost host;
    PaceOptions options;
    options.tickBatchSeconds = 1.0 / 60;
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
