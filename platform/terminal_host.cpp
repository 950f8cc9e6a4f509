// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "chronicle/chronicle_data.h"
#include "core/console/screen.h"
#include "platform/child_process.h"
#include "platform/chronicle_view.h"
#include "platform/colours.h"
#include "platform/key_decoder.h"
#include "platform/sdl_audio.h"
#include "platform/term_writer.h"
#include "platform/terminal_signals.h"
#include "platform/terminfo_strings.h"
#include "platform/text_layout.h"
#include "platform/window_size.h"

// Last, and without its function-like macros: curses would otherwise rewrite
// every call spelt clear(), move() or refresh(), members included.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace korvanth {

namespace {

// The first code point of a UTF-8 string; the glyph tables below come from
// the screen model's own CP437 table, so both agree on what exists.
char32_t FirstCodePoint(std::string_view s) {
    if (s.empty()) return U' ';
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
    char32_t cp = b0 & (0x3F >> extra);
    for (int i = 1; i <= extra && i < static_cast<int>(s.size()); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

}  // namespace

struct TerminalHost::Impl {
    Impl(TerminalHost* o, TerminalOptions opts) : owner(o), options(opts), start(std::chrono::steady_clock::now()) {}

    void open();
    void shutdown();

    void openCurses();
    void throwIfQuitting() const {
        if (const int signo = signals.quitSignal()) throw HostQuit{128 + signo};
    }

    // Drawing
    void checkResize();
    void sizeChanged();
    void updateTooSmall();
    void askToGrow();
    bool awaitRoom();
    void shrinkBack();
    void draw();
    void composeModel();
    void composeNotice();
    void flush();
    TermCell cellFor(const Cell& cell) const {
        return TermCell{glyph[cell.ch].first, glyph[cell.ch].second, colour[cell.fg & 15][cell.bg & 7]};
    }

    // Time
    double rawNow() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    double now() const { return (paused() ? frozenAt : rawNow()) - pausedTotal; }
    // The game's clock stands while it cannot be seen: the terminal too
    // small, or the chronicle open over it.
    bool paused() const { return tooSmall || view.isOpen(); }
    void pauseChanged(bool was);

    void collectKeys(std::vector<Key>& keys);
    bool viewerKey(ViewKey key);
    // Where the game's screen stands in the terminal: centred, or at the
    // left with the chronicle's column beside it where there is room.
    bool sideColumn() const { return chronicle && width == 40 && cols >= kSideColumnTerminal; }
    int gameTop() const { return (lines - kRows) / 2; }
    int gameLeft() const { return sideColumn() ? 0 : (cols - width) / 2; }
    void composeView();

    TerminalHost* owner;
    TerminalOptions options;
    bool down = false;

    StderrHider stderrHider;
    std::unique_ptr<SdlAudio> sdl;
    NullAudio silence;
    SignalWatch signals;
    KeyDecoder decoder;

    SCREEN* term = nullptr;
    bool utf8 = false;
    ColourDepth depth = ColourDepth::Mono;
    // Each CP437 character as the terminal shows it (a code point, or a
    // letter of the line-drawing set), and each DOS colouring.
    std::array<std::pair<char32_t, bool>, 256> glyph{};
    TermColour colour[16][8];

    // The model as last presented, the caret the console placed, and the
    // frame of the whole terminal made from them. The writer sends only the
    // cells that differ from what the terminal shows, so a ticking date costs
    // a few bytes.
    Screen model;
    int width = 0;  // 0 until the first present
    Caret caret;
    std::unique_ptr<TermWriter> writer;
    std::vector<TermCell> frame;
    std::string out;
    // The terminal's size, read from it directly: curses is never told of a
    // change, since it would answer the next key read by repainting its own
    // blank screen over the game's.
    int lines = 0;
    int cols = 0;

    // While the terminal is too small the game cannot be seen, so its clock
    // stops: now() stays at the moment the window shrank, and the time spent
    // small is added to pausedTotal once it grows again. sleepUntil() then
    // blocks on input, resize and signals only, so a pacer waiting for a
    // moment that cannot come costs no CPU, and typed keys (Esc among them)
    // still reach the game.
    std::chrono::steady_clock::time_point start;
    bool tooSmall = false;
    double frozenAt = 0.0;
    double pausedTotal = 0.0;

    // The chronicle, when the game keeps one: F1 opens its viewer over the
    // game, and a wide terminal shows its latest entries beside it.
    const ChronicleData* chronicle = nullptr;
    ChronicleView view;
    std::vector<Cell> viewCells;
    // A terminal one row short (80x24 is the commonest default) is asked to
    // grow, once, when the game's first screen does not fit; when it took
    // the request the former size is asked back at the end.
    bool mayResize = false;
    bool askedToGrow = false;
    bool grew = false;
    int askedRows = 0, askedCols = 0, formerRows = 0, formerCols = 0;
    // The farewell is being shown: a notice then waits for room or Esc.
    bool finishing = false;
};

namespace {

TerminalHost* gLive = nullptr;
std::terminate_handler gOldTerminate = nullptr;

void RestoreAtExit() {
    if (gLive) gLive->shutdown();
}

// An exception nobody catches would leave the terminal raw and silent.
[[noreturn]] void RestoreAndTerminate() {
    const std::terminate_handler previous = gOldTerminate;
    if (gLive) gLive->shutdown();
    if (previous) previous();
    std::abort();
}

}  // namespace

void TerminalHost::Impl::openCurses() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);

