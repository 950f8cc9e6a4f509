// SPDX-License-Identifier: GPL-3.0-or-later
// Watching a recording: the replay is the recorded game at the recorded
// pace, it stops the moment its screen differs from the one recorded, and
// Esc ends it. In-process with stand-ins for the terminal, then the program
// itself in a pseudo-terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/saveload.h"
#include "platform/recording_host.h"
#include "platform/replay_host.h"
#include "tests/harness.h"
#include "tests/pty_game.h"

using namespace korvanth;
using namespace korvanth::test;
namespace fs = std::filesystem;

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// A stand-in for the terminal: keys typed at given moments, a clock that
// jumps to wherever it is asked to sleep, and the screens it was shown.
class FakeTerminal : public Host {
public:
    explicit FakeTerminal(std::vector<std::pair<double, Key>> keys = {}) : keys_(std::move(keys)) {}
    void present(const Screen& screen) override {
        last = screen;
        ++presents;
    }
    void pollInput(std::vector<Key>& out, bool) override {
        while (next_ < keys_.size() && keys_[next_].first <= now_) out.push_back(keys_[next_++].second);
    }
    double now() override { return now_; }
    void sleepUntil(double t) override {
        if (next_ < keys_.size()) t = std::min(t, std::max(now_, keys_[next_].first));
        if (t == kForever) throw HostQuit{99};  // nothing could ever wake it
        now_ = std::max(now_, t);
    }
    Audio& audio() override { return audio_; }
    bool audioAvailable() override { return false; }
    bool runProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    void finish(const Screen& screen) override {
        last = screen;
        finished = true;
    }

    Screen last;
    int presents = 0;
    bool finished = false;

private:
    std::vector<std::pair<double, Key>> keys_;
    std::size_t next_ = 0;
    double now_ = 0;
    double zero_ = 0;
    HeadlessAudio audio_{zero_};
};

std::vector<std::pair<double, Key>> Keys(std::initializer_list<std::pair<double, std::string>> parts) {
    std::vector<std::pair<double, Key>> keys;
    for (const auto& [t, text] : parts)
        for (char c : text)
            keys.emplace_back(t, c == '\n' ? kKeyEnter : c == '\x1b' ? kKeyEsc : static_cast<unsigned char>(c));
    return keys;
}

// Plays a whole game on `host` as the program does; the exit status.
int Play(Host& host, const std::string& saveDir, std::uint64_t seed) {
    RunOptions run;
    run.paths = Paths{{KORVANTH_SOURCE_DATA_DIR}, saveDir};
    run.seed = seed;
    return RunGame(host, run).status;
}

// The save the sessions load: a new game, its events far off.
std::string FixtureSave() {
    Session s("");
    s.NewGame(0);
    Quiet(s.g.state);
    s.g.state.CharacterUpdateTime = static_cast<std::int32_t>(s.g.state.GameTime) + 1;
    return SaveText(s.g.state);
}

void PutSave(const std::string& dir, const std::string& text) {
    std::ofstream(fs::path(dir) / "vael_a.sav", std::ios::binary) << text;
}

// A session that loads save a, looks at the status board (the wingleaders'
// names) and the profile of a holder (his hold's name), then ends with Esc.
struct Recorded {
    std::string script;
    Screen farewell;
    double escAt = 0;
};
Recorded RecordSession(const std::string& saveDir) {
    FakeTerminal typist(Keys({{0.5, "reload\n"},
                              {1.2, "a\n"},
                              {2.0, " "},
                              {3.1, "2\n"},
                              {4.4, " "},
                              {5.3, "1\n"},
                              {6.0, "140\n"},
                              {7.5, " "},
                              {9.25, "\x1b"}}));
    std::ostringstream out;
    {
        RecordingHost recorder(typist, out);
        CheckpointHost checked(recorder, out);
        EXPECT_EQ(Play(checked, saveDir, 4), 0);
    }
    Recorded r;
    r.script = "# seed 4\n" + out.str();
    r.farewell = typist.last;
    r.escAt = typist.now();
    return r;
}

