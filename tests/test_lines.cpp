// SPDX-License-Identifier: GPL-3.0-or-later
// The line mode (korvanth --lines) as a player meets it: in a terminal that
// knows nothing (TERM=dumb), with keys and transcript in files and pipes, and
// a recorded game replayed in it and on the drawn screen alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/harness.h"
#include "tests/pty_game.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Only text: printable characters (UTF-8 too), line ends and the backspace
// of an echoed Backspace. No escape sequence, no other control.
void ExpectOnlyText(const std::string& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        const bool text = c == '\n' || c == '\r' || c == '\b' || (c >= 32 && c != 127);
        if (!text) {
            ADD_FAILURE() << "byte " << static_cast<int>(c) << " written at " << i << ": ..."
                          << out.substr(i > 40 ? i - 40 : 0, 60);
            return;
        }
    }
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

const std::regex kDateLine(R"(DAY +\d+\. *\d+\. *\d+ TENTH PASS)");

int DateLines(const std::string& out) {
    int n = 0;
    for (const auto& l : LinesOf(out)) n += std::regex_match(l, kDateLine) ? 1 : 0;
    return n;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TEST(LinesPty, QuestionsStandAtTheLineEndTheDateComesWhenAskedAndNothingButTextIsWritten) {
    TempDir dir;
    PtyGame game({"--lines", "--mute", "--seed", "5", "--save-dir", dir.path(), "--data-dir", KORVANTH_SOURCE_DATA_DIR},
                 "dumb");
    ASSERT_TRUE(game.started());
    // The opening's title once, its sweeps of blocks not at all.
    ASSERT_TRUE(game.await("YOUR NAME: ", 30)) << game.output();
    game.drain(0.3);
    EXPECT_TRUE(EndsWith(game.output(), "\nYOUR NAME: ")) << game.output();
    EXPECT_NE(game.output().find("EMBERWRIGHT GAMEWORK\r\n"), std::string::npos);
    EXPECT_EQ(game.output().find("\xe2\x96\x88"), std::string::npos);  // no block

    // The player's typing is echoed on the question's line.
    game.type("J'xen");
    ASSERT_TRUE(game.await("YOUR NAME: J'xen", 5));
    game.type("\r");
    ASSERT_TRUE(game.await("DRAGON'S NAME: ", 5));
    game.type("quilth\r");
    ASSERT_TRUE(game.await("TIME: ", 5));
    game.type("0");
    ASSERT_TRUE(game.await("TIME: 0", 5));
    game.type("\r");
    ASSERT_TRUE(game.await("PRESS ANY KEY TO BEGIN:", 5));
    game.drain(0.2);
    EXPECT_TRUE(EndsWith(game.output(), "\r\nPRESS ANY KEY TO BEGIN:\r\n"));  // the cursor is on the next line
    game.type("x");
    ASSERT_TRUE(game.await("ENTER COMMAND: ", 5));

    // The menu at rest writes nothing: the clock runs, its date is not news.
    game.drain(0.5);
    const std::size_t atRest = game.output().size();
    game.drain(2.0);
    EXPECT_EQ(game.output().size(), atRest) << game.output().substr(atRest);
    EXPECT_TRUE(EndsWith(game.output(), "\r\nENTER COMMAND: "));
    EXPECT_EQ(DateLines(game.output()), 0);

    // Ctrl-T: the date on a line of its own, and the question and the typing
    // on it written again after it.
    game.type("2");
    ASSERT_TRUE(game.await("ENTER COMMAND: 2", 5));
    game.type("\x14");
    ASSERT_TRUE(game.await(" TENTH PASS\r\nENTER COMMAND: 2", 5)) << game.output();
    EXPECT_EQ(DateLines(game.output()), 1);
    game.type("\b");
    ASSERT_TRUE(game.await("ENTER COMMAND: 2\b \b", 5));
    game.type("2\r");
    ASSERT_TRUE(game.await("PRESS ANY KEY TO CONTINUE:", 5));
    EXPECT_NE(game.output().find("\r\nDRAGONWING STATUS:\r\n"), std::string::npos);
    game.type("\x1b");
    EXPECT_EQ(game.finish(10), 0);
    ExpectOnlyText(game.output());
    ExpectTerminalRestored(game, "the line mode");
}

TEST(LinesPipe, KeysFromStandardInputPlayAWholeGameAndLeaveItsTranscript) {
    TempDir dir;
    const std::string keys = dir.path() + "/keys.txt";
    // A new game, the status board, the date asked for, a save under A, Esc.
    std::ofstream(keys, std::ios::binary) << "J'xen\r\nquilth\r\n0\r\nx2\r\n\x14x9\ra\r\x1b";
    int status = 0;
    const std::string out =
        CaptureCommand(Quoted(KORVANTH_BINARY) + " --lines --mute --seed 5 --save-dir " + Quoted(dir.path()) +
                           " --data-dir " + Quoted(KORVANTH_SOURCE_DATA_DIR) + " < " + Quoted(keys) + " 2>&1",
                       status);
    EXPECT_EQ(status, 0) << out;
    ExpectOnlyText(out);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/vael_a.sav"));
    const std::vector<std::string> lines = LinesOf(out);
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    // A CR LF is one Enter: the answers are the ones typed.
    for (const char* line : {"YOUR NAME: J'xen", "DRAGON'S NAME: quilth", "TIME: 0", "ENTER COMMAND: 2",
                             "DRAGONWING STATUS:", "PRESS ANY KEY TO CONTINUE:", "ENTER COMMAND: 9"})
        EXPECT_TRUE(has(line)) << line << "\n" << out;
    // The Ctrl-T told the date at the question it came at.
    const auto date =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return std::regex_match(l, kDateLine); });
    ASSERT_NE(date, lines.end());
    EXPECT_EQ(*(date - 1), "PRESS ANY KEY TO CONTINUE:");
    EXPECT_EQ(DateLines(out), 1);

    // The farewell: the ballad's own lines, without the margin that centred
    // them, each as BALLADS.TXT has it.
    const std::string ballads = ReadFileText(std::filesystem::path(KORVANTH_SOURCE_DATA_DIR) / "BALLADS.TXT");
    std::size_t last = lines.size();
    while (last > 0 && lines[last - 1].empty()) --last;
    std::size_t first = last;
    while (first > 0 && !lines[first - 1].empty()) --first;
    ASSERT_GE(last - first, 2u) << out;
    for (std::size_t i = first; i < last; ++i) {
        EXPECT_NE(lines[i][0], ' ') << lines[i];
        EXPECT_NE(ballads.find("\n" + lines[i]), std::string::npos) << lines[i];
    }
}