    // newterm, unlike initscr, reports a bad TERM instead of exiting.
    term = newterm(nullptr, stdout, stdin);
    if (!term) {
        const char* name = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot drive this terminal (TERM=") + (name ? name : "") + ")");
    }
    set_term(term);
    if (!CanPlaceCursor()) {
        const char* name = std::getenv("TERM");
        throw std::runtime_error(std::string("this terminal (TERM=") + (name ? name : "") +
                                 ") cannot move its cursor, so it cannot show the game");
    }
    // Long enough that an arrow key's bytes arrive together, short enough
    // that Esc answers at once.
    if (!std::getenv("ESCDELAY")) set_escdelay(25);
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    // Keypad mode makes the numeric keypad send Esc O sequences. terminfo
    // entries bind some of them to key codes, each its own way (xterm's ka1
    // is keypad 7, vt100's is keypad 1, vt100 calls keypad 9 kf0, xterm's
    // extended kpZRO is 0), so unbind them all and let collectKeys() read
    // the digit each sequence stands for.
    for (const char* finals = "pqrstuvwxyMjklmnoX"; *finals; ++finals) {
        const char seq[] = {'\x1b', 'O', *finals, '\0'};
        const int code = key_defined(seq);
        if (code > 0) keyok(code, FALSE);
    }
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);

    if (has_colors()) start_color();
    depth = ChooseDepth(has_colors(), COLORS, COLOR_PAIRS);
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg) colour[fg][bg] = ResolveColour(fg, bg, depth);

    // Without UTF-8 only the line-drawing set is left, and plain ASCII where
    // the terminal lacks even that.
    const char block = utf8 ? 0 : AcsCharacter('0');
    const char diamond = utf8 ? 0 : AcsCharacter('`');
    for (int i = 0; i < 256; ++i) {
        const char32_t cp = FirstCodePoint(Cp437ToUtf8(static_cast<std::uint8_t>(i)));
        if (utf8 || cp < 0x80)
            glyph[i] = {cp, false};
        else if (cp == U'\u2588')
            glyph[i] = block ? std::pair<char32_t, bool>{static_cast<unsigned char>(block), true}
                             : std::pair<char32_t, bool>{U'#', false};
        else if (cp == U'\u2666')
            glyph[i] = diamond ? std::pair<char32_t, bool>{static_cast<unsigned char>(diamond), true}
                               : std::pair<char32_t, bool>{U'*', false};
        else
            glyph[i] = {U' ', false};
    }
    writer = std::make_unique<TermWriter>(LoadTermStrings(utf8, depth));

    // One refresh by curses itself takes the screen: the alternate screen,
    // the keypad's mode, the line-drawing set, a hidden cursor (which curses
    // then shows again when it gives the terminal back). Everything drawn
    // after it goes through the writer.
    lines = LINES;
    cols = COLS;
    curs_set(0);
    werase(stdscr);
    wrefresh(stdscr);
    writer->resize(lines, cols);
}

void TerminalHost::Impl::open() {
    if (gLive) throw std::logic_error("a TerminalHost is already running");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("KORVANTH plays in a terminal: standard input and output must be one");
    stderrHider.hide();
    // Sound first: SDL must not see a terminal in curses mode, and whatever it
    // prints goes to /dev/null.
    if (!options.mute) sdl = SdlAudio::open();
    signals.install();
    gLive = owner;
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(&RestoreAtExit);
        atExitRegistered = true;
    }
    gOldTerminate = std::set_terminate(&RestoreAndTerminate);
    mayResize = MayResizeWindow(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"));
    openCurses();
}

