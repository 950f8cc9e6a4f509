// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fingerprints.h"

#include "core/console/format.h"
#include "core/datafiles.h"
#include "platform/replay_host.h"

namespace korvanth {

namespace {

const char* const kDataFiles[] = {"VAELNAME.txt", "DRGNNAME.txt", "placname.dat", "BALLADS.TXT"};

}  // namespace

// The saves in a folder, by their file names.
std::vector<std::filesystem::path> SavesIn(const std::string& dir) {
    std::vector<std::filesystem::path> saves;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = f.path().filename().string();
        if (name.size() == 10 && name.rfind("vael_", 0) == 0 && f.path().extension() == ".sav")
            saves.push_back(f.path());
    }
    return saves;
}

// What a recording depends on besides its keys: the data files and the
// saves there when it began.
std::vector<Fingerprint> Fingerprints(const Paths& paths) {
    std::vector<Fingerprint> files;
    for (const char* name : kDataFiles) {
        std::string hash = "none";
        try {
            hash = FileHash(FindDataFile(paths, name));
        } catch (const DataFileError&) {
        }
        files.push_back({"data", name, hash});
    }
    for (const auto& p : SavesIn(paths.saveDir))
        files.push_back({"save", Lower(p.filename().string()), FileHash(p.string())});
    return files;
}

// Why a replay may have gone out of step: the files that are not as they
// were when it was recorded.
std::string Differences(const Recording& rec, const std::vector<Fingerprint>& now) {
    std::string out;
    for (const auto& then : rec.files) {
        std::string hash = "none";
        for (const auto& f : now)
            if (f.kind == then.kind && f.name == then.name) hash = f.hash;
        if (hash == then.hash) continue;
        std::string what = then.kind == "data" ? "the data file " + then.name : "the save " + then.name;
        if (then.hash == "none")
            out += "\n  " + what + " was not there when it was recorded";
        else if (hash == "none")
            out += "\n  " + what + " was there when it was recorded and is not now";
        else
            out += "\n  " + what + " is not the one it was recorded with";
    }
    if (!rec.files.empty())
        for (const auto& f : now) {
            if (f.kind != "save") continue;
            bool known = false;
            for (const auto& then : rec.files) known = known || (then.kind == "save" && then.name == f.name);
            if (!known) out += "\n  the save " + f.name + " was not there when it was recorded";
        }
    return out;
}

}  // namespace korvanth
