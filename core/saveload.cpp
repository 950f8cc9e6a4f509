#include "core/saveload.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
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

    std::string text() {
        const std::string* line = next();
        if (!line) return {};
        std::string v = *line;
        auto first = v.find_first_not_of(' ');
        v = first == std::string::npos ? std::string() : v.substr(first);
        auto comma = v.find(',');
        if (comma != std::string::npos) v.resize(comma);
        while (!v.empty() && v.back() == ' ') v.pop_back();
        return v;
    }
    double number() {
        const std::string* line = next();
        if (!line) return 0;
        double v = 0;
        bool blank = line->find_first_not_of(" \t") == std::string::npos;
        if (blank || !IsWholeNumberText(*line, v)) fail("TEXT WHERE A NUMBER BELONGS ON LINE " + std::to_string(pos_));
        return v;
    }
    std::int32_t int32() {
        double v = number();
        auto r = ToInt32(v);
        if (!r) fail("NUMBER OUT OF RANGE ON LINE " + std::to_string(pos_));
        return r.value_or(0);
    }
    std::int16_t int16() {
        double v = number();
        auto r = ToInt16(v);
        if (!r) fail("NUMBER OUT OF RANGE ON LINE " + std::to_string(pos_));
        return r.value_or(0);
    }
    float real() { return static_cast<float>(number()); }
    void fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }

private:
    const std::string* next() {
        if (pos_ >= lines_.size()) {
            fail("THE FILE ENDS EARLY");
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
    for (float t : {s.ThreadTime, s.HatchTime, s.ClutchState, s.ConclaveTime, s.LordHolderConclaveTime, s.FlightTime})
        PutReal(out, t);
    for (int w = 0; w < kWings; ++w) {
        PutInt(out, s.WingDelegate[static_cast<std::size_t>(w)]);
        PutInt(out, s.WingDelegateDue[static_cast<std::size_t>(w)]);
    }
    PutReal(out, s.GameTime);
    PutInt(out, s.CharacterUpdateTime);
    PutReal(out, s.StartTime);
    PutInt(out, s.WeyrlingmasterCount);
    PutInt(out, s.WeyrsecondCount);
    PutInt(out, s.PassState);
    PutInt(out, s.ConclaveHost);
    return out;
}

std::string ParseSave(const std::string& text, GameState& out) {
    SaveReader in(text);
    GameState s = out;  // the unsaved values carry over; the rest is replaced
    for (auto& c : s.CharacterTable) {
        c.name = in.text();
        c.AttributeCode = in.int32();
    }
    for (auto& d : s.DragonTable) {
        d.name = in.text();
        d.DragonCode = in.int16();
    }
    for (float* t :
         {&s.ThreadTime, &s.HatchTime, &s.ClutchState, &s.ConclaveTime, &s.LordHolderConclaveTime, &s.FlightTime})
        *t = in.real();
    for (int w = 0; w < kWings; ++w) {
        s.WingDelegate[static_cast<std::size_t>(w)] = in.int32();
        s.WingDelegateDue[static_cast<std::size_t>(w)] = in.int32();
    }
    s.GameTime = in.real();
    s.CharacterUpdateTime = in.int32();
    s.StartTime = in.real();
    s.WeyrlingmasterCount = in.int16();
    s.WeyrsecondCount = in.int16();
    s.PassState = in.int16();
    s.ConclaveHost = in.int16();
    if (!in.error().empty()) return in.error();
    // Values that later screens use as indexes: a genuine save never holds
    // anything else, so anything else means the file was damaged.
    for (std::int32_t d : s.WingDelegate)
        if (d < 0 || d > kLastHolder) return "A WING DELEGATION IS OUT OF RANGE";
    if (s.PassState < -1 || s.PassState > 1) return "THE PASS STATE IS OUT OF RANGE";
    if (s.ConclaveHost < 1 || s.ConclaveHost > 8) return "THE CONCLAVE HOST IS OUT OF RANGE";
    out = std::move(s);
    return {};
}

std::string SavePath(const Paths& paths, const std::string& letter) {
    std::string l;
    for (char c : letter) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (std::filesystem::path(paths.saveDir) / ("vael_" + l + ".sav")).string();
}

std::string FileLetterScreen(Game& g, int mode) {
    while (true) {
        g.con.cls();
        g.con.printLine("        KORVANTH");
        g.con.printLine();
        g.con.printLine(mode == 2 ? "SAVE GAME" : "LOAD GAME");
        g.con.printLine("Enter file letter (A-Z)");
        std::string answer = g.con.readLine({}, true);
        if (answer.empty() && mode != 1) return {};
        if (answer.size() == 1) {
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
            if (c >= 'A' && c <= 'Z') return answer;
        }
    }
}

void SaveGame(Game& g) {
    std::string letter = FileLetterScreen(g, 2);
    if (letter.empty()) return;
    std::string path = SavePath(g.paths, letter);
    g.con.printLine();
    g.con.printLine("SAVING VAEL_" + Upper(letter) + ".SAV");
    // Written beside the old save and renamed over it only when complete, so a
    // failed save leaves the previous one whole.
    std::string tmp = path + ".tmp";
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out) {
            std::string text = SaveText(g.state);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.flush();
            ok = static_cast<bool>(out);
        }
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        Refuse(g, "CANNOT SAVE VAEL_" + Upper(letter) + ".SAV");
    }
}

bool LoadGame(Game& g) {
    int mode = Upper(g.state.EnteredName) == "RELOAD" ? 1 : 0;
    while (true) {
        std::string letter = FileLetterScreen(g, mode);
        if (letter.empty()) return false;
        std::string name = "VAEL_" + Upper(letter) + ".SAV";
        std::string path = SavePath(g.paths, letter);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            // A save made on a machine that kept the capital letter.
            std::string upper = (std::filesystem::path(g.paths.saveDir) / ("vael_" + Upper(letter) + ".sav")).string();
            if (std::filesystem::is_regular_file(upper, ec)) path = upper;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            g.con.printLine();
            Refuse(g, "NO SAVED GAME " + name);
            if (mode == 1) continue;
            return false;
        }
        g.con.printLine();
        g.con.printLine("LOADING " + name);
        std::stringstream buf;
        buf << in.rdbuf();
        std::string why = in.bad() ? "THE FILE CANNOT BE READ" : ParseSave(buf.str(), g.state);
        if (why.empty()) return true;
        g.con.printLine(name + " IS DAMAGED:");
        Refuse(g, why);
        if (mode == 1) continue;
        return false;
    }
}

}  // namespace korvanth
