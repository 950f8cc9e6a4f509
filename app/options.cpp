// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "core/datafiles.h"
#include "run/exit_status.h"

#ifndef KORVANTH_VERSION
// Has to be a string literal, because the texts that use it join it to the literals on either side
// at compile time.
#define KORVANTH_VERSION "0"
#endif

namespace korvanth {

namespace {

// The table does more than feed the help. ParseArgs looks each argument up here by its exact name,
// and an empty `value` is what makes it refuse `--mute=yes`. A new option therefore needs a row
// here and a branch there.
struct OptionHelp {
    const char* name;
    const char* value;  // what follows the option, or empty
    const char* meaning;
};

// Every option the program takes, as --help shows them: one line each, the
// details are the manual page's.
constexpr OptionHelp kOptionHelp[] = {
    {"--mute", "", "play without sound"},
    {"--lines", "", "play in plain lines of text (screen readers, braille)"},
    {"--speed", "X", "run the game clock X times as fast (0.01 to 1000)"},
    {"--seed", "N", "start the random generator from N (default: the clock)"},
    {"--save-dir", "DIR", "keep saves, name lists and the hall of Weyrleaders in DIR"},
    {"--data-dir", "DIR", "read the game's data files from DIR"},
    {"--script", "FILE", "play FILE headless, screens on standard output"},
    {"--hall", "", "with --script: add the game to the hall of Weyrleaders too"},
    {"--record", "FILE", "write this session to FILE as a script that replays it"},
    {"--replay", "FILE", "watch a recording at its pace (--speed X: X times as fast)"},
    {"--records", "", "print the hall of Weyrleaders (the best ten) and exit"},
    {"--chronicle", "LETTER", "print the chronicle kept with save LETTER and exit"},
    {"--plot", "", "with --chronicle: draw the weyr's standing over time"},
    {"--no-chronicle", "", "keep no chronicle of this game"},
    {"--help", "", "show this help and exit"},
    {"--version", "", "show the version and exit"},
};

// What --version prints, in the form GNU programs use.
std::string VersionText() {
    return "korvanth " KORVANTH_VERSION
           "\n"
           "Copyright (C) 2026 The KORVANTH developers\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Returns the status as well as printing, so that ParseArgs can end with a single return
// statement.
int UsageError(const std::string& message) {
    std::cerr << "korvanth: " << message << "\nTry 'korvanth --help' for more information.\n";
    return kExitUsage;
}

// The share folder beside the folder the program runs from (games/../share
// /korvanth), so an installed game finds its data under whatever prefix it
// was installed or packaged to.
std::optional<std::string> InstalledDataDir() {
    // /proc/self/exe is Linux's link to the running program. Where it cannot be read there is no
    // folder to offer, and ResolvePaths goes on without this candidate.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    // The first parent drops the program's name, the second the folder it is in:
    // /usr/games/korvanth gives /usr, then /usr/share/korvanth.
    return (exe.parent_path().parent_path() / "share" / "korvanth").string();
}

}  // namespace

// The help text, and where this run's files are.
std::string Usage(const std::string& saveDir, const std::string& dataDir) {
    std::ostringstream out;
    out << "Usage: korvanth [OPTION]...\n"
           "Lead a weyr of dragonriders on the world of Vael.\n\n";
    for (const OptionHelp& o : kOptionHelp) {
        std::string head = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : std::string());
        // The meanings start at column 21, or one space after a longer head. "  --mute" has 8
        // characters and is filled up to 21; "  --chronicle LETTER" has 20, so it gets just the
        // one space.
        head.resize(std::max<std::size_t>(head.size() + 1, 21), ' ');
        out << head << o.meaning << "\n";
    }
    out << "\nEsc ends the game at any time. Saved games: command 9 saves, 10 loads.\n"
           "A game in the terminal goes into the hall; a --script game only with --hall.\n"
           "Saves and the hall of Weyrleaders: "
        << saveDir << "\nData files: " << (dataDir.empty() ? std::string("not found") : dataDir)
        << "\nThe manual page korvanth(6) tells more.\n";
    return out.str();
}

// Works in two passes: the loop takes the arguments one by one into `o`, then the checks below it
// look at the whole set, so the order on the command line does not matter to them. An option given
// twice keeps its last value. On an error `o` may already be partly filled, so the caller must not
// go on with it.
std::optional<int> ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasValue = false;
        // Splits at the first '=' only, so a value may hold more of them: `--save-dir=a=b` gives
        // "--save-dir" and "a=b". Arguments that do not begin with "--" stay whole.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        // The value is the part after '=', or else the next argument. Taking that one moves `i`
        // on, so the loop does not read it again as an option; for this reason it must be called
        // just once per option.
        auto need = [&]() -> std::optional<std::string> {
            if (hasValue) return value;
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        // Only what --help lists is taken, so the help cannot leave one out.
        const OptionHelp* listed = std::find_if(std::begin(kOptionHelp), std::end(kOptionHelp),
                                                [&](const OptionHelp& h) { return a == h.name; });
        if (listed == std::end(kOptionHelp) && a != "-h") return UsageError("unknown option '" + a + "'");
        // An option that takes no value refuses one, as getopt does.
        if (hasValue && listed != std::end(kOptionHelp) && !*listed->value)
            return UsageError("option '" + a + "' doesn't allow an argument");
        // Only sets a flag and reads on, because main's help text shows the folders, which a later
        // --save-dir or --data-dir may still change.
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        // Ends the program on the spot: what follows is not looked at, while a wrong option before
        // it has already been reported.
        if (a == "--version") {
            std::cout << VersionText();
            return kExitOk;
        }
        if (a == "--mute") {
            o.mute = true;
        } else if (a == "--lines") {
            o.lines = true;
        } else if (a == "--plot") {
            o.plot = true;
        } else if (a == "--no-chronicle") {
            o.noChronicle = true;
        } else if (a == "--records") {
            o.records = true;
        } else if (a == "--hall") {
            o.hall = true;
        } else if (a == "--script" || a == "--record" || a == "--replay" || a == "--save-dir" || a == "--data-dir" ||
                   a == "--seed" || a == "--speed" || a == "--chronicle") {
            auto v = need();
            // Catches both a missing value and an empty one, such as `--script=`. The branches
            // below may therefore look at the first character.
            if (!v || v->empty()) return UsageError("option " + a + " needs a value");
            if (a == "--script") o.script = *v;
            if (a == "--chronicle") {
                // isalpha is undefined for negative values, which a plain char may hold, hence the
                // cast. The letter is kept in the case it was typed in.
                if (v->size() != 1 || !std::isalpha(static_cast<unsigned char>((*v)[0])))
                    return UsageError("--chronicle needs a save letter, A to Z");
                o.chronicle = *v;
            }
            if (a == "--record") o.record = *v;
            if (a == "--replay") o.replay = *v;
            if (a == "--save-dir") o.saveDir = *v;
            if (a == "--data-dir") o.dataDir = *v;
            if (a == "--seed") {
                char* end = nullptr;
                unsigned long long n = std::strtoull(v->c_str(), &end, 10);
                // strtoull accepts a minus sign and wraps the number round, so "-1" would become
                // the largest seed; it is turned down here instead. Text left over after the
                // digits, as in "12x", is refused too.
                if (*end != '\0' || (*v)[0] == '-') return UsageError("--seed needs a whole number");
                o.seed = n;
            }
            if (a == "--speed") {
                char* end = nullptr;
                double x = std::strtod(v->c_str(), &end);
                // The range is tested as a negated "inside", because strtod also reads "nan" and
                // each comparison with that is false: written as x < 0.01 || x > 1000 it would get
                // through.
                if (*end != '\0' || !(x >= 0.01 && x <= 1000))
                    return UsageError("--speed needs a number from 0.01 to 1000");
                o.speed = x;
            }
        } else {
            // Reached only if a row is added to kOptionHelp without a branch above.
            return UsageError("unknown option '" + a + "'");
        }
    }
    // Help comes before the combination checks, so `--help --plot` still shows it.
    if (o.help) return std::nullopt;
    if (o.plot && !o.chronicle) return UsageError("--plot draws a chronicle; it needs --chronicle LETTER");
    if (o.chronicle && (o.script || o.record || o.replay || o.records))
        return UsageError(
            "--chronicle prints a chronicle; it cannot go with --script, --record, --replay or --records");
    // --replay is not in this list: a recording can be watched as lines of text as well.
    if (o.lines && (o.script || o.records || o.chronicle))
        return UsageError("--lines is a way to play; it cannot go with --script, --records or --chronicle");
    if (o.script && o.record) return UsageError("--record plays in the terminal; it cannot go with --script");
    if (o.records && (o.script || o.record))
        return UsageError("--records prints the hall of Weyrleaders; it cannot go with --script or --record");
    // --seed is refused because the recording brings its own. --speed is allowed, since it sets
    // how fast the replay is watched.
    if (o.replay && (o.script || o.record || o.seed))
        return UsageError("--replay plays a recording as it was made; it cannot go with --script, --record or --seed");
    return std::nullopt;
}

