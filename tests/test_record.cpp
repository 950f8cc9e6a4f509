// SPDX-License-Identifier: GPL-3.0-or-later
// A session recorded on a real-time host replays headless to the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "core/saveload.h"
#include "platform/recording_host.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// A stand-in for the terminal: keys typed at given moments of real time,
// sleeps that overshoot their mark as a busy machine's do, and work that takes
// time, so keys also come in while the game is busy between two waits.
class TypistHost : public Host {
public:
    TypistHost(std::vector<std::pair<double, Key>> keys, double overshoot, double pollCost)
        : keys_(std::move(keys)), overshoot_(overshoot), pollCost_(pollCost) {}
    void present(const Screen&) override {}
    void pollInput(std::vector<Key>& out, bool) override {
        now_ += pollCost_;
        while (next_ < keys_.size() && keys_[next_].first <= now_) out.push_back(keys_[next_++].second);
    }
    double now() override { return now_; }
    void sleepUntil(double t) override {
        double wake = t + overshoot_;
        if (next_ < keys_.size()) wake = std::min(wake, std::max(now_, keys_[next_].first));
        if (wake == std::numeric_limits<double>::infinity()) throw HostQuit{0};
        now_ = std::max(now_, wake);
    }
    Audio& audio() override { return audio_; }
    bool audioAvailable() override { return false; }

private:
    std::vector<std::pair<double, Key>> keys_;
    std::size_t next_ = 0;
    double now_ = 0;
    double overshoot_;
    double pollCost_;
    double zero_ = 0;
    HeadlessAudio audio_{zero_};
};

// Keys typed from the given moments, `gap` seconds apart (0: all at once).
std::vector<std::pair<double, Key>> Typing(std::initializer_list<std::pair<double, std::string>> parts, double gap) {
    std::vector<std::pair<double, Key>> keys;
    for (const auto& [t, text] : parts) {
        double at = t;
        for (char c : text) {
            keys.emplace_back(at, c == '\n' ? kKeyEnter : c == '\x1b' ? kKeyEsc : static_cast<unsigned char>(c));
            at += gap;
        }
    }
    return keys;
}

}  // namespace

TEST(Record, AReplayReachesTheSameGame) {
    // Keys come mid-tick, during the refusal's wait, at the menu, in the
    // status board and in the profile; the ending ballad and its colour
    // depend on every draw made on the way.
    struct Case {
        double gap, overshoot, pollCost;
    } cases[] = {
        {0.013, 0, 0}, {0.013, 0.0013, 0}, {0, 0.0049, 0}, {0.0025, 0.0004, 0.00002}, {0.011, 0.0001, 0.00031}};
    for (auto c : cases) {
        double overshoot = c.overshoot;
        auto keys = Typing({{0.4, "Jxen\n"},
                            {1.1, "J'xen\n"},
                            {1.9, "quilth\n"},
                            {2.6, "0\n"},
                            {3.0, "x"},
                            {9.3, "2\n"},
                            {10.7, "x"},
                            {15.05, "1\n"},
                            {16.2, "12\n"},
                            {19.9, "999\n"},
                            {31.377, "\x1b"}},
                           c.gap);
        TypistHost typist(keys, overshoot, c.pollCost);
        std::ostringstream script;
        script << "# seed 5\n";
        TempDir saves;
        RunOptions run;
        run.paths = Paths{{KORVANTH_SOURCE_DATA_DIR}, saves.path()};
        run.seed = 5;
        std::string recordedState;
        std::string recordedEnd;
        {
            RecordingHost recorder(typist, script);
            GameOnHost room(recorder, run);
            RunGame(room, run);
            recordedState = SaveText(room.game.state);
            for (int r = 1; r <= 25; ++r) recordedEnd += room.con.screen().rowText(r) + "\n";
        }
        Session replay(script.str(), 5);
        replay.RunProgram();
        ASSERT_TRUE(replay.farewellShown()) << script.str();
        EXPECT_EQ(SaveText(replay.g.state), recordedState)
            << "gap " << c.gap << " overshoot " << overshoot << " poll " << c.pollCost;
        std::string replayEnd;
        for (int r = 1; r <= 25; ++r) replayEnd += replay.g.con.screen().rowText(r) + "\n";
        EXPECT_EQ(replayEnd, recordedEnd);
        EXPECT_GT(replay.g.state.GameTime, 100.0f);  // the clock really ran in between
    }
}

namespace {

// An inner host whose keys and clock the test moves by hand.
class HandHost : public TypistHost {
public:
    HandHost() : TypistHost({}, 0, 0) {}
    void pollInput(std::vector<Key>& out, bool) override {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
    std::vector<Key> pending;
};

}  // namespace

TEST(Record, AKeyThatComesAfterAnIdleMomentWaitsForTheClockToMove) {
    // The replay gives a key at the first idle moment at or after its time; a
    // key that came in after an idle moment of the same time must be given
    // later, or the replay would give it at that earlier moment.
    HandHost hand;
    std::ostringstream out;
    RecordingHost rec(hand, out);
    std::vector<Key> got;
    rec.pollInput(got, true);  // idle at time 0, nothing typed yet
    hand.pending = {'a'};
    rec.pollInput(got, false);  // the game is busy (a tick); the key comes in
    rec.pollInput(got, true);   // idle again, the clock has not moved
    EXPECT_TRUE(got.empty());
    rec.sleepUntil(0.005);  // so the clock moves by the least step and the key goes
    rec.pollInput(got, true);
    ASSERT_EQ(got, std::vector<Key>{'a'});
    EXPECT_GT(rec.now(), 0.0);
    EXPECT_LT(rec.now(), 1e-300);
    // Typed ahead of an idle moment, a key goes at once, with no time line.
    hand.pending = {'b'};
    got.clear();
    rec.pollInput(got, false);
    rec.pollInput(got, true);
    EXPECT_EQ(got, std::vector<Key>{'b'});
    rec.finish(Screen{});
    EXPECT_EQ(out.str(), "at 4.9406564584124654e-324\ntype ab\n");
}
