// SPDX-License-Identifier: GPL-3.0-or-later
// Two games saving one letter at once, over and over, killed at random
// moments: whoever reads the save meanwhile, and whatever is left after,
// finds one whole save written by one of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "core/saveload.h"
#include "platform/save_disk.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

constexpr int kSavesEach = 40;

// Game `who` (0 or 1) as it stands at its save number k: two new games of
// different seeds, each save with its own count of Weyrseconds.
GameState Moment(Session& s, int who, int k) {
    GameState st = s.g.state;
    st.CharacterTable[0].name = who == 0 ? "A'ra" : "B'ro";
    st.WeyrsecondCount = static_cast<std::int16_t>(k % 101);
    return st;
}

// Runs one game in a child process: kSavesEach saves of letter c through the
// command, into `dir`. Its status: 0 when every save said nothing but its
// banner, 1 when one said it failed, 2 when the game stopped short.
pid_t StartGame(int who, const std::string& dir) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int status = 2;
    {
        std::vector<std::string> lines;
        for (int k = 0; k < kSavesEach; ++k) lines.insert(lines.end(), {"type c", "enter"});
        std::string script;
        for (const auto& l : lines) script += l + "\n";
        Session s(script, 100 + static_cast<std::uint64_t>(who));
        s.NewGame(0);
        Paths shared{{KORVANTH_SOURCE_DATA_DIR}, dir};
        int said = 0, done = 0;
        s.Run([&](Game& g) {
            for (int k = 0; k < kSavesEach; ++k) {
                Game mine{Moment(s, who, k), g.con, g.rng, g.persons, g.dragons, shared};
                SaveGame(mine);
                const Screen& screen = g.con.screen();
                said += screen.rowText(7).rfind("SAVING VAEL_C.SAV", 0) == 0 &&
                        screen.rowText(8).find_first_not_of(' ') == std::string::npos;
                ++done;
            }
        });
        if (done == kSavesEach) status = said == kSavesEach ? 0 : 1;
    }
    _exit(status);
}

// Every text a save of either game can have.
std::set<std::string> WholeSaves() {
    std::set<std::string> whole;
    for (int who = 0; who < 2; ++who) {
        Session s("", 100 + static_cast<std::uint64_t>(who));
        s.NewGame(0);
        for (int k = 0; k < kSavesEach; ++k) whole.insert(SaveText(Moment(s, who, k)));
    }
    return whole;
}

// What stands beside the save: the temporary files of games that died saving.
int Others(const std::string& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().filename() != "vael_c.sav";
    return n;
}

}  // namespace

TEST(SaveRace, TwoGamesSavingOneLetterLeaveOnlyWholeSaves) {
    const std::set<std::string> whole = WholeSaves();
    ASSERT_EQ(whole.size(), 2u * kSavesEach);
    std::mt19937 draw(22);
    const int rounds = 60;  // the first 10 run to their end, the rest are killed
    long reads = 0, wholeReads = 0, filesLeft = 0, wholeLeft = 0;
    for (int round = 0; round < rounds; ++round) {
        TempDir dir;
        const std::string path = dir.path() + "/vael_c.sav";
        const bool killed = round >= 10;
        pid_t games[2] = {StartGame(0, dir.path()), StartGame(1, dir.path())};
        ASSERT_GT(games[0], 0);
        ASSERT_GT(games[1], 0);
        auto stop = std::chrono::steady_clock::now() + std::chrono::microseconds(20000 + draw() % 200000);
        int running = 2;
        int status[2] = {-1, -1};
        while (running > 0) {
            if (std::filesystem::exists(path)) {
                std::string text = ReadFileText(path);
                // A file that was renamed away between the test and the read reads as empty.
                if (!text.empty() || std::filesystem::exists(path)) {
                    ++reads;
                    wholeReads += whole.count(text);
                    EXPECT_EQ(whole.count(text), 1u) << "round " << round << ": a read of " << text.size() << " bytes";
                }
            }
            if (killed && std::chrono::steady_clock::now() >= stop) {
                for (pid_t p : games) kill(p, SIGKILL);
            }
            for (int i = 0; i < 2; ++i) {
                if (status[i] != -1) continue;
                int st = 0;
                if (waitpid(games[i], &st, WNOHANG) == games[i]) {
                    status[i] = st;
                    --running;
                }
            }
        }
        if (!killed) {
            for (int st : status) {
                ASSERT_TRUE(WIFEXITED(st));
                EXPECT_EQ(WEXITSTATUS(st), 0) << "round " << round << ": a game's message was not its save's";
            }
        }
        if (std::filesystem::exists(path)) {
            ++filesLeft;
            std::string text = ReadFileText(path);
            wholeLeft += whole.count(text);
            EXPECT_EQ(whole.count(text), 1u) << "round " << round << ": " << text.size() << " bytes left";
        } else {
            EXPECT_TRUE(killed) << "round " << round << ": two games ended and left no save";
        }
        // The next save clears what a killed game left half made.
        FileSaveDisk disk;
        ASSERT_EQ(WriteWhole(disk, path, *whole.begin()), WriteOutcome::Written);
        EXPECT_EQ(Others(dir.path()), 0) << "round " << round;
    }
    std::cout << "rounds " << rounds << " reads " << reads << " whole " << wholeReads << " files left " << filesLeft
              << " whole " << wholeLeft << "\n";
    EXPECT_GT(reads, rounds);
    EXPECT_EQ(wholeReads, reads);
    EXPECT_EQ(wholeLeft, filesLeft);
}
