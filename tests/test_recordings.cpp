// Whole recorded games replayed headless: any change of behaviour shows as a
// difference in the screens or in the saved game. After an intended change,
// run the tests with KORVANTH_UPDATE_RECORDINGS=1 to write the new results,
// and read the difference before committing it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/harness.h"

using namespace korvanth::test;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
}

std::string Capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

}  // namespace

TEST(Recordings, ReplayAsRecorded) {
    fs::path dir = fs::path(KORVANTH_SOURCE_DATA_DIR).parent_path() / "tests" / "recordings";
    bool update = std::getenv("KORVANTH_UPDATE_RECORDINGS") != nullptr;
    int played = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".script") continue;
        std::string script = Read(entry.path());
        unsigned long seed = 1;
        if (script.rfind("# seed ", 0) == 0) seed = std::strtoul(script.c_str() + 7, nullptr, 10);
        TempDir save;
        std::string out =
            Capture(std::string("'") + KORVANTH_BINARY + "' --script '" + entry.path().string() + "' --seed " +
                    std::to_string(seed) + " --save-dir '" + save.path() + "' 2>&1 </dev/null");
        fs::path expected = fs::path(entry.path()).replace_extension(".expected");
        fs::path savedExpected = fs::path(entry.path()).replace_extension(".sav");
        std::string saved;
        for (const auto& f : fs::directory_iterator(save.path()))
            if (f.path().extension() == ".sav") saved += Read(f.path());
        if (update) {
            std::ofstream(expected, std::ios::binary) << out;
            std::ofstream(savedExpected, std::ios::binary) << saved;
        }
        EXPECT_EQ(out, Read(expected)) << entry.path().filename();
        EXPECT_EQ(saved, Read(savedExpected)) << entry.path().filename();
        ++played;
    }
    EXPECT_GT(played, 0);
}
