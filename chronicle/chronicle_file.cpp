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

// Turns a chronicle's values into lines of text and back, and keeps that text on disk beside the
// save it belongs to. Writing goes from WriteChronicle through ChronicleText, which puts the
// samples and marks first and then the entries with their screens. Reading goes from ReadChronicle
// through ParseChronicle, which checks the text line by line and gives the values out only when
// the whole of it holds. A screen after the first in an entry is kept as its differences from the
// one before, so screens must be read back in the order they were written. The Put and Parse
// helpers are pairs: a change to one side needs the same change on the other.
constexpr const char* kHeader = "KORVANTH CHRONICLE 1";
// A game's whole Pass comes to a few megabytes at most; a file far larger is
// not a chronicle of ours and is not read into memory.
constexpr std::uintmax_t kLongestChronicle = 256u << 20;

// The shortest decimal that reads back as the very same double, so a
// chronicle written and read again is the one it was.
std::string Decimal(double v) {
    // Seventeen significant digits are enough for any finite double, so the last pass holds a true
    // copy even when the shorter ones do not. 100 stops at once as "100", while a third goes on to
    // 16 digits.
    char buf[40];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

// Writes the colours of a stretch of cells as runs parted by commas: one hex digit for fg, one
// digit for bg, an x and a decimal count. Ten cells of fg 14 on bg 1 and then thirty of fg 7 on bg
// 0 give "e1x10,70x30". The masks hold both colours to one digit, since ParseCells looks for the x
// in third place.
void PutRuns(std::string& out, const ChronicleScreen& s, int r, int from, int to) {
    int c = from;
    bool first = true;
    while (c <= to) {
        const Cell& a = s.at(r, c);
        int n = 1;
        while (c + n <= to && s.at(r, c + n).fg == a.fg && s.at(r, c + n).bg == a.bg) ++n;
        if (!first) out += ',';
        first = false;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%x%dx%d", a.fg & 15, a.bg & 7, n);
        out += buf;
        c += n;
    }
}

void PutText(std::string& out, const ChronicleScreen& s, int r, int from, int to) {
    for (int k = from; k <= to; ++k) {
        std::uint8_t ch = s.at(r, k).ch;
        if (ch == '\\') {
            out += "\\\\";
        } else if (ch >= 32 && ch <= 126 && ch != '|') {
            out += static_cast<char>(ch);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", ch);
            out += buf;
        }
    }
}

// Row `above` must exist, so PutRow tests for row 1 before it asks.
bool SameColours(const ChronicleScreen& s, int r, int above) {
    for (int c = 1; c <= s.width; ++c)
        if (s.at(r, c).fg != s.at(above, c).fg || s.at(r, c).bg != s.at(above, c).bg) return false;
    return true;
}

// A row with its own colours reads "row e1x40|TEXT", and one that takes them from above reads "row
// |TEXT". ParseRow tells the two apart by whether the bar comes first.
void PutRow(std::string& out, const ChronicleScreen& s, int r) {
    out += "row ";
    // Most rows have the colours of the row above: they go without runs.
    if (r == 1 || !SameColours(s, r, r - 1)) PutRuns(out, s, r, 1, s.width);
    out += '|';
    // Blanks at the end are cut because the reader fills the rest with them. A cell holding 0 is
    // not cut: it goes out as \x00, or it would come back as a blank and the screen would no
    // longer equal the one written.
    int last = s.width;
    while (last >= 1 && s.at(r, last).ch == ' ') --last;
    PutText(out, s, r, 1, last);
    out += '\n';
}

// The cells of `s` that differ from `before`, as runs along each row after
// "next" on one line; runs a few cells apart go as one, which is shorter.
void PutChanges(std::string& out, const ChronicleScreen& before, const ChronicleScreen& s) {
    // Both screens must have the same width, which ChronicleText checks. When nothing differs the
    // line is "next" alone, and it reads back as a copy of the screen before.
    out += "next";
    for (int r = 1; r <= kRows; ++r) {
        int c = 1;
        while (c <= s.width) {
            if (before.at(r, c) == s.at(r, c)) {
                ++c;
                continue;
            }
            int end = c;
            // The limit moves on with `end`, so up to five equal cells are bridged. Changes in
            // columns 3 and 9 go as one run of seven cells; changes in columns 3 and 10 go as two.
            for (int k = c + 1; k <= s.width && k <= end + 6; ++k)
                if (!(before.at(r, k) == s.at(r, k))) end = k;
            out += " " + std::to_string(r) + " " + std::to_string(c);
            bool sameColours = true;
            for (int k = c; k <= end; ++k)
                sameColours = sameColours && before.at(r, k).fg == s.at(r, k).fg && before.at(r, k).bg == s.at(r, k).bg;
            int last = end;
            while (last >= c && s.at(r, last).ch == ' ') --last;
            // The commonest change: new characters in the colours that were
            // there, as many as the text has, which then says it all.
            if (!(sameColours && last == end)) {
                // Three forms follow the row and column. For three cells from row 5, column 10: "5
                // 10|ABC|" when the colours stay and the text fills them, "5 10 =3|A|" when blanks
                // were cut from the text, and "5 10 e1x3|ABC|" when the colours changed.
                out += ' ';
                if (sameColours)
                    out += "=" + std::to_string(end - c + 1);
                else
                    PutRuns(out, s, r, c, end);
            }
            out += '|';
            PutText(out, s, r, c, last);
            // The closing bar is needed because several changes share a line and their texts may
            // hold blanks, so a blank could not mark the end.
            out += '|';
            c = end + 1;
        }
    }
    out += '\n';
}

// One line's text, with nothing a line cannot hold.
std::string OneLine(const std::string& s) {
    // A blank takes the place of each control character, so what comes out passes LineText when it
    // is read back. The cast keeps the bytes of UTF-8 letters, which may be negative as char, from
    // being taken for control characters.
    std::string out;
    for (char c : s) out += (static_cast<unsigned char>(c) < 32 || c == 127) ? ' ' : c;
    return out;
}

// An empty field, text left over after the number ("12x"), an infinity, a NaN or a value outside
// `lo`..`hi` is refused. `v` may have been written even then, so it counts only when the result is
// true.
bool ReadDouble(const std::string& s, double& v, double lo = -1e12, double hi = 1e12) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(v) && v >= lo && v <= hi;
}

