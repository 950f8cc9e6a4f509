// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal Host's parts that need no terminal: the key decoder, the text
// layout of its notices, the signal watch and the hiding of standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/term_writer.h"
#include "platform/terminal_signals.h"
#include "platform/text_layout.h"

using namespace korvanth;

namespace {

// Stands for a key curses recognised in the inputs below.
constexpr char32_t kNamedEnter = 0x110000;
// The markers lie above U+10FFFF, the last Unicode code point, so no real character can be
// mistaken for one.
constexpr char32_t kNamedOther = 0x110001;
// Ends a read: what curses gives when nothing more waits.
constexpr char32_t kEnd = 0x110002;

// Feeds the whole input to one decoder, since an Esc or an open sequence is held from one
// character to the next. A key curses names goes in by namedKey(), with 0 for one the game has no
// use for.
std::vector<Key> Decode(std::u32string input) {
    KeyDecoder d;
    std::vector<Key> keys;
    for (char32_t c : input) {
        if (c == kNamedEnter)
            d.namedKey(kKeyEnter, keys);
        else if (c == kNamedOther)
            d.namedKey(0, keys);
        else if (c == kEnd)
            d.endOfInput(keys);
        else
            d.character(c, keys);
    }
    // An Esc at the very end is still undecided, as it might begin a sequence; only the end of the
    // read makes it a key.
    d.endOfInput(keys);
    return keys;
}

// The zero timeout makes poll() answer at once, so an empty pipe gives false instead of blocking
// the test.
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

}  // namespace

