// SPDX-License-Identifier: GPL-3.0-or-later
// The korvanth program as a command-line user meets it: options, exit codes,
// messages, and scripted runs that replay exactly.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/harness.h"

using namespace korvanth::test;

namespace {

// Runs the program with `args` (already quoted), standard error joined to the output.
Ran Korvanth(const std::string& args) {
    return RunCommand(std::string("'") + KORVANTH_BINARY + "' " + args + " 2>&1 </dev/null");
}

std::string WriteScript(const TempDir& dir, const std::string& text) {
    std::string path = dir.path() + "/script.txt";
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(Program, HelpVersionAndBadOptions) {
    for (const char* spelling : {"--help", "-h"}) {
        Ran help = Korvanth(spelling);
        EXPECT_EQ(help.status, 0) << spelling;
        EXPECT_NE(help.out.find("Usage: korvanth"), std::string::npos) << spelling;
        EXPECT_NE(help.out.find("--script FILE"), std::string::npos) << spelling;
    }
    // Each refusal says what is wrong on its first line, then where to look.
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--bogus", "korvanth: unknown option '--bogus'\n"},
        {"--speed 0", "korvanth: --speed needs a number from 0.01 to 1000\n"},
        {"--seed -4", "korvanth: --seed needs a whole number\n"},
        {"--script", "korvanth: option --script needs a value\n"},
        {"--speed=", "korvanth: option --speed needs a value\n"},
        {"--script a --record b", "korvanth: --record plays in the terminal; it cannot go with --script\n"},
        // An option that takes no value refuses one.
        {"--version=1", "korvanth: option '--version' doesn't allow an argument\n"},
        {"--help=x", "korvanth: option '--help' doesn't allow an argument\n"},
        {"--mute=yes", "korvanth: option '--mute' doesn't allow an argument\n"},
        {"--records=", "korvanth: option '--records' doesn't allow an argument\n"},
    };
    for (const Case& c : cases) {
        Ran r = Korvanth(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, std::string(c.message) + "Try 'korvanth --help' for more information.\n") << c.args;
    }
}

// --version in the GNU form: the program and its version, the copyright, the
// licence, and that there is no warranty, one line each and nothing else.
TEST(Program, TheVersionNamesTheCopyrightAndTheLicence) {
    Ran version = Korvanth("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "korvanth " KORVANTH_VERSION
                           "\n"
                           "Copyright (C) 2026 The KORVANTH developers\n"
                           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                           "This is free software: you are free to change and redistribute it.\n"
                           "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Every option the help lists is one the program takes, each on one line
// that fits a terminal, and the help names this run's folders.
TEST(Program, TheHelpListsOptionsTheProgramTakes) {
    TempDir save;
    Ran help = Korvanth("--help --save-dir '" + save.path() + "' --data-dir '" KORVANTH_SOURCE_DATA_DIR "'");
    ASSERT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\nSaves and the hall of Weyrleaders: " + save.path() + "\n"), std::string::npos);
    EXPECT_NE(help.out.find(std::string("\nData files: ") + KORVANTH_SOURCE_DATA_DIR + "\n"), std::string::npos);
    std::istringstream lines(help.out);
    std::string line;
    int options = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 79u) << line;
        if (line.rfind("  --", 0) != 0) continue;
        ++options;
        std::istringstream words(line);
        std::string option, value;
        words >> option >> value;
        std::string given = option;
        if (value == "X" || value == "N") given += " 2";
        if (value == "DIR" || value == "FILE") given += " /dev/null";
        if (value == "LETTER") given += " a";
        Ran r = Korvanth(given + " --help");
        EXPECT_EQ(r.status, 0) << given << ": " << r.out;
    }
    EXPECT_GT(options, 0);
    EXPECT_NE(help.out.find("\n  --records "), std::string::npos);
}

TEST(Program, AMissingDataFileIsNamedWithTheFoldersSearched) {
    TempDir data, save;
    Ran r = Korvanth("--data-dir '" + data.path() + "' --save-dir '" + save.path() + "' --script /dev/null");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("VAELNAME.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(data.path()), std::string::npos) << r.out;
    // A short list is refused as plainly.
    std::ofstream(data.path() + "/VAELNAME.txt") << "Only\nThree\nNames\n";
    r = Korvanth("--data-dir '" + data.path() + "' --save-dir '" + save.path() + "' --script /dev/null");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("holds 3 items; the game needs 225"), std::string::npos) << r.out;
}

TEST(Program, ANameListWithANameTheGameCannotHoldIsRefused) {
    // Every name the game makes must come back from its own save, so a list
    // name too long for the screens, empty or unprintable stops the start.
    namespace fs = std::filesystem;
    fs::path shipped(KORVANTH_SOURCE_DATA_DIR);
    struct Case {
        const char* file;
        std::string name;
        const char* message;
    } cases[] = {
        {"VAELNAME.txt", "Abcdefghi", "holds a name the game cannot use, \"Abcdefghi\" (item 5): names are 1 to 8"},
        {"DRGNNAME.txt", "Abcdefghijth", "(item 5): names are 1 to 10 printable characters"},
        {"VAELNAME.txt", "", "holds a name the game cannot use, \"\" (item 5)"},
        {"VAELNAME.txt", "Ab\x01c", "(item 5)"},
    };
    for (const Case& c : cases) {
        TempDir data, save;
        for (const char* f : {"VAELNAME.txt", "DRGNNAME.txt", "placname.dat", "BALLADS.TXT"})
            fs::copy_file(shipped / f, fs::path(data.path()) / f);
        std::vector<std::string> lines;
        {
            std::ifstream in(shipped / c.file);
            for (std::string l; std::getline(in, l);) lines.push_back(l);
        }
        lines[4] = c.name;
        std::ofstream out(fs::path(data.path()) / c.file, std::ios::trunc);
        for (auto& l : lines) out << l << "\n";
        out.close();
        Ran r = Korvanth("--data-dir '" + data.path() + "' --save-dir '" + save.path() + "' --script /dev/null");
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(Program, AMalformedScriptLineStopsTheRun) {
    TempDir dir, save;
    std::string script = WriteScript(dir, "# fine\ntype J'xen\njump 3\n");
    Ran r = Korvanth("--script '" + script + "' --save-dir '" + save.path() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("script line 3"), std::string::npos) << r.out;
}

TEST(Program, AScriptedGameReplaysExactlyForItsSeed) {
    TempDir dir, save;
    std::string script = WriteScript(dir, Script({"type J'xen", "enter", "type quilth", "enter", "type 0", "enter",
                                                  "type x", "wait 20", "screen", "type 2", "enter", "screen", "esc"}));
    std::string args = "--script '" + script + "' --save-dir '" + save.path() + "' --seed 7";
    Ran a = Korvanth(args);
    Ran b = Korvanth(args);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    // Three screens: the two asked for and the farewell.
    std::size_t screens = 0;
    for (std::size_t p = a.out.find("@screen"); p != std::string::npos; p = a.out.find("@screen", p + 1)) ++screens;
    EXPECT_EQ(screens, 3u);
    Ran other = Korvanth("--script '" + script + "' --save-dir '" + save.path() + "' --seed 8");
    EXPECT_NE(a.out, other.out);
}

// A save folder on a disk that is full from the start: the game starts all
// the same, its name lists kept in memory, and a save says the disk is full.
// Nothing empty or partial is left behind. The full disk is a small tmpfs of
// a mount namespace of the test's own; where one cannot be made, the test is
// skipped (the seam's tests cover the same refusals).
TEST(Program, AFullDiskAtStartUpStopsNothingButTheSave) {
    if (system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace here";
    TempDir dir, save;
    std::string script =
        WriteScript(dir, Script({"type J'xen", "screen", "enter", "type quilth", "enter", "type 0", "enter", "type x",
                                 "wait 2", "type 9", "enter", "type a", "enter", "wait 1", "screen"}));
    std::string cmd =
        "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77; "
        "dd if=/dev/zero of=\"$1/filler\" bs=1k 2>/dev/null; "
        "\"$2\" --script \"$3\" --save-dir \"$1\" --data-dir \"$4\" --seed 5; echo \"status $?\"; "
        "ls -a \"$1\"' sh '" +
        save.path() + "' '" + KORVANTH_BINARY + "' '" + script + "' '" + KORVANTH_SOURCE_DATA_DIR + "' 2>&1 </dev/null";
    int status = 0;
    std::string out = CaptureCommand(cmd, status);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs here: " << out;
    EXPECT_NE(out.find("YOUR NAME:"), std::string::npos) << out;
    EXPECT_NE(out.find("SAVING VAEL_A.SAV"), std::string::npos) << out;
    EXPECT_NE(out.find("CANNOT SAVE VAEL_A.SAV:"), std::string::npos) << out;
    EXPECT_NE(out.find("THE DISK IS FULL OR FAILING"), std::string::npos) << out;
    EXPECT_NE(out.find("status 0"), std::string::npos) << out;
    // The folder holds only what the test put there.
    EXPECT_NE(out.find("\n.\n..\nfiller\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("VAELNAME"), std::string::npos) << out;
    EXPECT_EQ(out.find("vael_a"), std::string::npos) << out;
}
