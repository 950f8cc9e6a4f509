// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/saveload.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/console/format.h"
#include "core/screens.h"

namespace korvanth {

namespace {

void PutText(std::string& out, const std::string& v) {
    out += v;
    out += "\r\n";
}
void PutInt(std::string& out, std::int64_t v) {
    out += NumberText(v);
    out += "\r\n";
}
void PutReal(std::string& out, float v) {
    out += NumberText(v);
    out += "\r\n";
}

// A time as the file holds it: within the span the loader accepts, so that
// nothing the game writes is refused when it is read back. Only a fault
// elsewhere could put a time outside it.
double Held(double v, double lo, double hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}
void PutTime(std::string& out, double v, double hi) {
    PutReal(out, static_cast<float>(Held(v, kEarliestGameTime, hi)));
}
void PutWholeTime(std::string& out, std::int32_t v) {
    PutInt(out, static_cast<std::int64_t>(Held(v, kEarliestGameTime, kLatestTimer)));
}

// Reads the items of a save one line at a time; the first fault is kept.
class SaveReader {
public:
    explicit SaveReader(const std::string& text) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    const std::string& error() const { return error_; }

    // A name: leading blanks are dropped and a comma ends it; trailing blanks
    // are part of it. `required` for the slots the game never leaves vacant.
    std::string name(std::size_t longest, bool required) {
        const std::string* line = next();
        if (!line) return {};
        std::string v = *line;
        auto first = v.find_first_not_of(' ');
        v = first == std::string::npos ? std::string() : v.substr(first);
        auto comma = v.find(',');
        if (comma != std::string::npos) v.resize(comma);
        if (!PrintableText(v))
            fail("UNPRINTABLE NAME");
        else if (v.size() > longest)
            fail("NAME TOO LONG");
        else if (required && v.empty())
            fail("NAME MISSING");
        return v;
    }
    // A whole number within lo..hi.
    std::int32_t whole(double lo, double hi) {
        double v = RoundHalfEven(number());
        if (!(v >= lo && v <= hi)) {
            fail("NUMBER OUT OF RANGE");
            return 0;
        }
        return static_cast<std::int32_t>(v);
    }
    // A packed code: 0 (a slot never used) or a 1 followed by its digits.
    std::int32_t code(std::int32_t vacant) {
        std::int32_t v = whole(0, 2.0 * vacant - 1);
        if (v != 0 && v < vacant) fail("NUMBER OUT OF RANGE");
        return v;
    }
    // A 32-bit real within lo..hi (both values a 32-bit real holds exactly).
    float real(double lo, double hi) {
        double v = number();
        if (!(v >= lo && v <= hi)) {
            fail("NUMBER OUT OF RANGE");
            return 0;
        }
        return static_cast<float>(v);
    }
    void fail(const std::string& why) {
        if (error_.empty()) error_ = why + " ON LINE " + std::to_string(pos_);
    }

private:
    double number() {
        const std::string* line = next();
        if (!line) return 0;
        double v = 0;
        bool blank = line->find_first_not_of(" \t") == std::string::npos;
        if (blank || !IsWholeNumberText(*line, v)) fail("TEXT WHERE A NUMBER BELONGS");
        return v;
    }
    const std::string* next() {
        if (pos_ >= lines_.size()) {
            if (error_.empty()) error_ = "THE FILE ENDS EARLY";
            ++pos_;
            return nullptr;
        }
        return &lines_[pos_++];
    }
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::string SaveText(const GameState& s) {
    std::string out;
    out.reserve(16 * 1024);
    for (const auto& c : s.CharacterTable) {
        PutText(out, c.name);
        PutInt(out, c.AttributeCode);
    }
    for (const auto& d : s.DragonTable) {
        PutText(out, d.name);
        PutInt(out, d.DragonCode);
    }
    PutTime(out, s.ThreadTime, kLatestTimer);
    PutTime(out, s.HatchTime, kLatestTimer);
    PutReal(out, s.ClutchState);
    PutTime(out, s.ConclaveTime, kLatestTimer);
    PutTime(out, s.LordHolderConclaveTime, kLatestTimer);
    PutTime(out, s.FlightTime, kLatestTimer);
    for (int w = 0; w < kWings; ++w) {
        PutInt(out, s.WingDelegate[static_cast<std::size_t>(w)]);
        PutWholeTime(out, s.WingDelegateDue[static_cast<std::size_t>(w)]);
    }
    PutTime(out, s.GameTime, kLatestGameTime);
    PutWholeTime(out, s.CharacterUpdateTime);
    PutTime(out, s.StartTime, kPassEnd);
    PutInt(out, s.WeyrlingmasterCount);
    PutInt(out, s.WeyrsecondCount);
    PutInt(out, s.PassState);
    PutInt(out, s.ConclaveHost);
    return out;
}

std::string ParseSave(const std::string& text, GameState& out) {
    // Every value is held to what the game can write and play: times within
    // their span, codes in their digit layout, names as long as the game
    // makes them, and the indexes and counts that screens and scenes use.
    SaveReader in(text);
    GameState s = out;  // the unsaved values carry over; the rest is replaced
    for (int i = 0; i < kCharacterSlots; ++i) {
        auto& c = s.CharacterTable[static_cast<std::size_t>(i)];
        bool kept = i == kPlayer || (i >= kFirstWeyrleader && i <= kLastHolder);
        c.name = in.name(kLongestName, kept);
        c.AttributeCode = in.code(kVacantCode);
    }
    for (int i = 0; i < kDragonSlots; ++i) {
        auto& d = s.DragonTable[static_cast<std::size_t>(i)];
        d.name = in.name(kLongestDragonName, i == kPlayer);
        d.DragonCode = static_cast<std::int16_t>(in.code(kVacantDragon));
    }
    s.ThreadTime = in.real(kEarliestGameTime, kLatestTimer);
    s.HatchTime = in.real(kEarliestGameTime, kLatestTimer);
    s.ClutchState = in.real(0, 2);
    if (s.ClutchState != 0 && s.ClutchState != 1 && s.ClutchState != 2) in.fail("NUMBER OUT OF RANGE");
    s.ConclaveTime = in.real(kEarliestGameTime, kLatestTimer);
    s.LordHolderConclaveTime = in.real(kEarliestGameTime, kLatestTimer);
    s.FlightTime = in.real(kEarliestGameTime, kLatestTimer);
    for (int w = 0; w < kWings; ++w) {
        // At home, or sent to another weyr's leader, a weyrcraftsman, a
        // Craftmaster or a holder.
        std::int32_t to = in.whole(0, kLastHolder);
        if (to != 0 && to < kFirstWeyrleader) in.fail("NUMBER OUT OF RANGE");
        s.WingDelegate[static_cast<std::size_t>(w)] = to;
        s.WingDelegateDue[static_cast<std::size_t>(w)] = in.whole(kEarliestGameTime, kLatestTimer);
    }
    s.GameTime = in.real(kEarliestGameTime, kLatestGameTime);
    s.CharacterUpdateTime = in.whole(kEarliestGameTime, kLatestTimer);
    s.StartTime = in.real(kEarliestGameTime, kPassEnd);
    s.WeyrlingmasterCount = static_cast<std::int16_t>(in.whole(0, kLastRider + 1));
    s.WeyrsecondCount = static_cast<std::int16_t>(in.whole(0, kLastRider + 1));
    s.PassState = static_cast<std::int16_t>(in.whole(-1, 1));
    s.ConclaveHost = static_cast<std::int16_t>(in.whole(1, 8));
    if (!in.error().empty()) return in.error();
    out = std::move(s);
    return {};
}

std::string SavePath(const Paths& paths, const std::string& letter) {
    std::string l;
    for (char c : letter) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (std::filesystem::path(paths.saveDir) / ("vael_" + l + ".sav")).string();
}

namespace {

// A genuine save is some ten thousand bytes; a file far larger is not one,
// and is not read into memory whole.
constexpr std::uintmax_t kLongestSave = 1 << 20;

// The menu follows a save or a load at once, so its banner would never be
// seen: it stays this long (real time, the clock standing, a key ends it).
constexpr double kBannerSeconds = 0.5;

// Reads the save of `letter` into the game, with its banner. Returns the
// refusal to show when it could not, the game then left as it was.
std::string ReadSave(Game& g, const std::string& letter) {
    std::string name = "VAEL_" + Upper(letter) + ".SAV";
    std::filesystem::path path = SavePath(g.paths, letter);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // A save made on a machine that kept the capital letter.
        std::filesystem::path upper = std::filesystem::path(g.paths.saveDir) / ("vael_" + Upper(letter) + ".sav");
        if (std::filesystem::exists(upper, ec)) path = upper;
    }
    g.con.printLine();
    auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return "NO SAVED GAME " + name;
    if (status.type() != std::filesystem::file_type::regular) return "CANNOT READ " + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) return "CANNOT READ " + name;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return "CANNOT READ " + name;
    g.con.printLine("LOADING " + name);
    std::string why = "THE FILE IS TOO LONG";
    if (size <= kLongestSave) {
        // A read that fails part way looks like an early end to a stream, so
        // the bytes read are held against the size.
        std::string text(static_cast<std::size_t>(size), '\0');
        in.read(text.data(), static_cast<std::streamsize>(size));
        if (static_cast<std::uintmax_t>(in.gcount()) != size) return "CANNOT READ " + name;
        why = ParseSave(text, g.state);
    }
    if (!why.empty()) g.con.printLine(name + " IS DAMAGED:");
    return why;
}

}  // namespace

std::string FileLetterScreen(Game& g, LetterFor what) {
    while (true) {
        g.con.cls();
        g.con.printLine("        KORVANTH");
        g.con.printLine();
        g.con.printLine(what == LetterFor::Save ? "SAVE GAME" : "LOAD GAME");
        g.con.printLine("Enter file letter (A-Z)");
        std::string answer = g.con.readLine({}, true);
        if (answer.empty() && what != LetterFor::StartUpLoad) return {};
        if (answer.size() == 1) {
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
            if (c >= 'A' && c <= 'Z') return answer;
        }
    }
}

SaveDisk::Result SaveDisk::write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Result::NotMade;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // A full disk may tell only when the last of the file goes out.
    out.close();
    return out ? Result::Written : Result::NotWritten;
}

