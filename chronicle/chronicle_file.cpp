// SPDX-License-Identifier: GPL-3.0-or-later
#include "chronicle/chronicle_file.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/saveload.h"

namespace korvanth {

namespace {

constexpr const char* kHeader = "KORVANTH CHRONICLE 1";
// A game's whole Pass comes to a few megabytes at most; a file far larger is
// not a chronicle of ours and is not read into memory.
constexpr std::uintmax_t kLongestChronicle = 256u << 20;

std::string Decimal(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

void PutRow(std::string& out, const ChronicleScreen& s, int r) {
    out += "row ";
    int c = 1;
    bool first = true;
    while (c <= s.width) {
        const Cell& a = s.at(r, c);
        int n = 1;
        while (c + n <= s.width && s.at(r, c + n).fg == a.fg && s.at(r, c + n).bg == a.bg) ++n;
        if (!first) out += ',';
        first = false;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%x%dx%d", a.fg & 15, a.bg & 7, n);
        out += buf;
        c += n;
    }
    out += '|';
    int last = s.width;
    while (last >= 1 && s.at(r, last).ch == ' ') --last;
    for (int k = 1; k <= last; ++k) {
        std::uint8_t ch = s.at(r, k).ch;
        if (ch == '\\') {
            out += "\\\\";
        } else if (ch >= 32 && ch <= 126) {
            out += static_cast<char>(ch);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", ch);
            out += buf;
        }
    }
    out += '\n';
}

bool SameRow(const ChronicleScreen& a, const ChronicleScreen& b, int r) {
    if (a.width != b.width) return false;
    for (int c = 1; c <= a.width; ++c)
        if (!(a.at(r, c) == b.at(r, c))) return false;
    return true;
}

// One line's text, with nothing a line cannot hold.
std::string OneLine(const std::string& s) {
    std::string out;
    for (char c : s) out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

bool ReadDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(v);
}

bool ReadInt(const std::string& s, int& v, int lo, int hi) {
    double d = 0;
    if (!ReadDouble(s, d) || d != std::floor(d) || d < lo || d > hi) return false;
    v = static_cast<int>(d);
    return true;
}

std::vector<std::string> Fields(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string f;
    while (in >> f) out.push_back(f);
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseRow(const std::string& body, ChronicleScreen& s, int r) {
    auto bar = body.find('|');
    if (bar == std::string::npos) return false;
    std::string runs = body.substr(0, bar);
    int c = 1;
    std::size_t i = 0;
    while (i < runs.size()) {
        auto comma = runs.find(',', i);
        std::string run = runs.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        i = comma == std::string::npos ? runs.size() : comma + 1;
        if (run.size() < 4 || run[2] != 'x') return false;
        int fg = HexValue(run[0]), bg = HexValue(run[1]), n = 0;
        if (fg < 0 || bg < 0 || bg > 7 || !ReadInt(run.substr(3), n, 1, s.width - c + 1)) return false;
        for (int k = 0; k < n; ++k, ++c) {
            s.at(r, c).fg = static_cast<std::uint8_t>(fg);
            s.at(r, c).bg = static_cast<std::uint8_t>(bg);
        }
    }
    if (c != s.width + 1) return false;
    c = 1;
    for (std::size_t k = bar + 1; k < body.size(); ++k, ++c) {
        if (c > s.width) return false;
        auto ch = static_cast<unsigned char>(body[k]);
        if (ch == '\\') {
            if (k + 1 < body.size() && body[k + 1] == '\\') {
                ch = '\\';
                k += 1;
            } else if (k + 3 < body.size() && body[k + 1] == 'x' && HexValue(body[k + 2]) >= 0 &&
                       HexValue(body[k + 3]) >= 0) {
                ch = static_cast<unsigned char>(HexValue(body[k + 2]) * 16 + HexValue(body[k + 3]));
                k += 3;
            } else {
                return false;
            }
        } else if (ch < 32 || ch > 126) {
            return false;
        }
        s.at(r, c).ch = ch;
    }
    for (; c <= s.width; ++c) s.at(r, c).ch = ' ';
    return true;
}

}  // namespace

std::string ChroniclePath(const Paths& paths, const std::string& letter) {
    std::string l;
    for (char c : letter) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (std::filesystem::path(paths.saveDir) / ("vael_" + l + ".chr")).string();
}

std::string ChronicleText(const ChronicleData& d) {
    std::string out = std::string(kHeader) + "\n";
    for (const StandingSample& s : d.standing)
        out += "standing " + Decimal(s.time) + " " + Decimal(s.weyrs) + " " + Decimal(s.crafts) + " " +
               Decimal(s.holders) + " " + std::to_string(s.riders) + " " + std::to_string(s.dragons) + " " +
               Decimal(s.morale) + "\n";
    for (const FallMark& f : d.falls)
        out += "fall " + Decimal(f.time) + " " + std::to_string(f.fell) + " " + std::to_string(f.destroyed) + "\n";
    for (const FlightMark& f : d.flights) out += "flight " + Decimal(f.time) + " " + std::to_string(f.score) + "\n";
    for (const ChronicleEntry& e : d.entries) {
        out += "entry " + Decimal(e.time) + "\n";
        out += "date " + OneLine(e.date) + "\n";
        out += "summary " + OneLine(e.summary) + "\n";
        const ChronicleScreen* before = nullptr;
        for (const ChronicleScreen& s : e.screens) {
            out += "screen " + std::to_string(s.width) + "\n";
            for (int r = 1; r <= kRows; ++r) {
                if (before && SameRow(*before, s, r))
                    out += "=\n";
                else
                    PutRow(out, s, r);
            }
            before = &s;
        }
    }
    out += "end\n";
    return out;
}

std::string ParseChronicle(const std::string& text, ChronicleData& out) {
    ChronicleData d;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto bad = [&](const std::string& what) { return "line " + std::to_string(n) + ": " + what; };
    if (!std::getline(in, line) || line != kHeader) return "it is not a chronicle";
    ++n;
    bool ended = false;
    ChronicleEntry* entry = nullptr;
    while (std::getline(in, line)) {
        ++n;
        if (ended) return bad("something follows its end");
        auto sp = line.find(' ');
        std::string key = line.substr(0, sp);
        std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
        std::vector<std::string> f = Fields(rest);
        if (key == "end" && rest.empty()) {
            ended = true;
        } else if (key == "standing") {
            StandingSample s;
            if (f.size() != 7 || !ReadDouble(f[0], s.time) || !ReadDouble(f[1], s.weyrs) ||
                !ReadDouble(f[2], s.crafts) || !ReadDouble(f[3], s.holders) || !ReadInt(f[4], s.riders, 0, 100) ||
                !ReadInt(f[5], s.dragons, 0, 100) || !ReadDouble(f[6], s.morale))
                return bad("a sample of the standing is not whole");
            d.standing.push_back(s);
        } else if (key == "fall") {
            FallMark m;
            if (f.size() != 3 || !ReadDouble(f[0], m.time) || !ReadInt(f[1], m.fell, 0, 100000) ||
                !ReadInt(f[2], m.destroyed, 0, m.fell))
                return bad("a Threadfall's counts are not whole");
            d.falls.push_back(m);
        } else if (key == "flight") {
            FlightMark m;
            if (f.size() != 2 || !ReadDouble(f[0], m.time) || !ReadInt(f[1], m.score, -100000, 100000))
                return bad("a flight's score is not whole");
            d.flights.push_back(m);
        } else if (key == "entry") {
            ChronicleEntry e;
            if (f.size() != 1 || !ReadDouble(f[0], e.time)) return bad("an entry has no time");
            d.entries.push_back(std::move(e));
            entry = &d.entries.back();
            if (!std::getline(in, line) || line.rfind("date ", 0) != 0) return bad("an entry has no date");
            ++n;
            entry->date = line.substr(5);
            if (!std::getline(in, line) || line.rfind("summary ", 0) != 0) return bad("an entry has no summary");
            ++n;
            entry->summary = line.substr(8);
        } else if (key == "screen") {
            ChronicleScreen s;
            if (!entry || f.size() != 1 || !ReadInt(f[0], s.width, 40, 80) || (s.width != 40 && s.width != 80))
                return bad("a screen stands outside an entry or has no width");
            s.cells.resize(static_cast<std::size_t>(kRows * s.width));
            const ChronicleScreen* before = entry->screens.empty() ? nullptr : &entry->screens.back();
            for (int r = 1; r <= kRows; ++r) {
                if (!std::getline(in, line)) return bad("a screen ends early");
                ++n;
                if (line == "=") {
                    if (!before || before->width != s.width) return bad("a row repeats a screen that is not there");
                    for (int c = 1; c <= s.width; ++c) s.at(r, c) = before->at(r, c);
                } else if (line.rfind("row ", 0) != 0 || !ParseRow(line.substr(4), s, r)) {
                    return bad("a row of a screen is damaged");
                }
            }
            entry->screens.push_back(std::move(s));
        } else {
            return bad("it is not a line of a chronicle");
        }
    }
    if (!ended) return "it was not written to its end";
    out = std::move(d);
    return {};
}

std::string WriteChronicle(const std::string& path, const ChronicleData& data) {
    SaveDisk disk;
    std::string tmp = path + ".tmp";
    std::error_code ec;
    using std::filesystem::file_type;
    auto type = std::filesystem::status(path, ec).type();
    if (type != file_type::not_found && type != file_type::regular && type != file_type::none)
        return "something other than a file stands in its place";
    std::string why;
    switch (disk.write(tmp, ChronicleText(data))) {
        case SaveDisk::Result::NotMade: why = "the save folder cannot be written"; break;
        case SaveDisk::Result::NotWritten: why = "the disk is full or failing"; break;
        case SaveDisk::Result::Written:
            if (!disk.replace(tmp, path)) why = "the old chronicle cannot be replaced";
            break;
    }
    if (!why.empty() && std::filesystem::is_regular_file(tmp, ec)) std::filesystem::remove(tmp, ec);
    return why;
}

ChronicleRead ReadChronicle(const std::string& path) {
    ChronicleRead r;
    std::string name = std::filesystem::path(path).filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        r.problem = "no " + name + " was kept with this save";
        return r;
    }
    auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (status.type() != std::filesystem::file_type::regular || ec || !in) {
        r.problem = name + " cannot be read";
        return r;
    }
    if (size > kLongestChronicle) {
        r.problem = name + " is damaged: it is far too long";
        return r;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        r.problem = name + " cannot be read";
        return r;
    }
    std::string why = ParseChronicle(text, r.data);
    if (!why.empty()) {
        r.data = {};
        r.problem = name + " is damaged (" + why + ")";
    }
    return r;
}

}  // namespace korvanth