TEST(LinesPipe, WhenTheKeysRunOutTheGameEndsAtItsNextQuestion) {
    TempDir dir;
    const std::string keys = dir.path() + "/keys.txt";
    std::ofstream(keys, std::ios::binary) << "J'xen\nquilth\n";
    int status = 0;
    const std::string out =
        CaptureCommand(Quoted(KORVANTH_BINARY) + " --lines --mute --seed 5 --save-dir " + Quoted(dir.path()) +
                           " --data-dir " + Quoted(KORVANTH_SOURCE_DATA_DIR) + " < " + Quoted(keys),
                       status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(EndsWith(out, "\nTIME: \n")) << out;
}

// One game, two front ends: a game recorded on the drawn screen replays in
// the line mode and on the screen alike, each checkpoint's screen (the
// console model's cells when a key went in) the one recorded.
TEST(LinesReplay, ARecordedGamePlaysTheSameInLinesAsOnTheScreen) {
    TempDir dir;
    const std::string rec = dir.path() + "/game.script";
    {
        PtyGame game({"--mute", "--seed", "7", "--save-dir", dir.path(), "--data-dir", KORVANTH_SOURCE_DATA_DIR,
                      "--record", rec});
        ASSERT_TRUE(game.await("YOUR NAME", 20));
        game.type("J'xen\r");
        ASSERT_TRUE(game.await("DRAGON'S NAME", 5));
        game.type("quilth\r");
        ASSERT_TRUE(game.await("TIME", 5));
        game.type("0\r");
        ASSERT_TRUE(game.await("PRESS ANY KEY TO BEGIN", 5));
        game.type("x");
        game.drain(1.0);
        game.type("2\r");
        ASSERT_TRUE(game.await("DRAGONWING STATUS", 5));
        game.type("x");
        game.drain(1.5);
        game.type("9\r");
        ASSERT_TRUE(game.await("Enter file letter", 5));
        game.type("a\r");
        game.drain(3.0);
        game.type("\x1b");
        ASSERT_EQ(game.finish(10), 0);
    }
    const std::string recording = ReadFileText(rec);
    int checkpoints = 0;
    for (const auto& l : LinesOf(recording)) checkpoints += l.rfind("# screen ", 0) == 0 ? 1 : 0;
    ASSERT_GE(checkpoints, 6) << recording;
    std::filesystem::remove(dir.path() + "/vael_a.sav");  // as it was when the recording began

    for (const bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "in lines" : "on the screen");
        std::vector<std::string> args = {"--replay",   rec,        "--speed",    "10",
                                         "--save-dir", dir.path(), "--data-dir", KORVANTH_SOURCE_DATA_DIR};
        if (lines) args.insert(args.begin(), "--lines");
        PtyGame replay(args, lines ? "dumb" : "xterm");
        const int status = replay.finish(60);
        EXPECT_EQ(status, 0) << replay.output();  // 3: out of step
        if (lines) {
            EXPECT_NE(replay.output().find("\r\nDRAGONWING STATUS:\r\n"), std::string::npos) << replay.output();
            ExpectOnlyText(replay.output());
        }
    }
}
