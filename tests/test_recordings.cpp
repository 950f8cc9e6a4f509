// SPDX-License-Identifier: GPL-3.0-or-later
// Whole recorded games replayed headless: any change of behaviour shows as a
// difference in the screens or in the saved game. After an intended change,
// run the tests with KORVANTH_UPDATE_RECORDINGS=1 to write the new results,
// and read the difference before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

using namespace korvanth::test;
namespace fs = std::filesystem;

namespace {

// The files of `dir` with extension `ext`, in name order, so the replays and
// the saves they leave come in the same order on every file system.
std::vector<fs::path> FilesOf(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ext) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(Recordings, ReplayAsRecorded) {
    fs::path dir = fs::path(KORVANTH_SOURCE_DATA_DIR).parent_path() / "tests" / "recordings";
    bool update = std::getenv("KORVANTH_UPDATE_RECORDINGS") != nullptr;
    int played = 0;
    for (const fs::path& path : FilesOf(dir, ".script")) {
        std::string script = ReadFileText(path);
        unsigned long seed = 1;
        if (script.rfind("# seed ", 0) == 0) seed = std::strtoul(script.c_str() + 7, nullptr, 10);
        TempDir save;
        int status = 0;
        std::string out =
            CaptureCommand(std::string("'") + KORVANTH_BINARY + "' --script '" + path.string() + "' --seed " +
                               std::to_string(seed) + " --save-dir '" + save.path() + "' 2>&1 </dev/null",
                           status);
        fs::path expected = fs::path(path).replace_extension(".expected");
        fs::path savedExpected = fs::path(path).replace_extension(".sav");
        std::string saved;
        for (const fs::path& f : FilesOf(save.path(), ".sav")) saved += ReadFileText(f);
        if (update) {
            std::ofstream(expected, std::ios::binary) << out;
            std::ofstream(savedExpected, std::ios::binary) << saved;
        }
        EXPECT_EQ(out, ReadFileText(expected)) << path.filename();
        EXPECT_EQ(saved, ReadFileText(savedExpected)) << path.filename();
        ++played;
    }
    EXPECT_GT(played, 0);
}
