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

// The game times at which a game can be saved with the Pass in `passState`.
// A save is made at the menu, whose last tick began before the turn of the
// Pass was due (the turn is raised before anything else is done), so the
// clock stands at most one tick past it; a little more is allowed for the
// file's 32-bit real.
struct TimeSpan {
    double lo, hi;
};
TimeSpan PassSpan(int passState) {
    constexpr double kOneTickPast = 0.06 + 0.01;
    switch (passState) {
        case -1: return {kEarliestGameTime, kOneTickPast};
        case 0: return {0, kPassTurnsAt + kOneTickPast};
        default: return {kPassTurnsAt, kLatestGameTime};
    }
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
    // Digit `k` of the code just read, held to lo..hi.
    void digit(std::int32_t code, int k, int lo, int hi) {
        int d = CodeDigit(code, k);
        if (d < lo || d > hi) fail("DIGIT OUT OF RANGE");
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

// The digits of character `i`'s code as the game writes them for his kind of
// slot (`filled` when he has a name). Morale, fatigue, experience and health
// take any digit; what else a digit holds depends on the slot.
void CodeDigits(SaveReader& in, int i, bool filled, std::int32_t code) {
    if (i > kLastHolder) {
        if (code != 0) in.fail("NUMBER OUT OF RANGE");
        return;
    }
    if (code == 0) {
        in.fail("NUMBER OUT OF RANGE");
        return;
    }
    if (i <= kLastRider) return;  // any duty code
    if (i <= kLastWeyrling) {
        in.digit(code, 5, 0, 1);  // weyred, or in training
    } else if (i <= kLastWeyrwoman) {
        // A weyrwoman's regard. A slot her death left vacant holds 0 there,
        // which a summons to conclave and a fall's aftermath move as they
        // move a regard.
        in.digit(code, 5, filled ? 1 : 0, 5);
    } else if (i <= kLastWeyrleader) {
        in.digit(code, 5, 1, 5);
    } else if (i <= kLastWeyrcraft) {
        for (int k = 2; k <= 4; ++k) in.digit(code, k, 0, 0);
        in.digit(code, 5, 1, 5);  // craft rank
    } else {
        // Views of Threadfall and of dragons, temperament, character, regard.
        in.digit(code, 1, 1, 4);
        in.digit(code, 2, 1, 4);
        in.digit(code, 3, 1, 5);
        in.digit(code, 4, 1, 5);
        in.digit(code, 5, 1, 5);
    }
}

}  // namespace

bool PassFitsTime(int passState, double gameTime) {
    // The edges as the file's 32-bit real holds them.
    TimeSpan span = PassSpan(passState);
    return gameTime >= static_cast<float>(span.lo) && gameTime <= static_cast<float>(span.hi);
}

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
    TimeSpan now = PassSpan(s.PassState);
    PutReal(out, static_cast<float>(Held(s.GameTime, now.lo, now.hi)));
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
        if (i > kLastHolder && !c.name.empty()) in.fail("NAME WHERE NONE BELONGS");
        c.AttributeCode = in.code(kVacantCode);
        CodeDigits(in, i, !c.name.empty(), c.AttributeCode);
    }
    for (int i = 0; i < kDragonSlots; ++i) {
        auto& d = s.DragonTable[static_cast<std::size_t>(i)];
        d.name = in.name(kLongestDragonName, i == kPlayer);
        d.DragonCode = static_cast<std::int16_t>(in.code(kVacantDragon));
        // Colour 0 (a slot never filled) to 5 gold; active or grounded.
        if (d.DragonCode == 0) in.fail("NUMBER OUT OF RANGE");
        in.digit(d.DragonCode, 1, 0, 5);
        in.digit(d.DragonCode, 3, 0, 1);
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
    if (in.error().empty() && !PassFitsTime(s.PassState, s.GameTime)) in.fail("PASS AND TIME DISAGREE");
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

WriteOutcome WriteWhole(SaveDisk& disk, const std::string& path, const std::string& text) {
    std::filesystem::path p(path);
    std::string folder = p.parent_path().string();
    std::string stem = p.filename().string();
    switch (disk.lock(folder)) {
        case SaveDisk::LockResult::Held: break;
        case SaveDisk::LockResult::Busy: return WriteOutcome::Busy;
        case SaveDisk::LockResult::Failed: return WriteOutcome::FolderClosed;
    }
    WriteOutcome outcome = WriteOutcome::Written;
    std::string tmp = disk.create(folder, stem);
    if (tmp.empty()) {
        outcome = WriteOutcome::FolderClosed;
    } else if (!disk.write(text) || !disk.sync()) {
        outcome = WriteOutcome::DiskFailed;
    } else if (!disk.close()) {
        // A full disk may tell only when the last of the file goes out.
        outcome = WriteOutcome::DiskFailed;
    } else if (!disk.rename(tmp, path)) {
        outcome = WriteOutcome::NotReplaced;
    } else if (!disk.syncFolder(folder)) {
        outcome = WriteOutcome::Unconfirmed;
    }
    if (!tmp.empty() && outcome != WriteOutcome::Written && outcome != WriteOutcome::Unconfirmed) disk.remove(tmp);
    disk.unlock();
    return outcome;
}

std::string SaveGame(Game& g) { return SaveGame(g, SystemSaveDisk()); }

std::string SaveGame(Game& g, SaveDisk& disk) {
    std::string letter = FileLetterScreen(g, LetterFor::Save);
    if (letter.empty()) return {};
    std::string name = "VAEL_" + Upper(letter) + ".SAV";
    std::string path = SavePath(g.paths, letter);
    g.con.printLine();
    g.con.printLine("SAVING " + name);
    std::string why;
    std::error_code ec;
    // Something other than a file in the save's place (a folder, a device)
    // is never replaced; when even that cannot be told, the write finds out.
    using std::filesystem::file_type;
    auto type = std::filesystem::status(path, ec).type();
    if (type != file_type::not_found && type != file_type::regular && type != file_type::none) {
        why = "IT IS NOT A FILE";
    } else {
        switch (WriteWhole(disk, path, SaveText(g.state))) {
            case WriteOutcome::Written: g.con.linger(kBannerSeconds); return letter;
            case WriteOutcome::Unconfirmed:
                g.con.printLine(name + " IS SAVED, BUT");
                Refuse(g, "THE DISK DID NOT CONFIRM IT");
                return letter;
            case WriteOutcome::Busy: why = "ANOTHER GAME IS STILL SAVING"; break;
            case WriteOutcome::FolderClosed: why = "THE SAVE FOLDER CANNOT BE WRITTEN"; break;
            case WriteOutcome::DiskFailed: why = "THE DISK IS FULL OR FAILING"; break;
            case WriteOutcome::NotReplaced: why = "THE OLD SAVE CANNOT BE REPLACED"; break;
        }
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