// Fills in the candidates without looking whether they exist. --data-dir stands alone, so a wrong
// folder there is not covered up by installed files; without it the list runs from the environment
// to the source tree.
Paths ResolvePaths(const Options& o) {
    Paths p;
    if (o.dataDir) {
        p.dataDirs.push_back(*o.dataDir);
    } else {
        // A variable that is set but empty counts as not set, here and for the save folder below.
        if (const char* env = std::getenv("KORVANTH_DATA_DIR"); env && *env) p.dataDirs.push_back(env);
        // Left out when it is the folder built in at compile time, which is added next anyway.
        if (auto beside = InstalledDataDir(); beside && *beside != KORVANTH_INSTALL_DATA_DIR)
            p.dataDirs.push_back(*beside);
        p.dataDirs.push_back(KORVANTH_INSTALL_DATA_DIR);
        p.dataDirs.push_back(KORVANTH_SOURCE_DATA_DIR);
    }
    if (o.saveDir) {
        p.saveDir = *o.saveDir;
    } else if (const char* env = std::getenv("KORVANTH_SAVE_DIR"); env && *env) {
        p.saveDir = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        p.saveDir = (std::filesystem::path(xdg) / "korvanth").string();
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        p.saveDir = (std::filesystem::path(home) / ".local" / "share" / "korvanth").string();
    } else {
        // With no HOME either, the saves go to the folder the program was started in.
        p.saveDir = ".";
    }
    return p;
}

std::string FoundDataDir(const Paths& paths) {
    try {
        // One file stands for the whole set. If it is not found the answer is empty, which Usage
        // prints as "not found".
        return std::filesystem::path(FindDataFile(paths, "VAELNAME.txt")).parent_path().string();
    } catch (const DataFileError&) {
        return {};
    }
}

}  // namespace korvanth