bool SaveDisk::replace(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

std::string SaveGame(Game& g) {
    SaveDisk disk;
    return SaveGame(g, disk);
}

std::string SaveGame(Game& g, SaveDisk& disk) {
    std::string letter = FileLetterScreen(g, LetterFor::Save);
    if (letter.empty()) return {};
    std::string name = "VAEL_" + Upper(letter) + ".SAV";
    std::string path = SavePath(g.paths, letter);
    g.con.printLine();
    g.con.printLine("SAVING " + name);
    // Written beside the old save and renamed over it only when complete, so a
    // failed save leaves the previous one whole.
    std::string tmp = path + ".tmp";
    std::string why;
    std::error_code ec;
    // Something other than a file in the save's place (a folder, a device)
    // is never replaced; when even that cannot be told, the write finds out.
    using std::filesystem::file_type;
    auto type = std::filesystem::status(path, ec).type();
    if (type != file_type::not_found && type != file_type::regular && type != file_type::none) {
        why = "IT IS NOT A FILE";
    } else {
        switch (disk.write(tmp, SaveText(g.state))) {
            case SaveDisk::Result::NotMade: why = "THE SAVE FOLDER CANNOT BE WRITTEN"; break;
            case SaveDisk::Result::NotWritten: why = "THE DISK IS FULL OR FAILING"; break;
            case SaveDisk::Result::Written:
                if (!disk.replace(tmp, path)) why = "THE OLD SAVE CANNOT BE REPLACED";
                break;
        }
        // What was made of the new file goes; a folder of that name is not ours.
        if (!why.empty() && std::filesystem::is_regular_file(tmp, ec)) std::filesystem::remove(tmp, ec);
    }
    if (why.empty()) {
        g.con.linger(kBannerSeconds);
        return letter;
    }
    g.con.printLine("CANNOT SAVE " + name + ":");
    Refuse(g, why);
    return {};
}

bool LoadGame(Game& g, std::string* loaded) {
    const LetterFor what = Upper(g.state.EnteredName) == "RELOAD" ? LetterFor::StartUpLoad : LetterFor::Load;
    while (true) {
        std::string letter = FileLetterScreen(g, what);
        if (letter.empty()) return false;
        std::string why = ReadSave(g, letter);
        if (why.empty()) {
            if (loaded) *loaded = letter;
            g.state.ContinuedFromSave = true;
            g.con.linger(kBannerSeconds);
            return true;
        }
        Refuse(g, why);
        if (what == LetterFor::StartUpLoad) continue;
        return false;
    }
}

}  // namespace korvanth