// The text of a date or a summary: what a line holds but control characters,
// which the game never writes.
bool LineText(const std::string& s) {
    for (unsigned char c : s)
        if (c < 32 || c == 127) return false;
    return true;
}

// The value is read as a double and its range checked before the cast, so a huge number is refused
// rather than overflowing an int. `v` is left as it was on failure.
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

// Takes both cases, since the colours are written with small hex digits and the escapes with
// capitals. -1 means it is no hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads RUNS|TEXT into cells `from`..`to` of row `r`: the runs must cover
// them exactly; the text fills them (`padded`: the rest are blanks).
bool ParseCells(const std::string& body, ChronicleScreen& s, int r, int from, int to, bool padded) {
    auto bar = body.find('|');
    if (bar == std::string::npos) return false;
    std::string runs = body.substr(0, bar);
    int c = from;
    std::size_t i = 0;
    while (i < runs.size()) {
        auto comma = runs.find(',', i);
        std::string run = runs.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        i = comma == std::string::npos ? runs.size() : comma + 1;
        // The shortest run is four characters, such as "70x1"; the count starts at the fourth.
        if (run.size() < 4 || run[2] != 'x') return false;
        int fg = HexValue(run[0]), bg = HexValue(run[1]), n = 0;
        // The upper bound is the number of cells still left in the span, so no run can write past
        // `to`. Once the span is full the bound is 0, below the least count of 1, and a further
        // run is refused.
        if (fg < 0 || bg < 0 || bg > 7 || !ReadInt(run.substr(3), n, 1, to - c + 1)) return false;
        for (int k = 0; k < n; ++k, ++c) {
            s.at(r, c).fg = static_cast<std::uint8_t>(fg);
            s.at(r, c).bg = static_cast<std::uint8_t>(bg);
        }
    }
    if (c != to + 1) return false;
    c = from;
    for (std::size_t k = bar + 1; k < body.size(); ++k, ++c) {
        // Text longer than the span is refused before the cell is written, as at() does no range
        // check of its own.
        if (c > to) return false;
        auto ch = static_cast<unsigned char>(body[k]);
        if (ch == '\\') {
            if (k + 1 < body.size() && body[k + 1] == '\\') {
                ch = '\\';
                k += 1;
            } else if (k + 3 < body.size() && body[k + 1] == 'x' && HexValue(body[k + 2]) >= 0 &&
                       HexValue(body[k + 3]) >= 0) {
                ch = static_cast<unsigned char>(HexValue(body[k + 2]) * 16 + HexValue(body[k + 3]));
                // Skips the x and both digits; the loop's own step passes the backslash, so an
                // escape of four characters fills one cell.
                k += 3;
            } else {
                return false;
            }
        } else if (ch < 32 || ch > 126) {
            return false;
        }
        s.at(r, c).ch = ch;
    }
    if (!padded) return c == to + 1;
    // Puts back the blanks the writer cut. In a change this also wipes the older characters that
    // the copied screen still holds there.
    for (; c <= to; ++c) s.at(r, c).ch = ' ';
    return true;
}