// Most cases turn on what follows an Esc. Another Esc, a named key or the end of the read makes it
// a key of its own; a plain character after it is swallowed as Alt; "[" or "O" opens a sequence
// that runs to its final byte. In the keypad's sequences the letters p to y stand for 0 to 9, so
// "u" gives 5.
TEST(KeyDecoder, TurnsTerminalInputIntoTheGamesKeys) {
    const Key E = kKeyEsc, N = kKeyEnter, B = kKeyBackspace;
    struct Case {
        const char* what;
        std::u32string input;
        std::vector<Key> keys;
    } cases[] = {
        {"printable keys", U"a7 ~", {'a', '7', ' ', '~'}},
        {"both line ends and both erasers", U"\r\n\x7f\b", {N, N, B, B}},
        {"curses' own Enter", std::u32string{kNamedEnter}, {N}},
        {"control keys and other letters are dropped", U"\t\x01\u00e9\u2588x", {'x'}},
        {"Esc alone", U"\x1b", {E}},
        {"Esc before a key curses knows", std::u32string{U'\x1b', kNamedEnter}, {E, N}},
        {"two Escs", U"\x1b\x1b", {E, E}},
        {"Alt plus a key is dropped", U"\x1bxy", {'y'}},
        {"an unknown sequence is dropped to its final byte", U"\x1b[200~a", {'a'}},
        {"a key curses knows drops nothing after it", std::u32string{U'\x1b', U'[', kNamedOther, U'5'}, {'5'}},
        {"the keypad's digits", U"\x1bOp\x1bOq\x1bOu\x1bOy", {'0', '1', '5', '9'}},
        {"the keypad's signs and Enter",
         U"\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX\x1bOM",
         {'*', '+', ',', '-', '.', '/', '=', N}},
        {"PF1 and a cursor-mode arrow mean nothing", U"\x1bOP\x1bOAz", {'z'}},
        {"an Esc open at the end of a read stood alone", std::u32string{U'\x1b', kEnd, U'O', U'p'}, {E, 'O', 'p'}},
        {"a sequence open at the end of a read is dropped", std::u32string{U'\x1b', U'[', kEnd, U'5'}, {'5'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.input), c.keys) << c.what;
}

TEST(TextLayout, WrapsAtBlanksAndCutsOnlyAWordTooLongForALine) {
    struct Case {
        std::string text;
        int columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 13, {"one two three"}},
        {"  spaced   out  ", 6, {"spaced", "out"}},
        {"abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
        {"a \u2014 b", 3, {"a \u2014", "b"}},  // the dash is one column
        {"\u2014\u2014\u2014\u2014", 3, {"\u2014\u2014\u2014", "\u2014"}},
        {"anything", 0, {}},
    };
    // A run of blanks counts as one break and a line may fill its width exactly, as 13 columns do
    // for "one two three". At 4 columns the rest "ij" stands alone, because "ij xy" would need 5.
    // No columns give no lines.
    for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
    // Width is counted in characters, not bytes: 5 + 1 + 1 + 1 + 1 = 9 columns, though the text
    // takes 13 bytes in UTF-8.
    EXPECT_EQ(TextWidth("40x25 \u2014 \u2666"), 9);
}

TEST(SignalWatch, SignalsSetFlagsAndWakeThePipe) {
    struct sigaction before {};
    // With no new action given, sigaction() only reports the present handler, kept here to compare
    // once the watch is gone.
    sigaction(SIGWINCH, nullptr, &before);
    {
        SignalWatch w;
        w.install();
        SignalWatch second;
        // Signal handlers belong to the whole process, so a second watch is refused while the
        // first is installed.
        EXPECT_THROW(second.install(), std::logic_error);
        EXPECT_FALSE(Readable(w.wakeFd()));
        // raise() returns only after the handler has run, so the pipe and the flags can be checked
        // at once.
        raise(SIGWINCH);
        EXPECT_TRUE(Readable(w.wakeFd()));
        EXPECT_EQ(w.quitSignal(), 0);
        EXPECT_TRUE(w.takeRedraw());
        // Taking the redraw clears it, so one signal leads to one redraw.
        EXPECT_FALSE(w.takeRedraw());
        raise(SIGCONT);  // back from a suspension: drawn anew too
        EXPECT_TRUE(w.takeRedraw());
        // The pipe is emptied apart from the flags; a byte left in it would make every later
        // poll() return at once.
        w.drain();
        EXPECT_FALSE(Readable(w.wakeFd()));
        raise(SIGTERM);  // handled: the test goes on
        EXPECT_EQ(w.quitSignal(), SIGTERM);
        raise(SIGINT);  // the first one counts
        EXPECT_EQ(w.quitSignal(), SIGTERM);
        EXPECT_TRUE(Readable(w.wakeFd()));
    }
    // Gone with the watch: the old handler is back and a new watch may start.
    struct sigaction after {};
    sigaction(SIGWINCH, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    SignalWatch again;
    again.install();
    // The SIGTERM seen by the earlier watch must not carry over, or a new one would start out
    // quitting.
    EXPECT_EQ(again.quitSignal(), 0);
}

TEST(StderrHider, KeepsStandardErrorOnDevNullUntilRestored) {
    // Device and inode together name the file behind a descriptor, whatever its number.
    auto device = [](int fd) {
        struct stat st {};
        fstat(fd, &st);
        return std::pair(st.st_dev, st.st_ino);
    };
    struct stat null {};
    stat("/dev/null", &null);
    const auto original = device(STDERR_FILENO);
    {
        StderrHider h;
        h.hide();
        // Were the second call to save the descriptor as it stands, it would save /dev/null, and
        // the restore would bring that back.
        h.hide();  // twice is once
        EXPECT_EQ(device(STDERR_FILENO), std::pair(null.st_dev, null.st_ino));
    }
    EXPECT_EQ(device(STDERR_FILENO), original);
}

TEST(TextLayout, TheTooSmallNoticeBreaksBetweenPhrasesInPlainAscii) {
    struct Case {
        int cols, rows;
        std::vector<std::string> lines;
    } cases[] = {
        {39, 24, {"KORVANTH needs a terminal", "of at least 40x25. Please enlarge it", "(it is 39x24 now)."}},
        {79, 25, {"KORVANTH needs a terminal of at least 40x25. Please enlarge it", "(it is 79x25 now)."}},
        {20, 24, {"KORVANTH needs a", "terminal", "of at least 40x25.", "Please enlarge it", "(it is 20x24 now)."}},
        {39, 2, {"KORVANTH needs a terminal", "of at least 40x25."}},
        {39, 1, {"KORVANTH needs 40x25"}},
        {12, 1, {"40x25"}},
        {3, 1, {"40x"}},
    };
    for (const Case& c : cases) {
        // Phrases share a line while they fit. At 79 columns the first two take 25 + 1 + 36 = 62,
        // and the last, of 18, would make 81, so it moves down. Too few rows drop the later
        // phrases, and a single row gets a shorter wording, cut at the width if need be.
        std::vector<std::string> lines = TooSmallNotice(40, 25, c.cols, c.rows);
        EXPECT_EQ(lines, c.lines) << c.cols << "x" << c.rows;
        for (const std::string& line : lines) {
            EXPECT_LE(TextWidth(line), c.cols);
            // Plain ASCII shows on a terminal without UTF-8 too.
            for (char ch : line) EXPECT_TRUE(ch >= 32 && ch < 127) << line;
        }
    }
}

namespace {

// Strings of an xterm-like terminal, written out so the bytes can be read.
TermStrings Xterm() {
    TermStrings s;
    // Rows and columns come in counted from 0 and the terminal counts from 1, so cup(0, 4) gives
    // "1;5H". The relative moves below take their distance as it is.
    s.cup = [](int r, int c) { return "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H"; };
    s.hpa = [](int c) { return "\x1b[" + std::to_string(c + 1) + "G"; };
    s.cuf = [](int n) { return "\x1b[" + std::to_string(n) + "C"; };
    s.cub = [](int n) { return "\x1b[" + std::to_string(n) + "D"; };
    s.cuu = [](int n) { return "\x1b[" + std::to_string(n) + "A"; };
    s.cud = [](int n) { return "\x1b[" + std::to_string(n) + "B"; };
    s.setaf = [](int c) { return "<f" + std::to_string(c) + ">"; };
    s.setab = [](int c) { return "<b" + std::to_string(c) + ">"; };
    s.sgr0 = "<0>";
    s.bold = "<bold>";
    s.rev = "<rev>";
    s.civis = "<hide>";
    s.cnorm = "<show>";
    return s;
}

TermColour Colour(int fg, int bg, bool bold = false) {
    TermColour c;
    c.fg = fg;
    c.bg = bg;
    c.bold = bold;
    return c;
}

std::vector<TermCell> Blank(int rows, int cols, TermColour colour = Colour(7, 0)) {
    // Cells lie row by row, so row r, column c is at r * cols + c. The false means the glyph is
    // not from the line-drawing set.
    return std::vector<TermCell>(static_cast<std::size_t>(rows * cols), TermCell{U' ', false, colour});
}

}  // namespace

TEST(TermWriter, AChangedCellCostsItsMoveAndItsGlyphOnly) {
    TermWriter w(Xterm());
    w.resize(3, 10);
    std::vector<TermCell> frame = Blank(3, 10, Colour(15, 2));
    std::string out;
    w.update(frame, 0, 4, true, out);
    // The first frame sets the colours once and writes every cell, the
    // corner included, with the cursor hidden meanwhile; past a right margin
    // only a full move is sure to land.
    const std::string row(10, ' ');
    EXPECT_EQ(out, "<hide>\x1b[1;1H<0><f15><b2>" + row + "\x1b[2;1H" + row + "\x1b[3;1H" + row + "\x1b[1;5H<show>");
    out.clear();
    w.update(frame, 0, 4, true, out);
    EXPECT_EQ(out, "");  // nothing changed, nothing sent
    // A ticking digit in the last row: there and back, in the colours in force.
    frame[2 * 10 + 7].glyph = U'7';
    w.update(frame, 0, 4, true, out);
    // Index 27 is row 2, column 7, sent as 3;8. The caret then returns to row 0, column 4, and for
    // so small an update it is not hidden.
    EXPECT_EQ(out, "\x1b[3;8H7\x1b[1;5H");
    out.clear();
    // On the caret's own row a shorter move serves.
    frame[0 * 10 + 8].glyph = U'x';
    w.update(frame, 0, 4, true, out);
    // Only the column changes: 8 goes out as 9G, and the caret's 4 as 5G.
    EXPECT_EQ(out, "\x1b[9Gx\x1b[5G");
}

TEST(TermWriter, ColoursChangeByTheLeastAndBoldNeedsAReset) {
    TermWriter w(Xterm());
    w.resize(1, 6);
    std::vector<TermCell> frame = Blank(1, 6);
    std::string out;
    w.update(frame, 0, 0, false, out);
    out.clear();
    frame[1] = TermCell{U'a', false, Colour(7, 4)};
    frame[2] = TermCell{U'b', false, Colour(3, 4, true)};
    frame[3] = TermCell{U'c', false, Colour(3, 4)};
    w.update(frame, 0, 0, false, out);
    // The first cell keeps foreground 7 and needs only its background; the second adds bold and
    // foreground 3. Bold has no string to end it alone, so the third resets everything and must
    // send both colours again.
    EXPECT_EQ(out, "\x1b[1;2H<b4>a<bold><f3>b<0><f3><b4>c");
}

TEST(TermWriter, AShortRunInTheSameColoursIsWrittenAgainRatherThanJumped) {
    TermWriter w(Xterm());
    w.resize(1, 20);
    std::vector<TermCell> frame = Blank(1, 20);
    for (int i = 0; i < 20; ++i) frame[i].glyph = U'a' + i;
    std::string out;
    w.update(frame, 0, 0, false, out);
    out.clear();
    frame[3].glyph = U'X';
    frame[5].glyph = U'Y';   // one cell between: "e" costs less than a move
    frame[15].glyph = U'Z';  // far: a move
    w.update(frame, 0, 0, false, out);
    // After Y the cursor stands at column 6, so Z at 15 is 9 to the right.
    EXPECT_EQ(out, "\x1b[1;4HXeY\x1b[9CZ");
}

TEST(TermWriter, TheLastCellIsPaintedWhereTheTerminalWaitsToWrap) {
    struct Case {
        bool autoMargin, eatsNewline;
        bool painted;
    } cases[] = {{true, true, true}, {false, false, true}, {true, false, false}};
    // A terminal that wraps at once would scroll the screen when its last cell is written, so
    // there the cell is left out. It can be painted if the wrap waits for the next character or
    // there is no wrap.
    for (auto c : cases) {
        TermStrings s = Xterm();
        s.autoMargin = c.autoMargin;
        s.eatsNewline = c.eatsNewline;
        TermWriter w(s);
        w.resize(2, 3);
        std::vector<TermCell> frame = Blank(2, 3);
        frame[5].glyph = U'#';
        std::string out;
        w.update(frame, 0, 0, true, out);
        EXPECT_EQ(out.find('#') != std::string::npos, c.painted) << c.autoMargin << c.eatsNewline;
        // The two strings are 6 characters each, hence 12: the caret is put back whether or not
        // the corner was painted.
        EXPECT_EQ(out.substr(out.size() - 12), "\x1b[1;1H<show>");
    }
}

TEST(TermWriter, CursorAndGlyphsFollowWhatTheTerminalHas) {
    // No way to hide the cursor (a VT100): nothing is sent for it.
    TermStrings vt = Xterm();
    vt.civis.clear();
    vt.cnorm.clear();
    TermWriter w(vt);
    w.resize(1, 4);
    std::vector<TermCell> frame = Blank(1, 4);
    frame[0] = TermCell{U'\u2588', false, Colour(7, 0)};
    std::string out;
    w.update(frame, 0, 2, false, out);
    EXPECT_EQ(out, "\x1b[1;1H<0><f7><b0>\u2588   ");
    // Without UTF-8 the block comes from the line-drawing set.
    TermStrings narrow = Xterm();
    narrow.utf8 = false;
    narrow.smacs = "<acs>";
    narrow.rmacs = "<ascii>";
    narrow.enacs = "<enable>";
    TermWriter n(narrow);
    n.resize(1, 3);
    frame = Blank(1, 3);
    frame[1] = TermCell{U'0', true, Colour(7, 0)};
    out.clear();
    n.update(frame, 0, 0, false, out);
    // The character set in force is unknown at first, so the normal one is selected before any
    // glyph. The block's cell then switches to line drawing and the next one back, or its blank
    // would be read from the wrong set.
    EXPECT_EQ(out, "<enable>\x1b[1;1H<0><f7><b0><ascii> <acs>0<ascii> <hide>");
    out.clear();
    n.release(out);
    // Releasing gives the terminal back with default colours and a visible cursor; the normal
    // character set is already in force.
    EXPECT_EQ(out, "<0><show>");
}
