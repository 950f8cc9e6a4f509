// SPDX-License-Identifier: GPL-3.0-or-later
// Regression games: whole games kept under tests/games, each a script (and,
// when it begins with saves, a folder NAME.start of them), the screens it
// printed (NAME.expected) and the saves it left (NAME.saves). Replayed by the
// program they must give the same again, byte for byte, and still show what
// each was chosen for, named in its "# covers:" lines: "lost flight",
// "threadfalls N", "saves N", "loads N". After an intended change of the
// game, run the tests with KORVANTH_UPDATE_GAMES=1 to write the new results,
// read the difference, and check that the covers still hold.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/harness.h"

using namespace korvanth::test;
namespace fs = std::filesystem;

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::set<std::string> SavesIn(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(dir, ec))
        if (f.path().extension() == ".sav") names.insert(f.path().filename().string());
    return names;
}

}  // namespace

TEST(Games, ReplayAsRecorded) {
    fs::path dir = fs::path(KORVANTH_SOURCE_DATA_DIR).parent_path() / "tests" / "games";
    std::vector<fs::path> games;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".script") games.push_back(entry.path());
    if (games.empty())
        GTEST_SKIP() << "no regression games in " << dir << " yet (docs/PROOF.md tells how to make them)";
    bool update = std::getenv("KORVANTH_UPDATE_GAMES") != nullptr;
    for (const fs::path& script : games) {
        const std::string name = script.stem().string();
        TempDir save;
        fs::path start = fs::path(script).replace_extension(".start");
        if (fs::is_directory(start))
            for (const auto& f : fs::directory_iterator(start))
                fs::copy_file(f.path(), fs::path(save.path()) / f.path().filename());
        int status = 0;
        std::string out = CaptureCommand(std::string("'") + KORVANTH_BINARY + "' --script '" + script.string() +
                                             "' --save-dir '" + save.path() + "' 2>&1 </dev/null",
                                         status);
        EXPECT_EQ(status, 0) << name;
        fs::path expected = fs::path(script).replace_extension(".expected");
        fs::path saves = fs::path(script).replace_extension(".saves");
        if (update) {
            std::ofstream(expected, std::ios::binary) << out;
            fs::remove_all(saves);
            fs::create_directories(saves);
            for (const auto& s : SavesIn(save.path())) fs::copy_file(fs::path(save.path()) / s, saves / s);
        }
        EXPECT_EQ(out, ReadFileText(expected)) << name;
        EXPECT_EQ(SavesIn(save.path()), SavesIn(saves)) << name;
        for (const auto& s : SavesIn(saves))
            EXPECT_EQ(ReadFileText(fs::path(save.path()) / s), ReadFileText(saves / s)) << name << " " << s;

        // What the game was chosen to show, it must show still.
        std::istringstream lines(ReadFileText(script));
        std::string line;
        int covers = 0;
        while (std::getline(lines, line)) {
            if (line.rfind("# covers: ", 0) != 0) continue;
            ++covers;
            std::istringstream c(line.substr(10));
            std::string what;
            std::size_t n = 1;
            c >> what;
            if (what == "lost") {
                EXPECT_GE(Count(out, "is the new Weyrleader"), 1u) << name << ": " << line;
                continue;
            }
            c >> n;
            if (what == "threadfalls")
                EXPECT_GE(Count(out, "END OF THREADFALL"), n) << name << ": " << line;
            else if (what == "saves")
                EXPECT_GE(SavesIn(saves).size(), n) << name << ": " << line;
            else if (what == "loads")
                EXPECT_GE(Count(out, "LOAD GAME"), n) << name << ": " << line;
            else
                ADD_FAILURE() << name << ": unknown cover: " << line;
        }
        EXPECT_GT(covers, 0) << name << " says nothing of what it covers";
    }
}