void TerminalHost::Impl::shutdown() {
    if (down) return;
    down = true;
    if (term) {
        if (writer) {
            out.clear();
            writer->release(out);
            flush();
        }
        endwin();
        delscreen(term);
        term = nullptr;
        shrinkBack();
    }
    signals.restore();
    if (sdl) sdl->close();
    if (gLive == owner) {
        std::set_terminate(gOldTerminate);
        gLive = nullptr;
    }
    stderrHider.restore();
}

// --- drawing -------------------------------------------------------------

void TerminalHost::Impl::flush() {
    std::fflush(stdout);
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{STDOUT_FILENO, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            break;  // the terminal is gone; the hang-up ends the session
        }
    }
    out.clear();
}

void TerminalHost::Impl::pauseChanged(bool was) {
    if (!was && paused()) frozenAt = rawNow();
    if (was && !paused()) pausedTotal += rawNow() - frozenAt;
}

void TerminalHost::Impl::updateTooSmall() {
    const bool small = width > 0 && (lines < kRows || cols < width);
    const bool was = paused();
    tooSmall = small;
    pauseChanged(was);
}

// How long a terminal is given to answer the request to grow: a window
// manager takes a few frames; after that the notice says how to do it.
constexpr double kGrowWait = 0.5;

void TerminalHost::Impl::askToGrow() {
    askedToGrow = true;
    if (!mayResize) return;
    formerRows = lines;
    formerCols = cols;
    askedRows = std::max(lines, kRows);
    askedCols = std::max(cols, width);
    out += WindowSizeRequest(askedRows, askedCols);
    flush();
    const double until = rawNow() + kGrowWait;
    while (tooSmall) {
        throwIfQuitting();
        const double left = until - rawNow();
        if (!(left > 0.0)) break;
        pollfd p{signals.wakeFd(), POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::ceil(left * 1000.0))) > 0) signals.drain();
        if (signals.redrawPending()) checkResize();
    }
    grew = !tooSmall && lines == askedRows && cols == askedCols;
}

// The size the terminal had before it grew, asked back once the terminal is
// the player's again; not when it has been resized since.
void TerminalHost::Impl::shrinkBack() {
    if (!grew) return;
    grew = false;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row != askedRows || ws.ws_col != askedCols) return;
    out += WindowSizeRequest(formerRows, formerCols);
    flush();
}

// While the farewell does not fit, its notice stands until the terminal is
// enlarged; false when the player pressed Esc there instead.
bool TerminalHost::Impl::awaitRoom() {
    while (tooSmall && !down) {
        throwIfQuitting();
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals.wakeFd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return false;
        if (fds[1].revents) signals.drain();
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw HostQuit{128 + SIGHUP};
        checkResize();
        if (fds[0].revents & POLLIN) {
            std::vector<Key> keys;
            collectKeys(keys);
            if (std::find(keys.begin(), keys.end(), kKeyEsc) != keys.end()) return false;
        }
    }
    return !down;
}

void TerminalHost::Impl::sizeChanged() {
    // What the terminal shows after a resize is anybody's guess.
    writer->resize(lines, cols);
    updateTooSmall();
    draw();
}

void TerminalHost::Impl::checkResize() {
    if (!signals.takeRedraw()) return;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        lines = ws.ws_row;
        cols = ws.ws_col;
    }
    sizeChanged();
}

void TerminalHost::Impl::composeNotice() {
    const TermCell blank{U' ', false, colour[7][0]};
    std::fill(frame.begin(), frame.end(), blank);
    std::vector<std::string> notice = TooSmallNotice(width, kRows, cols, lines);
    const std::vector<std::string> hint = EnlargeHint(cols, finishing);
    if (notice.size() + 1 + hint.size() <= static_cast<std::size_t>(lines)) {
        notice.emplace_back();
        notice.insert(notice.end(), hint.begin(), hint.end());
    }
    const int top = (lines - static_cast<int>(notice.size())) / 2;
    for (std::size_t i = 0; i < notice.size(); ++i) {
        const int row = top + static_cast<int>(i);
        int col = std::max(0, (cols - TextWidth(notice[i])) / 2);
        for (char ch : notice[i]) {
            if (col >= cols) break;
            frame[static_cast<std::size_t>(row * cols + col++)] =
                TermCell{static_cast<unsigned char>(ch), false, colour[15][0]};
        }
    }
}

void TerminalHost::Impl::composeModel() {
    const TermCell blank{U' ', false, colour[7][0]};
    std::fill(frame.begin(), frame.end(), blank);
    const int top = gameTop();
    const int left = gameLeft();
    for (int r = 1; r <= kRows; ++r) {
        TermCell* row = &frame[static_cast<std::size_t>((top + r - 1) * cols + left)];
        for (int c = 1; c <= width; ++c) row[c - 1] = cellFor(model.at(r, c));
    }
    if (!sideColumn()) return;
    const int columnLeft = width + 2;
    const int columns = std::min(cols - columnLeft, 60);
    ComposeSideColumn(*chronicle, columns, viewCells);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < columns; ++c)
            frame[static_cast<std::size_t>((top + r) * cols + columnLeft + c)] =
                cellFor(viewCells[static_cast<std::size_t>(r * columns + c)]);
}