bool ParseRow(const std::string& body, ChronicleScreen& s, int r) {
    if (body.empty() || body[0] != '|') return ParseCells(body, s, r, 1, s.width, true);
    // No runs: the colours of the row above.
    if (r == 1) return false;
    // The colours above are written out as runs and set before the bar, so both forms go through
    // ParseCells. Row r - 1 must already be filled, which holds because rows are read from the top
    // down.
    std::string runs;
    PutRuns(runs, s, r - 1, 1, s.width);
    return ParseCells(runs + body, s, r, 1, s.width, true);
}

// "ROW COLUMN RUNS|TEXT|": the cells' span is what the runs cover, or =N:
// N cells keeping their colours.
bool ParseChange(const std::string& body, ChronicleScreen& s) {
    std::istringstream in(body);
    int r = 0, c = 0;
    std::string rest;
    if (!(in >> r >> c) || r < 1 || r > kRows || c < 1 || c > s.width) return false;
    std::getline(in, rest);
    // One blank parts the column from the runs. In the short form the bar follows the column
    // directly and there is nothing to drop.
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (rest.size() < 2 || rest.back() != '|') return false;
    rest.pop_back();
    auto bar = rest.find('|');
    if (bar == std::string::npos) return false;
    int cells = 0;
    std::string runs = rest.substr(0, bar);
    if (runs.empty()) {
        // As many cells as the text holds (an escape is one), in the colours
        // they had.
        std::string text = rest.substr(bar + 1);
        for (std::size_t k = 0; k < text.size(); ++k, ++cells) {
            if (text[k] != '\\') continue;
            if (k + 1 < text.size() && text[k + 1] == '\\')
                k += 1;
            else
                k += 3;
        }
        if (cells < 1) return false;
        // The short form is rewritten as "=N", so the branch below checks the count against the
        // row's width and finds the colours for both.
        runs = "=" + std::to_string(cells);
        cells = 0;
    }
    if (!runs.empty() && runs[0] == '=') {
        if (!ReadInt(runs.substr(1), cells, 1, s.width - c + 1)) return false;
        std::string colours;
        // `s` still has the colours of the screen before in these cells. They are spelled out as
        // runs of one, so "=2" over fg 7 on bg 0 becomes "70x1,70x1" and ParseCells sets them
        // again unchanged.
        for (int k = c; k < c + cells; ++k) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%s%x%dx1", colours.empty() ? "" : ",", s.at(r, k).fg & 15,
                          s.at(r, k).bg & 7);
            colours += buf;
        }
        return ParseCells(colours + rest.substr(bar), s, r, c, c + cells - 1, true);
    }
    // Adds up the run lengths first, because ParseCells must be told where the span ends.
    // "e1x3,70x2" from column 10 covers 5 cells, up to column 14.
    for (std::size_t i = 0; i < runs.size();) {
        auto x = runs.find('x', i);
        auto comma = runs.find(',', i);
        if (x == std::string::npos) return false;
        int n = 0;
        if (!ReadInt(runs.substr(x + 1, comma == std::string::npos ? std::string::npos : comma - x - 1), n, 1, 80))
            return false;
        cells += n;
        i = comma == std::string::npos ? runs.size() : comma + 1;
    }
    // Must come before ParseCells, which writes wherever the span it is given lies: a change may
    // not run on into the next row.
    if (cells < 1 || c + cells - 1 > s.width) return false;
    return ParseCells(rest, s, r, c, c + cells - 1, true);
}

}  // namespace

