// SPDX-License-Identifier: GPL-3.0-or-later
// What a listener is told of the screen. The line mode writes it as lines of
// text and the browser page hands it to a screen reader; both take it from
// here, so both tell the same things:
//
// - a row is told when it gains a letter or a digit it did not have when it
//   was last told; a row that only loses its text (erased, a star eating a
//   letter, a flash going dark) tells nothing, and what comes back within a
//   second with the player silent is the same flash: a row that blinks or
//   flashes is told once. A row the game clears (with the screen or a
//   window) starts afresh;
// - a row still holding block characters is a sweep under way and waits
//   until they are gone; a row with no letter or digit (a dragon's frame)
//   tells nothing;
// - the clock's date row is never told (date() keeps it for who asks);
// - what the player types at a prompt is his own echo, never news: it comes
//   as `typed`, apart from the rows;
// - a row whose only change is in its numbers, its words kept (a count, the
//   battle's Thread), is gathered: the rows changed so are told together as
//   one line half a second after the first of them changed, and at most one
//   such line a second, so a fall's steady changes come as one line with the
//   battle's own line that moved them;
// - a clear of the screen starts afresh: everything on the new screen is
//   news, and an empty line goes before the first thing told of it; two or
//   more empty rows between rows told together give one empty line;
// - the prompt where the game waits for a key is told last, to stand at the
//   end of its line.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/console/host.h"
#include "core/console/screen.h"

namespace korvanth {

// One look's worth of news.
struct Telling {
    // The game left the prompt it asked at (the player answered) before the
    // typing on it was seen: `answer`, the prompt and the answer as they
    // stood, ends its line before anything else.
    bool answered = false;
    std::string answer;
    // Whole lines, top to bottom; "" is an empty line.
    std::vector<std::string> lines;
    // A prompt the game now waits at, told after the lines: `input` stands at
    // the end of the last line.
    bool promptTold = false;
    // The prompt's row was told already as a line (the game showed it before
    // it waited): it stands again for the typing, but is no news.
    bool promptHeard = false;
    // The player's typing on the prompt changed since the last look (it
    // stands in `input`).
    bool typing = false;
    // The prompt and what the player typed on it so far, when the game asks
    // on the row of the cursor.
    std::string input;
    bool empty() const { return !answered && lines.empty() && !promptTold && !typing; }
};

class ScreenNews {
public:
    static constexpr double kCountSeconds = 1.0;   // one line of counts at most a second
    static constexpr double kBlinkSeconds = 1.0;   // text back within this is a flash, not news
    static constexpr double kGatherSeconds = 0.5;  // counts wait this long for the rest of their change

    // Looks at the screen as the player sees it at `now` (seconds, the
    // Host's clock), with the cursor where he sees it.
    Telling look(const Screen& screen, const Caret& caret, double now);
    // Counts gathered and due at `now`, without a new look.
    Telling due(double now);
    // When gathered counts fall due: infinity when none wait.
    double nextDue() const;
    // The screen the game ends on: everything not yet told, gathered counts
    // too, its lines without the margin they share (a ballad's centring).
    Telling last(const Screen& screen);

    // The date as the clock last drew it ("DAY 12.34. 5 TENTH PASS"), empty
    // before it was drawn.
    const std::string& date() const { return date_; }
    // The prompt and the typing on it at the last look; empty when the game
    // was not waiting at one.
    const std::string& input() const { return input_.shown; }

private:
    struct Row {
        std::string cells;  // CP437, trailing blanks removed
    };
    struct Input {
        int row = 0;  // 0: no prompt known
        int col = 1;  // where the typing starts
        std::string prompt;
        std::string typed;
        std::string shown;  // prompt + typed, while the caret stands there
    };
    Telling tell(const Screen& screen, const Caret& caret, double now, bool dedent);
    void tellCounts(double now, Telling& out);
    void place(int row, std::vector<std::string>& lines);

    std::array<std::string, kRows + 1> said_{};     // what the listener last heard of each row
    std::array<std::string, kRows + 1> current_{};  // the rows at the last look
    std::array<std::uint64_t, kRows + 1> rowClears_{};
    // When a row told was erased (its text gone, nothing new), and how many
    // times the player had typed by then: text that comes back later, or
    // after he typed, is news again.
    std::array<double, kRows + 1> erasedAt_{};
    std::array<std::uint64_t, kRows + 1> typedAtErasure_{};
    std::uint64_t typings_ = 0;
    std::set<int> counts_;  // rows whose numbers changed, not yet told
    double countsTold_ = -1e300;
    double countsSince_ = 0;  // when the first count now waiting changed
    std::uint64_t clears_ = ~std::uint64_t{0};
    bool newScreen_ = false;
    int lastTold_ = 0;  // the row told last in this telling, 0 when none
    Input input_;
    std::string date_;
};

// Gathers what is told into announcements for a live region: at most one a
// second, the lines of a second together. Prompts are announced; typing
// never is (the entry reads it back).
class Announcements {
public:
    void add(const Telling& telling);
    // The announcement due at `now`, or empty when none.
    std::string take(double now);
    double nextDue() const;

private:
    std::vector<std::string> waiting_;
    double last_ = -1e300;
};

// A row of the screen as CP437 bytes with its trailing blanks removed.
std::string RowCells(const Screen& screen, int row);
// Whether a row is the clock's date ("DAY dd.dd.dd TENTH PASS" and the like).
bool IsDateRow(const std::string& cells);

}  // namespace korvanth