void TerminalHost::Impl::composeView() {
    view.compose(*chronicle, lines, cols, viewCells);
    for (std::size_t i = 0; i < frame.size() && i < viewCells.size(); ++i) frame[i] = cellFor(viewCells[i]);
}

void TerminalHost::Impl::draw() {
    if (width == 0 || down) return;
    frame.resize(static_cast<std::size_t>(lines) * static_cast<std::size_t>(cols));
    int caretRow = -1, caretCol = -1;
    if (tooSmall) {
        composeNotice();
    } else if (view.isOpen() && chronicle) {
        composeView();
    } else {
        composeModel();
        if (caret.visible) {
            caretRow = gameTop() + std::clamp(caret.row, 1, kRows) - 1;
            caretCol = gameLeft() + std::clamp(caret.col, 1, width) - 1;
        }
    }
    writer->update(frame, caretRow, caretCol, caretRow >= 0, out);
    flush();
}

// --- input ---------------------------------------------------------------

bool TerminalHost::Impl::viewerKey(ViewKey key) {
    if (!chronicle || tooSmall) return false;
    const bool was = paused();
    if (!view.handle(key, *chronicle, lines)) return view.isOpen();
    pauseChanged(was);
    draw();
    return true;
}

void TerminalHost::Impl::collectKeys(std::vector<Key>& keys) {
    wint_t wc = 0;
    int rc;
    // While the chronicle is open every key is its own, and none reaches
    // the game; F1, which the game never uses, opens and closes it.
    std::vector<Key> decoded;
    auto route = [&] {
        for (Key k : decoded) {
            if (!view.isOpen())
                keys.push_back(k);
            else
                viewerKey(k == kKeyEsc ? ViewKey::Back : k == kKeyEnter ? ViewKey::Enter : ViewKey::None);
        }
        decoded.clear();
    };
    while ((rc = wget_wch(stdscr, &wc)) != ERR) {
        if (rc != KEY_CODE_YES) {
            decoder.character(static_cast<char32_t>(wc), decoded);
            route();
            continue;
        }
        if (chronicle && (wc == KEY_F(1) || view.isOpen())) {
            decoder.namedKey(0, decoded);
            route();
            ViewKey k = ViewKey::None;
            switch (wc) {
                case KEY_F(1): k = ViewKey::Toggle; break;
                case KEY_UP: k = ViewKey::Up; break;
                case KEY_DOWN: k = ViewKey::Down; break;
                case KEY_LEFT: k = ViewKey::Left; break;
                case KEY_RIGHT: k = ViewKey::Right; break;
                case KEY_PPAGE: k = ViewKey::PageUp; break;
                case KEY_NPAGE: k = ViewKey::PageDown; break;
                case KEY_HOME: k = ViewKey::Home; break;
                case KEY_END: k = ViewKey::End; break;
                case KEY_ENTER: k = ViewKey::Enter; break;
                default: break;
            }
            viewerKey(k);
            continue;
        }
        decoder.namedKey(wc == KEY_ENTER ? kKeyEnter : wc == KEY_BACKSPACE ? kKeyBackspace : 0, decoded);
        route();
    }
    decoder.endOfInput(decoded);
    route();
}

// --- TerminalHost --------------------------------------------------------

TerminalHost::TerminalHost(TerminalOptions options) : impl_(std::make_unique<Impl>(this, options)) {
    try {
        impl_->open();
    } catch (...) {
        impl_->shutdown();
        throw;
    }
}

TerminalHost::~TerminalHost() { impl_->shutdown(); }

void TerminalHost::shutdown() { impl_->shutdown(); }

void TerminalHost::present(const Screen& screen) {
    Impl& d = *impl_;
    if (d.down) return;
    d.checkResize();
    d.model = screen;
    if (d.width != screen.width()) {
        const bool first = d.width == 0;
        d.width = screen.width();
        d.updateTooSmall();
        if (first && d.tooSmall && !d.askedToGrow) d.askToGrow();
    }
    d.draw();
}

void TerminalHost::placeCaret(const Caret& caret) { impl_->caret = caret; }

void TerminalHost::showChronicle(const ChronicleData* chronicle) {
    impl_->chronicle = chronicle;
    impl_->draw();
}

