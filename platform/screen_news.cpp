// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_news.h"

#include <algorithm>
#include <limits>

namespace korvanth {

namespace {

// Serves as "no time set" in nextDue(), and as the time of the last look, at which gathered counts
// are due however young they are.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr std::uint8_t kBlock = 219;

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(std::uint8_t c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Cells past the end read as blanks, so two versions of a row with different lengths can be
// compared cell by cell.
std::uint8_t CellOf(const std::string& cells, std::size_t i) {
    return i < cells.size() ? static_cast<std::uint8_t>(cells[i]) : ' ';
}

std::string Utf8(const std::string& cells) {
    std::string out;
    for (char c : cells) out += Cp437ToUtf8(static_cast<std::uint8_t>(c));
    return out;
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Blanks in a run count as one: a line of counts reads (and takes a braille
// display's cells) as words, not as the board's columns.
std::string Squeezed(const std::string& s) {
    // Leading blanks are dropped as well: "  Gold    12" becomes "Gold 12".
    std::string out;
    for (char c : s)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
}

std::string Padded(const std::string& s, std::size_t n) {
    std::string out = s;
    if (out.size() < n) out.resize(n, ' ');
    return out;
}

bool HasLetterOrDigit(const std::string& cells) {
    return std::any_of(cells.begin(), cells.end(),
                       [](char c) { return IsLetterOrDigit(static_cast<std::uint8_t>(c)); });
}

bool StartsWith(const std::string& s, const std::string& head) {
    // s is padded first because a row has lost its trailing blanks: the row "Name?" still starts
    // with the prompt "Name? ".
    return Padded(s, head.size()).compare(0, head.size(), head) == 0;
}

// Reads blanks, an optional minus and at least one digit from s at i.
bool DateField(const std::string& s, std::size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && s[i] == '-') ++i;
    // Taken after the blanks and the sign, so a minus with no digit behind it is refused.
    const std::size_t start = i;
    while (i < s.size() && IsDigit(static_cast<std::uint8_t>(s[i]))) ++i;
    return i > start;
}

}  // namespace

std::string RowCells(const Screen& screen, int row) {
    std::string cells;
    int last = 0;
    for (int c = 1; c <= screen.width(); ++c)
        if (screen.at(row, c).ch != ' ') last = c;
    for (int c = 1; c <= last; ++c) cells += static_cast<char>(screen.at(row, c).ch);
    return cells;
}

bool IsDateRow(const std::string& cells) {
    const std::string s = Trimmed(cells);
    if (s.rfind("DAY ", 0) != 0) return false;
    // Starts at the blank after "DAY", which DateField skips. "DAY 12.34. 5 TENTH PASS" gives the
    // fields 12, 34 and 5 and leaves " TENTH PASS" as the rest.
    std::size_t i = 3;
    for (int field = 0; field < 3; ++field) {
        if (!DateField(s, i)) return false;
        if (field < 2) {
            if (i >= s.size() || s[i] != '.') return false;
            ++i;
        }
    }
    const std::string rest = s.substr(i);
    return rest == " TENTH PASS" || rest == " TENTH INTERVAL" || rest == " NINTH PASS" || rest == " NINTH INTERVAL";
}

// ---- ScreenNews -------------------------------------------------------------

Telling ScreenNews::look(const Screen& screen, const Caret& caret, double now) {
    return tell(screen, caret, now, false);
}

Telling ScreenNews::last(const Screen& screen) { return tell(screen, Caret{}, kNever, true); }

// Tells from the rows of the last look; the screen is not read again.
Telling ScreenNews::due(double now) {
    Telling out;
    lastTold_ = 0;
    tellCounts(now, out);
    if (!out.lines.empty() && newScreen_) {
        out.lines.insert(out.lines.begin(), "");
        newScreen_ = false;
    }
    return out;
}

double ScreenNews::nextDue() const {
    // The later of two limits. With a line of counts told at 10.0 and a new change at 10.2, the
    // limits are 11.0 and 10.7, so the next line is due at 11.0.
    return counts_.empty() ? kNever : std::max(countsTold_ + kCountSeconds, countsSince_ + kGatherSeconds);
}

void ScreenNews::place(int row, std::vector<std::string>& lines) {
    if (lastTold_ != 0) {
        int blank = 0;
        // Counts the empty rows strictly between the two, in either direction, since a prompt may
        // stand above the row told before it. Rows 5 and 8 with 6 and 7 empty give an empty line;
        // rows 5 and 7 do not.
        for (int r = std::min(row, lastTold_) + 1; r < std::max(row, lastTold_); ++r)
            if (current_[static_cast<std::size_t>(r)].empty()) ++blank;
        if (blank >= 2) lines.emplace_back();
    }
    lastTold_ = row;
}

void ScreenNews::tellCounts(double now, Telling& out) {
    if (counts_.empty() || now < nextDue()) return;
    // A line of counts sums up the board: it needs no empty line before it.
    std::string line;
    for (int r : counts_) {
        const auto i = static_cast<std::size_t>(r);
        if (!line.empty()) line += "; ";
        line += Squeezed(Trimmed(Utf8(current_[i])));
        // Marks the row as heard, so that the next look compares its numbers with those just told.
        said_[i] = current_[i];
    }
    lastTold_ = *counts_.rbegin();
    out.lines.push_back(line);
    counts_.clear();
    countsTold_ = now;
}

Telling ScreenNews::tell(const Screen& screen, const Caret& caret, double now, bool dedent) {
    Telling out;
    lastTold_ = 0;
    // clears_ starts at the largest 64-bit value, so the first look at a screen with a smaller
    // count is taken as a clear too.
    if (screen.clears() != clears_) {
        clears_ = screen.clears();
        said_.fill({});
        erasedAt_.fill(-1);
        counts_.clear();
        newScreen_ = true;
        lastTold_ = 0;
        input_ = {};
    }
    for (int r = 1; r <= kRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        current_[i] = RowCells(screen, r);
        if (screen.rowClears(r) != rowClears_[i]) {
            rowClears_[i] = screen.rowClears(r);
            said_[i].clear();
            erasedAt_[i] = -1;
            counts_.erase(r);
            if (input_.row == r) input_ = {};  // asked afresh
        }
    }
    if (IsDateRow(current_[kRows])) {
        date_ = Trimmed(Utf8(current_[kRows]));
        said_[kRows] = current_[kRows];
    }

    // The prompt the game asked at, and the player's typing on it.
    int promptRow = 0;
    if (input_.row != 0) {
        const auto i = static_cast<std::size_t>(input_.row);
        const std::string& row = current_[i];
        if (StartsWith(row, input_.prompt)) {
            const bool here = caret.visible && caret.row == input_.row;
            std::string typed;
            // Read up to the caret, because blanks the player typed at the end are missing from
            // the row. With the prompt "Name? " (6 cells) and the caret in column 9, the row is
            // padded to 8 cells and two typed characters come out.
            if (here && static_cast<std::size_t>(caret.col - 1) >= input_.prompt.size())
                typed = Padded(row, static_cast<std::size_t>(caret.col - 1)).substr(input_.prompt.size());
            else if (!here && row.size() > input_.prompt.size())
                typed = row.substr(input_.prompt.size());
            // Typing is marked as heard at once, so the row loop below does not find it as a
            // change once the prompt is gone.
            said_[i] = row;
            const bool changed = typed != input_.typed;
            input_.typed = typed;
            // A hidden caret does not count as an answer: the prompt stays known until the caret
            // shows on another row or the row is overwritten or cleared.
            if (caret.visible && caret.row != input_.row) {
                // Answered: the game asks elsewhere now. The typing as it was
                // left ends its line before anything else is told.
                if (changed) {
                    out.answered = true;
                    out.answer = input_.prompt + typed;
                    ++typings_;
                }
                input_ = {};
            } else {
                promptRow = input_.row;
                out.typing = changed;
                if (changed) ++typings_;
            }
        } else {
            input_ = {};  // the row was written over: its news is told below
        }
    }
    if (caret.visible && promptRow == 0 && caret.row >= 1 && caret.row <= kRows) {
        const auto i = static_cast<std::size_t>(caret.row);
        const std::string& row = current_[i];
        const auto before = static_cast<std::size_t>(std::max(caret.col - 1, 0));
        // Text after the cursor makes it no prompt: the row is told as a line.
        // A prompt may be a mark alone ("? ").
        if (row.size() <= before && row.find_first_not_of(' ') != std::string::npos &&
            row.find(static_cast<char>(kBlock)) == std::string::npos) {
            // The blanks between the text and the caret become part of the prompt, so what is
            // typed later starts right behind them.
            input_ = Input{caret.row, caret.col, Padded(row, before), {}, {}};
            promptRow = caret.row;
            out.promptTold = true;
            out.promptHeard = row == said_[i];
        }
    }

    std::vector<int> told;
    for (int r = 1; r <= kRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (r == promptRow || (r == kRows && IsDateRow(current_[i]))) continue;
        const std::string& now_ = current_[i];
        const std::string& was = said_[i];
        if (now_ == was) {
            counts_.erase(r);
            // True too for a row that was not erased at all, which has nothing to tell. Text
            // erased at 4.0 and back at 4.6 with no typing between is silent; back at 5.0 it is
            // told again.
            const bool flash =
                erasedAt_[i] < 0 || (now - erasedAt_[i] < kBlinkSeconds && typedAtErasure_[i] == typings_);
            erasedAt_[i] = -1;
            if (!flash && HasLetterOrDigit(now_)) told.push_back(r);
            continue;
        }
        // said_ stays as it was, so when the blocks are gone the row is compared with the text
        // heard before the sweep.
        if (now_.find(static_cast<char>(kBlock)) != std::string::npos) continue;  // a sweep under way
        // "Gold 12" turning to "Gold 15" gains a digit, changes just digits and keeps its letters,
        // so it is gathered. "Gold 12" turning to "Iron 12" changes letters and is told as a whole
        // row. "Gold 12" turning to "Gold" gains nothing.
        bool gained = false, numbersOnly = true, wordsKept = false;
        for (std::size_t c = 0; c < std::max(now_.size(), was.size()); ++c) {
            const std::uint8_t a = CellOf(was, c), b = CellOf(now_, c);
            if (a == b) {
                if (a != ' ' && !IsDigit(a)) wordsKept = true;
                continue;
            }
            if (IsLetterOrDigit(b)) gained = true;
            if (!(a == ' ' || IsDigit(a)) || !(b == ' ' || IsDigit(b))) numbersOnly = false;
        }
        if (!gained) {
            counts_.erase(r);  // erased, or a flash gone dark: nothing to say
            // The time is set at the first look that finds the loss and not moved by later ones.
            // said_ keeps the old text, so its return is met by the equal case above.
            if (erasedAt_[i] < 0) {
                erasedAt_[i] = now;
                typedAtErasure_[i] = typings_;
            }
            continue;
        }
        erasedAt_[i] = -1;
        if (numbersOnly && wordsKept) {
            // Set by the first waiting row alone; if later changes moved it, a steadily changing
            // board could put off its line without end.
            if (counts_.empty()) countsSince_ = now;
            counts_.insert(r);
            continue;
        }
        // The whole row is told now, so a count still waiting for it would say the same again.
        counts_.erase(r);
        told.push_back(r);
    }

    for (int r : told) {
        const auto i = static_cast<std::size_t>(r);
        place(r, out.lines);
        out.lines.push_back(Utf8(current_[i]));
        said_[i] = current_[i];
    }
    tellCounts(now, out);
    // The prompt's text goes out in `input`, not as a line; place() may still put an empty line
    // before it.
    if (out.promptTold) {
        place(promptRow, out.lines);
        said_[static_cast<std::size_t>(promptRow)] = current_[static_cast<std::size_t>(promptRow)];
    }
    input_.shown = promptRow != 0 ? Utf8(input_.prompt + input_.typed) : std::string();
    out.input = input_.shown;
    // The answer was put together from CP437 cells, to match the prompt, and is converted here
    // once.
    out.answer = Utf8(out.answer);

    if (dedent) {
        // The margin is counted in bytes, which fits UTF-8 text because the part cut off is made
        // of plain blanks.
        std::size_t margin = std::string::npos;
        for (const auto& l : out.lines)
            if (!l.empty()) margin = std::min(margin, l.find_first_not_of(' '));
        if (margin != std::string::npos && margin > 0)
            for (auto& l : out.lines)
                if (!l.empty()) l.erase(0, margin);
    }
    // The flag stays set until something is told, so a clear followed by silent looks still gets
    // its empty line later.
    if ((!out.lines.empty() || out.promptTold) && newScreen_) {
        out.lines.insert(out.lines.begin(), "");
        newScreen_ = false;
    }
    return out;
}

// ---- Announcements ------------------------------------------------------------

void Announcements::add(const Telling& telling) {
    for (const auto& l : telling.lines) {
        std::string t = Trimmed(l);
        if (!t.empty()) waiting_.push_back(std::move(t));
    }
    // Typing alone adds nothing, and a prompt heard already as a line is not announced twice.
    if (telling.promptTold && !telling.promptHeard) {
        std::string t = Trimmed(telling.input);
        if (!t.empty()) waiting_.push_back(std::move(t));
    }
}

std::string Announcements::take(double now) {
    // last_ starts far in the past, so the first announcement goes out at once. What comes too
    // early stays in waiting_ and is joined to the next.
    if (waiting_.empty() || now - last_ < ScreenNews::kCountSeconds) return {};
    std::string out;
    for (const auto& l : waiting_) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    waiting_.clear();
    last_ = now;
    return out;
}

double Announcements::nextDue() const { return waiting_.empty() ? kNever : last_ + ScreenNews::kCountSeconds; }

}  // namespace korvanth