// The save's letter is put in lower case, so "A" and "a" name the same file, vael_a.chr.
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
        const char* kind = e.kind == ChronicleEntry::Kind::Event     ? "event"
                           : e.kind == ChronicleEntry::Kind::Command ? "command"
                                                                     : "note";
        out += "entry " + Decimal(e.time) + " " + kind + " " + std::to_string(e.number) + "\n";
        out += "date " + OneLine(e.date) + "\n";
        out += "summary " + OneLine(e.summary) + "\n";
        // Starts empty for each entry, so an entry's first screen is written whole and does not
        // lean on another entry's. A change of width also brings a whole screen, since cells of
        // different widths cannot be compared place by place.
        const ChronicleScreen* before = nullptr;
        for (const ChronicleScreen& s : e.screens) {
            if (before && before->width == s.width) {
                PutChanges(out, *before, s);
            } else {
                out += "screen " + std::to_string(s.width) + "\n";
                for (int r = 1; r <= kRows; ++r) PutRow(out, s, r);
            }
            before = &s;
        }
    }
    // The reader takes a text without this line as cut short.
    out += "end\n";
    return out;
}

std::string ParseChronicle(const std::string& text, ChronicleData& out) {
    // Everything is gathered here and moved to `out` at the very end, so a refused text leaves
    // `out` untouched.
    ChronicleData d;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    // `n` is the number of the line last read. Each getline further down must be followed by its
    // own ++n, or the line named in a message would be wrong.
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
            // Regards are 1..5 (0 with none to judge), morale 0..9.
            if (f.size() != 7 || !ReadDouble(f[0], s.time) || !ReadDouble(f[1], s.weyrs, 0, 5) ||
                !ReadDouble(f[2], s.crafts, 0, 5) || !ReadDouble(f[3], s.holders, 0, 5) ||
                !ReadInt(f[4], s.riders, 0, 100) || !ReadInt(f[5], s.dragons, 0, 100) ||
                !ReadDouble(f[6], s.morale, 0, 9))
                return bad("a sample of the standing is not whole");
            d.standing.push_back(s);
        } else if (key == "fall") {
            FallMark m;
            // The order of the tests matters: m.fell is read first and is then the upper bound for
            // m.destroyed, as no more Thread can be destroyed than fell.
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
            if (f.size() != 3 || !ReadDouble(f[0], e.time) || !ReadInt(f[2], e.number, 0, 99))
                return bad("an entry has no time or kind");
            if (f[1] == "event")
                e.kind = ChronicleEntry::Kind::Event;
            else if (f[1] == "command")
                e.kind = ChronicleEntry::Kind::Command;
            else if (f[1] == "note")
                e.kind = ChronicleEntry::Kind::Note;
            else
                return bad("an entry of no kind");
            d.entries.push_back(std::move(e));
            // Adding an entry may move the vector's storage, so the pointer is taken afresh after
            // each push_back. The screens that follow go to this entry.
            entry = &d.entries.back();
            if (!std::getline(in, line) || line.rfind("date ", 0) != 0) return bad("an entry has no date");
            ++n;
            entry->date = line.substr(5);
            if (!LineText(entry->date)) return bad("an entry's date is damaged");
            if (!std::getline(in, line) || line.rfind("summary ", 0) != 0) return bad("an entry has no summary");
            ++n;
            entry->summary = line.substr(8);
            if (!LineText(entry->summary)) return bad("an entry's summary is damaged");
        } else if (key == "screen") {
            ChronicleScreen s;
            if (!entry || f.size() != 1 || !ReadInt(f[0], s.width, 40, 80) || (s.width != 40 && s.width != 80))
                return bad("a screen stands outside an entry or has no width");
            // The cells must be there before ParseRow fills them by row and column.
            s.cells.resize(static_cast<std::size_t>(kRows * s.width));
            for (int r = 1; r <= kRows; ++r) {
                if (!std::getline(in, line)) return bad("a screen ends early");
                ++n;
                if (line.rfind("row ", 0) != 0 || !ParseRow(line.substr(4), s, r))
                    return bad("a row of a screen is damaged");
            }
            entry->screens.push_back(std::move(s));
        } else if (key == "next") {
            if (!entry || entry->screens.empty()) return bad("a screen follows none");
            // Starts from a copy of the entry's last screen, so cells that no change names keep
            // their characters and colours.
            ChronicleScreen s = entry->screens.back();
            // Its changes, each "ROW COLUMN RUNS|TEXT|", parted by a blank.
            std::size_t p = 0;
            while (p < rest.size()) {
                // A change holds two bars, one after its runs and one after its text. In "5 10|AB|
                // 6 1|C|" the first change ends at the second bar, and reading goes on after the
                // blank behind it.
                auto first = rest.find('|', p);
                auto second = first == std::string::npos ? first : rest.find('|', first + 1);
                if (second == std::string::npos || !ParseChange(rest.substr(p, second + 1 - p), s))
                    return bad("a screen's cells are damaged");
                p = second + 1;
                if (p < rest.size() && rest[p++] != ' ') return bad("a screen's cells are damaged");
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

// Returns an empty string when the chronicle is in place, and otherwise the reason in words for
// the player.
std::string WriteChronicle(const std::string& path, const ChronicleData& data) {
    std::error_code ec;
    using std::filesystem::file_type;
    // With `ec` given, a failed look at the path does not throw. A type of none means it could not
    // be told, and WriteWhole is then left to find out what is wrong.
    auto type = std::filesystem::status(path, ec).type();
    if (type != file_type::not_found && type != file_type::regular && type != file_type::none)
        return "something other than a file stands in its place";
    // Written as a save is: whole, synced and renamed over the old one.
    switch (WriteWhole(SystemSaveDisk(), path, ChronicleText(data))) {
        // In place either way; only the disk's word for it may be missing.
        case WriteOutcome::Written:
        case WriteOutcome::Unconfirmed: return {};
        case WriteOutcome::Busy: return "another game is still saving";
        case WriteOutcome::FolderClosed: return "the save folder cannot be written";
        case WriteOutcome::DiskFailed: return "the disk is full or failing";
        case WriteOutcome::NotReplaced: return "the old chronicle cannot be replaced";
    }
    return {};
}

// On failure `problem` says why and `data` is empty, so the caller can begin a new chronicle from
// it. A file that is not there counts as a problem too.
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
    // `ec` must be tested before `size` is used, because a failed file_size gives the largest
    // possible number and would be reported as a file far too long.
    if (status.type() != std::filesystem::file_type::regular || ec || !in) {
        r.problem = name + " cannot be read";
        return r;
    }
    // Stands before the string is made, so that a huge file does not claim its size in memory.
    if (size > kLongestChronicle) {
        r.problem = name + " is damaged: it is far too long";
        return r;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A count below the size means the read failed or the file shrank meanwhile. The binary mode
    // above matters here: a translated line end would make the two differ.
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