Recording Parse(const std::string& script) {
    Recording rec;
    std::string error;
    EXPECT_TRUE(ParseRecording(script, rec, error)) << error;
    return rec;
}

}  // namespace

TEST(Replay, ShowsTheRecordedGameAtItsPace) {
    TempDir saves;
    PutSave(saves.path(), FixtureSave());
    Recorded session = RecordSession(saves.path());
    Recording rec = Parse(session.script);
    EXPECT_GE(rec.checkpoints.size(), 5u);
    for (double speed : {1.0, 4.0}) {
        TempDir replaySaves;
        PutSave(replaySaves.path(), FixtureSave());
        FakeTerminal viewer;
        ReplayHost replay(viewer, Parse(session.script), speed);
        EXPECT_EQ(Play(replay, replaySaves.path(), 4), 0) << speed;
        ASSERT_TRUE(viewer.finished) << speed;
        EXPECT_EQ(viewer.last.rowText(12), session.farewell.rowText(12)) << speed;
        // The viewer's clock ran as long as the session did, divided by the speed.
        EXPECT_NEAR(viewer.now(), session.escAt / speed, 1e-9) << speed;
    }
}

TEST(Replay, StopsWhereADifferentSaveMakesADifferentGame) {
    TempDir saves;
    PutSave(saves.path(), FixtureSave());
    Recorded session = RecordSession(saves.path());
    // The same save a day later: the date shows it at the first prompt after
    // the load, whatever the game does next.
    std::string changed = FixtureSave();
    std::size_t line = 0;
    for (int i = 0; i < 800; ++i) line = changed.find('\n', line) + 1;
    std::size_t end = changed.find('\r', line);
    double gameTime = std::stod(changed.substr(line, end - line));
    changed.replace(line, end - line, " " + std::to_string(static_cast<int>(gameTime) + 20) + " ");
    TempDir replaySaves;
    std::ofstream(fs::path(replaySaves.path()) / "vael_a.sav", std::ios::binary) << changed;
    FakeTerminal viewer;
    ReplayHost replay(viewer, Parse(session.script), 8);
    try {
        Play(replay, replaySaves.path(), 4);
        ADD_FAILURE() << "the replay did not notice";
    } catch (const OutOfStep& step) {
        // Not before the save was loaded, and before the session's end.
        EXPECT_GT(step.at, 1.2);
        EXPECT_LT(step.at, session.escAt);
        EXPECT_FALSE(viewer.finished);
    }
}

TEST(Replay, EscOnTheTerminalEndsIt) {
    TempDir saves;
    PutSave(saves.path(), FixtureSave());
    Recorded session = RecordSession(saves.path());
    TempDir replaySaves;
    PutSave(replaySaves.path(), FixtureSave());
    FakeTerminal viewer(Keys({{1.0, "x"}, {4.0, "\x1b"}}));
    ReplayHost replay(viewer, Parse(session.script), 1);
    EXPECT_EQ(Play(replay, replaySaves.path(), 4), 0);
    EXPECT_FALSE(viewer.finished);
    EXPECT_NEAR(viewer.now(), 4.0, 0.01);
    // The x went nowhere: typed at the letter screen it would have made the
    // answer "xa" and the replay would have gone out of step.
}

TEST(Replay, HoldsTheLastScreenWhenTheRecordingRunsOut) {
    Recording rec = Parse(Script({"type J'xen", "enter", "type quilth", "enter", "type 0", "enter", "wait 1"}));
    TempDir saves;
    FakeTerminal viewer(Keys({{30.0, " "}}));
    ReplayHost replay(viewer, std::move(rec), 1);
    EXPECT_EQ(Play(replay, saves.path(), 1), 0);
    EXPECT_EQ(viewer.last.rowText(25), " END OF RECORDING: PRESS A KEY");
    EXPECT_DOUBLE_EQ(viewer.now(), 30.0);
}

