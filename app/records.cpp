// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/records.h"

#include "core/console/format.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/datafiles.h"

namespace korvanth {

namespace {

namespace fs = std::filesystem;

// Game time units in one turn: a game held for 5000 units counts as 2.5 turns.
constexpr double kUnitsPerTurn = 2000;

std::string Printable(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c < 32 || c > 126) c = '?';
    return out;
}

// The reader's side of Printable: a name it could not have written marks the line as damaged.
bool IsPrintable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

// Decimals as the file holds them, whatever the locale says. The browser
// build's standard library has no to_chars for reals; it never sets a
// locale, so printf's "C" one serves there.
std::string Fixed(double value, int decimals) {
    char buf[64];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // A number that does not fit the buffer becomes "?" rather than a cut one that would read as a
    // different value.
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
#else
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return n > 0 && n < static_cast<int>(sizeof buf) ? std::string(buf, static_cast<std::size_t>(n)) : std::string("?");
#endif
}

// A real in fixed notation (digits with one point at most) filling `text`.
bool ParseFixed(std::string_view text, double& value) {
#if defined(__cpp_lib_to_chars)
    // from_chars stops at the first character it cannot use, so "1.5x" parses as 1.5 with r.ptr
    // short of the end. Comparing the two refuses such a field.
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == end;
#else
    // strtod alone would also take leading spaces, signs, exponents, hexadecimal and "inf", so the
    // characters are checked first.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return false;
    // strtod needs a terminating zero, which a view into a longer line does not have.
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
#endif
}

// Empty fields count: "a\t\tb" gives three, and an empty line gives one. The views point into
// `line`, whose text must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// A game time as the save writes it (7 significant digits at most), so a
// game's start reads the same from its first run as from its save.
std::string SaveForm(float value) {
    std::string text = NumberText(value);
    // The surrounding spaces go, because ReadFloat refuses a field that begins or ends with one.
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A game time in that form, and nothing else on the field.
std::optional<float> ReadFloat(std::string_view field) {
    // Shuts out what strtof would accept at the start but SaveForm does not leave there, such as a
    // space or "nan". "-inf" passes this test and is stopped by isfinite below.
    if (field.empty() || !(field[0] == '-' || field[0] == '.' || (field[0] >= '0' && field[0] <= '9')))
        return std::nullopt;
    const std::string text(field);
    char* end = nullptr;
    // strtof sets errno on a range error but does not reset it on success, so an old ERANGE would
    // make a good number fail.
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string HallPath(const std::string& saveDir) { return (fs::path(saveDir) / kHallFileName).string(); }

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Replaces the file at `path` with `text`, written beside it first, so an
// interruption leaves either the old file or the new one.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
    // The new file must be in the same folder, since a rename cannot cross file systems.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        // Tested after the flush, because a full disk may show only when the buffer is written
        // out. The enclosing block then closes the file before it is renamed.
        if (!out) {
            error = "cannot write " + tmp;
            std::error_code ignored;
            fs::remove(tmp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot rename " + tmp + " to " + path + " (" + ec.message() + ")";
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace

// The first place's name serves as the sign that a game has been set up.
bool GameBegun(const GameState& s) { return !s.PlaceNames[0].empty(); }

Ending EndingOf(const GameState& s) {
    return s.FlightLost || s.CurrentCharacter == kEndOfGame ? Ending::LostFlight : Ending::LeftWeyr;
}

// The start time and the `continued` flag are what EntryContinued later uses to find this game's
// earlier line. The flag is for this run only; FormatEntry does not write it.
HallEntry EntryOfGame(const GameState& s, Ending how) {
    HallEntry e;
    e.player = s.CharacterTable[kPlayer].name;
    e.dragon = s.DragonTable[kPlayer].name;
    // Subtracted as doubles, so that the difference is not rounded to single precision.
    double held = static_cast<double>(s.GameTime) - static_cast<double>(s.StartTime);
    // A time that is not finite, or not after the start, counts as 0 turns, so the file never gets
    // a negative figure, which ParseEntry would refuse. From 2000 to 7000 is 5000 units, or 2.5
    // turns.
    e.turns = std::isfinite(held) && held > 0 ? held / kUnitsPerTurn : 0;
    if (s.LastFlightScore) e.lastFlightScore = *s.LastFlightScore;
    e.ending = how;
    e.start = s.StartTime;
    e.continued = s.ContinuedFromSave;
    return e;
}

// Five fields parted by tabs, with the start time as a sixth when it is known. Player A with
// dragon B, 2.5 turns and no flight gives A, B, 2.500, - and left. ParseEntry must accept whatever
// is written here, so the two change together.
std::string FormatEntry(const HallEntry& e) {
    std::string line = Printable(e.player) + '\t' + Printable(e.dragon) + '\t' + Fixed(e.turns, 3) + '\t';
    line += e.lastFlightScore ? std::to_string(*e.lastFlightScore) : std::string("-");
    line += e.ending == Ending::LostFlight ? "\tlost" : "\tleft";
    if (e.start && std::isfinite(*e.start)) line += '\t' + SaveForm(*e.start);
    return line + '\n';
}

// All or nothing: one bad field makes the whole line damaged, and ParseHall keeps it as such.
// Lines of five fields, without a start time, are good entries too.
std::optional<HallEntry> ParseEntry(std::string_view line) {
    std::vector<std::string_view> f = Fields(line);
    if ((f.size() != 5 && f.size() != 6) || !IsPrintable(f[0]) || !IsPrintable(f[1])) return std::nullopt;
    HallEntry e;
    e.player = std::string(f[0]);
    e.dragon = std::string(f[1]);
    // The number parser may accept a minus sign and, with from_chars, "inf" and "nan"; none of
    // them is a length of time. The test for empty comes first because the next one reads the
    // first character.
    if (f[2].empty() || f[2][0] == '-' || !ParseFixed(f[2], e.turns) || !std::isfinite(e.turns)) return std::nullopt;
    if (f[3] != "-") {
        int score = 0;
        const char* end = f[3].data() + f[3].size();
        auto r = std::from_chars(f[3].data(), end, score);
        // A score must be a whole number that fits 16 signed bits: 32767 is taken, 32768 makes the
        // line damaged.
        if (r.ec != std::errc() || r.ptr != end || score < -32768 || score > 32767) return std::nullopt;
        e.lastFlightScore = score;
    }
    if (f[4] == "lost")
        e.ending = Ending::LostFlight;
    else if (f[4] == "left")
        e.ending = Ending::LeftWeyr;
    else
        return std::nullopt;
    if (f.size() == 6) {
        e.start = ReadFloat(f[5]);
        if (!e.start) return std::nullopt;
    }
    return e;
}

// Finds the line a continued game should replace. The same start time decides at once; failing
// that, the newest line with the same names and no start time will do. A line whose start time
// differs belongs to another game and is passed over.
std::optional<std::size_t> EntryContinued(const std::vector<HallEntry>& entries, const HallEntry& e) {
    if (!e.continued) return std::nullopt;
    // The hall holds the names as Printable left them, so this game's names must go through it
    // before they are compared.
    const std::string player = Printable(e.player), dragon = Printable(e.dragon);
    std::optional<std::size_t> older;
    // Runs from the newest line to the oldest. The test comes before the decrement, so the
    // unsigned index never goes below 0 and an empty hall skips the loop.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const HallEntry& h = entries[i];
        if (h.player != player || h.dragon != dragon) continue;
        // Compared as text, since a time read back from a save or the hall may differ from the one
        // in memory beyond the digits written.
        if (h.start && e.start && SaveForm(*h.start) == SaveForm(*e.start)) return i;
        if (!h.start && !older) older = i;
    }
    return older;
}

// The turns are counted from the game's start, so the new figure replaces the old one and is not
// added to it. The old flight score stays only when this run had none.
HallEntry Continue(const HallEntry& was, const HallEntry& now) {
    HallEntry e = now;
    if (!e.lastFlightScore) e.lastFlightScore = was.lastFlightScore;
    e.continued = false;
    return e;
}

HallText ParseHall(std::string_view text) {
    HallText hall;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            // The last line has no line feed, so its writing was cut short. It is not parsed even
            // if it looks complete; only its length is kept, for ReadHall to cut off.
            hall.partialTail = text.size() - start;
            break;
        }
        std::string_view line = text.substr(start, lf - start);
        start = lf + 1;
        // Lets a file saved with CR LF line ends read the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (auto e = ParseEntry(line))
            hall.entries.push_back(*e);
        else
            hall.damaged.emplace_back(line);
    }
    return hall;
}

std::vector<HallEntry> BestEntries(std::vector<HallEntry> entries, std::size_t n) {
    // Longest held first, then the better last flight. The sort is stable, so full ties stay in
    // the order of the file.
    std::stable_sort(entries.begin(), entries.end(), [](const HallEntry& a, const HallEntry& b) {
        if (a.turns != b.turns) return a.turns > b.turns;
        return a.lastFlightScore > b.lastFlightScore;  // an empty optional orders below any score
    });
    if (entries.size() > n) entries.resize(n);
    return entries;
}

// `total` counts the whole hall while `best` is the part shown: 10 of 25 entries are headed "the
// best 10 of 25 games", and without a cut just "25 games".
std::string FormatHall(const std::vector<HallEntry>& best, std::size_t total) {
    if (best.empty()) return "The hall of Weyrleaders is empty: no game has ended yet.\n";
    // The starting widths are the lengths of the headings "Weyrleader" and "Dragon". Longer names
    // widen the column and are not cut.
    std::size_t playerWidth = 10, dragonWidth = 6;
    for (const auto& e : best) {
        playerWidth = std::max(playerWidth, e.player.size());
        dragonWidth = std::max(dragonWidth, e.dragon.size());
    }
    auto pad = [](std::string text, std::size_t width) {
        if (text.size() < width) text.append(width - text.size(), ' ');
        return text;
    };
    auto right = [](std::string text, std::size_t width) {
        if (text.size() < width) text.insert(0, width - text.size(), ' ');
        return text;
    };
    std::ostringstream out;
    out << "The hall of Weyrleaders: ";
    if (best.size() < total) out << "the best " << best.size() << " of ";
    out << Plural(total, "game", "games") << "\n\n";
    // The headings are spaced by hand to fit the widths used in the rows: 6 for the turns, 11 for
    // the flight score.
    out << " #  " << pad("Weyrleader", playerWidth) << "  " << pad("Dragon", dragonWidth)
        << "   Turns  Last flight  How it ended\n";
    for (std::size_t i = 0; i < best.size(); ++i) {
        const HallEntry& e = best[i];
        std::string score = e.lastFlightScore ? std::to_string(*e.lastFlightScore) : std::string("-");
        out << right(std::to_string(i + 1), 2) << "  " << pad(e.player, playerWidth) << "  "
            << pad(e.dragon, dragonWidth) << "  " << right(Fixed(e.turns, 2), 6) << "  " << right(score, 11) << "  "
            << (e.ending == Ending::LostFlight ? "lost a mating flight" : "left the weyr") << "\n";
    }
    return out.str();
}

// Reading may also repair: damaged lines have the file set aside and written anew, and an
// unfinished last line is cut off. AppendToHall therefore calls it with its lock already
// requested. A file that does not exist is an empty hall, not a failure.
HallRead ReadHall(const std::string& saveDir) {
    HallRead result;
    const std::string path = HallPath(saveDir);
    std::error_code ec;
    if (!fs::exists(path, ec)) return result;
    const std::optional<std::string> read = ReadWholeFile(path);
    if (!read) {
        result.ok = false;
        result.notices.push_back("cannot read the hall of Weyrleaders " + path);
        return result;
    }
    const std::string& whole = *read;
    HallText hall = ParseHall(whole);
    result.entries = std::move(hall.entries);

    if (!hall.damaged.empty()) {
        std::string aside = path + ".damaged";
        // With ".damaged" taken it tries ".damaged-2", then "-3", up to "-999", so as to leave
        // earlier copies alone.
        for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = path + ".damaged-" + std::to_string(n);
        fs::rename(path, aside, ec);
        if (ec) {
            // The file stays where it was, and the good entries are still returned.
            result.notices.push_back("the hall of Weyrleaders " + path + " has " +
                                     Plural(hall.damaged.size(), "damaged line", "damaged lines") +
                                     " and could not be set aside (" + ec.message() + ")");
            return result;
        }
        std::string text;
        // Only whole entries are written back, so an unfinished last line goes as well; it remains
        // in the copy set aside.
        for (const auto& e : result.entries) text += FormatEntry(e);
        std::string error;
        bool rewritten = WriteWhole(path, text, error);
        std::string kept = "the hall of Weyrleaders " + path + " had " +
                           Plural(hall.damaged.size(), "damaged line", "damaged lines") + "; it is kept as " + aside;
        const std::size_t good = result.entries.size();
        std::string after = good == 0   ? ", and a new one is started"
                            : good == 1 ? ", and its 1 good entry goes on in a new one"
                                        : ", and its " + std::to_string(good) + " good entries go on in a new one";
        result.notices.push_back(rewritten ? kept + after : kept + " (" + error + ")");
        return result;
    }
    if (hall.partialTail > 0) {
        // Cuts back to just after the last line feed, so the next entry starts on its own line:
        // 120 bytes with a tail of 20 become 100.
        fs::resize_file(path, whole.size() - hall.partialTail, ec);
        result.notices.push_back("the hall of Weyrleaders " + path + " ended in an unfinished line, " +
                                 (ec ? "left out (" + ec.message() + ")" : std::string("now cut off")));
    }
    return result;
}

// A continued game has its old line replaced by rewriting the file; any other game is added at the
// end. The notices returned include those from reading the hall, whether or not the entry got in.
std::vector<std::string> AppendToHall(const std::string& saveDir, const HallEntry& e) {
    // Two games ending at once in one folder take turns: the second reads
    // what the first wrote. Without the lock (a folder that cannot be
    // opened) the append below is still one write.
    const int folder = ::open(saveDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Closes the folder on every way out, so the lock covers the whole span from reading the hall
    // to the last write.
    struct Unlock {
        int fd;
        ~Unlock() {
            if (fd >= 0) ::close(fd);  // the lock goes with it
        }
    } unlock{folder};
    if (folder >= 0) {
        // A signal can interrupt the wait, which is then taken up again. Any other error ends the
        // loop, and the work goes on without the lock.
        while (::flock(folder, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    HallRead hall = ReadHall(saveDir);
    std::vector<std::string> notices = std::move(hall.notices);
    const std::string path = HallPath(saveDir);
    auto fail = [&](const std::string& why) {
        notices.push_back("this game could not be added to the hall of Weyrleaders " + path + ": " + why);
        return notices;
    };
    if (!hall.ok) return fail("the file cannot be read");
    if (auto at = EntryContinued(hall.entries, e)) {
        hall.entries[*at] = Continue(hall.entries[*at], e);
        std::string text;
        for (const auto& entry : hall.entries) text += FormatEntry(entry);
        std::string error;
        if (!WriteWhole(path, text, error)) return fail(error);
        return notices;
    }
    const std::string line = FormatEntry(e);
    std::error_code existsError;
    // Has to be asked before the open below, which creates the file.
    const bool existed = fs::exists(path, existsError);
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return fail(std::strerror(errno));
    // A hall this game began and could not write (a full disk) goes again,
    // rather than stand as an empty file; the lock keeps another game out.
    auto forget = [&] {
        if (!existed) ::unlink(path.c_str());
    };
    struct stat before {};
    // -1 marks the old size as unknown, and then a short write is not cut back.
    if (::fstat(fd, &before) != 0) before.st_size = -1;
    // One write, so a second game ending at the same moment cannot interleave
    // with this line; a short one is taken back whole.
    ssize_t n;
    do {
        n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    // Saved at once, because the calls that follow may change errno.
    int writeError = errno;
    // A short write sets no errno, so once it is taken back it is reported as a full disk. If 25
    // of 40 bytes got in, the file returns to its size before the write.
    if (n != static_cast<ssize_t>(line.size())) {
        // A cut line that cannot be taken back has no line feed, so it is
        // never read as an entry and the next game cuts it off.
        if (n > 0 && before.st_size >= 0) writeError = ::ftruncate(fd, before.st_size) == 0 ? ENOSPC : errno;
        ::close(fd);
        forget();
        return fail(std::strerror(writeError));
    }
    // The write may so far have reached only the system's cache; waiting for the disk lets a late
    // error still be told to the player.
    if (::fsync(fd) != 0) {
        writeError = errno;
        ::close(fd);
        return fail(std::strerror(writeError));
    }
    if (::close(fd) != 0) return fail(std::strerror(errno));
    return notices;
}

}  // namespace korvanth