// Keys are handed over as they are typed; `idle` matters to a scripted host only.
void TerminalHost::pollInput(std::vector<Key>& keys, bool /*idle*/) {
    Impl& d = *impl_;
    d.throwIfQuitting();
    if (d.down) return;
    d.checkResize();
    d.collectKeys(keys);
    d.throwIfQuitting();
}

double TerminalHost::now() { return impl_->now(); }

void TerminalHost::sleepUntil(double t) {
    Impl& d = *impl_;
    for (;;) {
        d.throwIfQuitting();
        // To the microsecond: waits of a fraction of a millisecond are common
        // at a high --speed, and rounding each up to a whole one would slow
        // the game far below its pace.
        timespec timeout{};
        bool timed = false;
        // Back to the caller after a resize, so the game can look at the new
        // size at once; while the terminal stays too small there is nothing
        // to look at, so the wait goes on.
        if (!d.down && d.signals.redrawPending()) {
            d.checkResize();
            if (!d.tooSmall) return;
        }
        if (!d.paused() || d.down) {
            const double left = t - d.now();
            if (!(left > 0.0)) return;  // also NaN
            if (std::isfinite(left)) {
                const double micros = std::min(std::ceil(left * 1e6), 1e15);
                timeout.tv_sec = static_cast<time_t>(micros / 1e6);
                timeout.tv_nsec = static_cast<long>(micros - static_cast<double>(timeout.tv_sec) * 1e6) * 1000;
                timed = true;
            }
        }
        if (d.down) {
            // No terminal to read any more: a plain sleep, and never forever.
            if (!timed) return;
            ppoll(nullptr, 0, &timeout, nullptr);
            continue;
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {d.signals.wakeFd(), POLLIN, 0}};
        const int n = ppoll(fds, 2, timed ? &timeout : nullptr, nullptr);
        if (n < 0 && errno != EINTR) return;  // let the caller poll and come back
        if (fds[1].revents) d.signals.drain();
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw HostQuit{128 + SIGHUP};
        if (fds[0].revents & POLLIN) return;
    }
}

Audio& TerminalHost::audio() {
    if (impl_->sdl) return *impl_->sdl;
    return impl_->silence;
}

bool TerminalHost::audioAvailable() { return impl_->sdl && impl_->sdl->isOpen(); }

bool TerminalHost::runProgram(const std::string& path, const std::vector<std::string>& args) {
    return RunProgramQuietly(path, args);
}

void TerminalHost::linger(const Screen& screen, double seconds) {
    Impl& d = *impl_;
    if (d.down) return;
    present(screen);
    if (d.tooSmall) return;  // the notice stands instead, and the clock with it
    const double start = d.rawNow();
    const double until = start + seconds;
    for (;;) {
        d.throwIfQuitting();
        const double left = until - d.rawNow();
        if (!(left > 0.0)) break;
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {d.signals.wakeFd(), POLLIN, 0}};
        const int n = poll(fds, 2, static_cast<int>(std::ceil(left * 1000.0)));
        if (n < 0 && errno != EINTR) break;
        if (fds[1].revents) d.signals.drain();
        if (fds[0].revents) break;  // a key: the game reads it (or finds the terminal gone)
        if (d.signals.redrawPending()) {
            d.checkResize();
            if (d.tooSmall) break;
        }
    }
    // The clock stood meanwhile; from a shrinking on, the notice's own pause
    // takes over.
    d.pausedTotal += (d.tooSmall ? d.frozenAt : d.rawNow()) - start;
}

void TerminalHost::finish(const Screen& screen) {
    impl_->finishing = true;
    present(screen);
    // Printed in fewer than 80 columns the ballad would break in the middle
    // of its words: the notice stands until there is room, or Esc.
    const bool room = impl_->awaitRoom();
    shutdown();
    if (!room) return;
    // The alternate screen has gone with curses; print the farewell again on
    // the ordinary one, so it stays in the scrollback after the game.
    int last = 0;
    for (int r = 1; r <= kRows; ++r)
        if (!screen.rowText(r).empty()) last = r;
    if (last == 0) return;
    // Grey is what DOS printed by default, so it stays the terminal's own
    // text colour; black would vanish on most terminals.
    const int fg = screen.foreground();
    const bool colour = isatty(STDOUT_FILENO) && fg != 0 && fg != 7;
    std::string out;
    if (colour) out += "\x1b[" + std::to_string(AnsiForegroundSgr(fg)) + "m";
    for (int r = 1; r <= last; ++r) {
        out += screen.rowText(r);
        if (r < last) out += '\n';
    }
    if (colour) out += "\x1b[0m";
    out += '\n';
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace korvanth