TEST(Replay, RecordingLinesAreReadOrRefused) {
    Recording rec;
    std::string error;
    ASSERT_TRUE(
        ParseRecording("# seed 3\n# recorded by korvanth 1.2.3; replay with: x\n# data placname.dat "
                       "00000000000000ab\n# save vael_b.sav none\nat 1.5\n# screen 1.5 0123456789abcdef\n"
                       "type 2\n",
                       rec, error))
        << error;
    ASSERT_EQ(rec.checkpoints.size(), 1u);
    EXPECT_EQ(rec.checkpoints[0].at, 1.5);
    EXPECT_EQ(rec.checkpoints[0].screen, 0x0123456789abcdefull);
    ASSERT_EQ(rec.files.size(), 2u);
    EXPECT_EQ(rec.files[0].name, "placname.dat");
    EXPECT_EQ(rec.files[1].hash, "none");
    EXPECT_EQ(rec.version, "1.2.3");
    EXPECT_EQ(rec.steps.size(), 2u);  // the moment and the key
    for (const char* bad : {"# screen 1.5 12\n", "# screen x 0123456789abcdef\n",
                            "# screen 2 0123456789abcdef\n# screen 1 0123456789abcdef\n", "wait soon\n"})
        EXPECT_FALSE(ParseRecording(bad, rec, error)) << bad;
}

// The program itself: a session recorded in a terminal replays in one, and a
// changed data file is named when the replay goes out of step.
TEST(Replay, TheProgramRecordsAndReplays) {
    TempDir saves, data, files;
    for (const auto& f : fs::directory_iterator(KORVANTH_SOURCE_DATA_DIR))
        fs::copy_file(f.path(), fs::path(data.path()) / f.path().filename());
    std::string recording = (fs::path(files.path()) / "session.script").string();
    {
        PtyGame game(
            {"--record", recording, "--mute", "--seed", "9", "--save-dir", saves.path(), "--data-dir", data.path()});
        ASSERT_TRUE(game.await("YOUR NAME", 10));
        for (const char* keys : {"J'xen\r", "quilth\r", "0\r", " ", "2\r", " ", "9\r", "c\r", "\x1b"}) {
            game.type(keys);
            game.drain(0.4);
        }
        EXPECT_EQ(game.finish(10), 0);
    }
    ASSERT_TRUE(fs::exists(fs::path(saves.path()) / "vael_c.sav"));
    fs::remove(fs::path(saves.path()) / "vael_c.sav");
    {
        PtyGame replay({"--replay", recording, "--speed", "4", "--save-dir", saves.path(), "--data-dir", data.path()});
        EXPECT_EQ(replay.finish(20), 0) << replay.output();
        ExpectTerminalRestored(replay, "replay");
        // The replay saved too, but in a folder of its own: the player's
        // games are as they were.
        EXPECT_FALSE(fs::exists(fs::path(saves.path()) / "vael_c.sav"));
    }
    // Every person's name begins differently now: the wingleaders on the
    // status board are not the recorded ones.
    std::string names = ReadFileText(fs::path(data.path()) / "VAELNAME.txt");
    for (std::size_t i = 0; i < names.size(); ++i)
        if (i == 0 || names[i - 1] == '\n') names[i] = 'Q';
    std::ofstream(fs::path(data.path()) / "VAELNAME.txt", std::ios::binary) << names;
    {
        PtyGame replay({"--replay", recording, "--speed", "4", "--save-dir", saves.path(), "--data-dir", data.path()});
        EXPECT_EQ(replay.finish(20), 3);
        EXPECT_TRUE(replay.shows("went out of step")) << replay.output();
        EXPECT_TRUE(replay.shows("the data file VAELNAME.txt is not the one it was recorded with")) << replay.output();
        ExpectTerminalRestored(replay, "replay out of step");
    }
}
