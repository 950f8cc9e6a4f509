#include "platform/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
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

#include "core/console/screen.h"
#include "platform/colours.h"
#include "platform/sdl_audio.h"

// Last, and without its function-like macros: curses would otherwise rewrite
// every call spelt clear(), move() or refresh(), members included.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace korvanth {

namespace {

bool CanPlaceCursor();

// Signals only set these and wake the main loop through a pipe; everything
// else happens on the game's own thread in pollInput/sleepUntil. The pipe
// closes the gap between testing a flag and blocking in poll(): a signal that
// lands in between leaves a byte behind, so poll() returns at once.
volatile std::sig_atomic_t gQuitSignal = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gWakeFd = -1;

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH};
constexpr int kSignalCount = static_cast<int>(std::size(kHandledSignals));

void OnSignal(int signo) {
    const int savedErrno = errno;
    if (signo == SIGWINCH)
        gResized = 1;
    else if (gQuitSignal == 0)
        gQuitSignal = signo;
    const int fd = gWakeFd;
    if (fd >= 0) {
        const char byte = 0;
        if (write(fd, &byte, 1) < 0) {
            // Full pipe: a wake-up is already pending, which is all we need.
        }
    }
    errno = savedErrno;
}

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

// Columns a UTF-8 string takes, counting every code point as one.
int TextWidth(std::string_view s) {
    int n = 0;
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

// Splits `text` at blanks into lines of at most `columns` code points; a word
// longer than a line is cut.
std::vector<std::string> WrapText(std::string_view text, int columns) {
    std::vector<std::string> lines;
    if (columns <= 0) return lines;
    std::string line;
    int lineWidth = 0;
    auto flush = [&] {
        if (!line.empty()) lines.push_back(line);
        line.clear();
        lineWidth = 0;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        std::string_view word = text.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty()) continue;
        int w = TextWidth(word);
        if (lineWidth > 0 && lineWidth + 1 + w > columns) flush();
        while (w > columns) {
            flush();
            std::size_t cut = 0;
            for (int taken = 0; cut < word.size(); ++cut) {
                if ((static_cast<unsigned char>(word[cut]) & 0xC0) != 0x80 && taken++ == columns) break;
            }
            lines.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
            w = TextWidth(word);
        }
        if (w == 0) continue;
        if (lineWidth > 0) {
            line += ' ';
            ++lineWidth;
        }
        line += word;
        lineWidth += w;
    }
    flush();
    return lines;
}

// The key the numeric keypad means by Esc O `final` in application mode.
Key KeypadKey(wint_t final) {
    if (final >= L'p' && final <= L'y') return static_cast<Key>('0' + (final - L'p'));
    switch (final) {
        case L'M': return kKeyEnter;
        case L'j': return '*';
        case L'k': return '+';
        case L'l': return ',';
        case L'm': return '-';
        case L'n': return '.';
        case L'o': return '/';
        case L'X': return '=';
        default: return 0;  // PF1..PF4, arrows in cursor mode
    }
}

}  // namespace

struct TerminalHost::Impl {
    Impl(TerminalHost* o, TerminalOptions opts) : owner(o), options(opts), start(std::chrono::steady_clock::now()) {}

    void open();
    void shutdown();

    // Plumbing
    void hideStderr();
    void restoreStderr();
    void installSignals();
    void restoreSignals();
    void openCurses();
    void throwIfQuitting() const {
        if (gQuitSignal != 0) throw HostQuit{128 + gQuitSignal};
    }
    void drainWakePipe() const {
        char buf[64];
        while (read(wakePipe[0], buf, sizeof buf) > 0) {
        }
    }

    // Drawing
    void checkResize();
    void sizeChanged();
    void updateTooSmall();
    void draw();
    void drawNotice();
    void putCell(int y, int x, const Cell& cell);
    int pairFor(const TermColour& colour);
    attr_t attrsFor(const TermColour& colour) const {
        return (colour.bold ? A_BOLD : A_NORMAL) | (colour.reverse ? A_REVERSE : A_NORMAL);
    }
    void setCursor(bool visible);

    // Time
    double rawNow() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    double now() const { return (tooSmall ? frozenAt : rawNow()) - pausedTotal; }

    void collectKeys(std::vector<Key>& keys);

    TerminalHost* owner;
    TerminalOptions options;
    bool down = false;

    int savedStderr = -1;
    std::unique_ptr<SdlAudio> sdl;
    NullAudio silence;

    int wakePipe[2] = {-1, -1};
    struct sigaction oldActions[kSignalCount] = {};
    bool signalsInstalled = false;

    SCREEN* term = nullptr;
    bool utf8 = false;
    ColourDepth depth = ColourDepth::Mono;
    std::bitset<128> pairReady;
    std::array<wchar_t, 256> wideGlyph{};
    std::array<chtype, 256> narrowGlyph{};

    // The model as last presented, and the cells drawn from it. Handing
    // curses only the cells that differ keeps a ticking clock's redraw to a
    // handful of calls.
    Screen model;
    int width = 0;  // 0 until the first present
    std::array<Cell, kRows * kMaxColumns> drawn{};
    enum class Shown { Nothing, Model, Notice } shown = Shown::Nothing;
    bool needFull = true;
    int knownLines = 0;
    int knownCols = 0;
    int cursorShown = -1;  // as last given to curs_set, -1 unknown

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

void TerminalHost::Impl::hideStderr() {
    // ALSA and PulseAudio print to stderr when there is no sound card, and
    // anything written there would land in the middle of the curses screen.
    std::fflush(stderr);
    savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

void TerminalHost::Impl::restoreStderr() {
    if (savedStderr < 0) return;
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    savedStderr = -1;
}

void TerminalHost::Impl::installSignals() {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
    gQuitSignal = 0;
    gResized = 0;
    gWakeFd = wakePipe[1];
    struct sigaction sa {};
    sa.sa_handler = &OnSignal;
    sigemptyset(&sa.sa_mask);
    // Restart the reads and writes curses makes; poll() is never restarted
    // on Linux, so sleepUntil still wakes.
    sa.sa_flags = SA_RESTART;
    // Installed before curses starts, which then leaves these signals alone
    // (it only claims those still at their default).
    for (int i = 0; i < kSignalCount; ++i) sigaction(kHandledSignals[i], &sa, &oldActions[i]);
    signalsInstalled = true;
}

void TerminalHost::Impl::restoreSignals() {
    if (signalsInstalled) {
        for (int i = 0; i < kSignalCount; ++i) sigaction(kHandledSignals[i], &oldActions[i], nullptr);
        signalsInstalled = false;
    }
    gWakeFd = -1;
    for (int& fd : wakePipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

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

    if (has_colors()) {
        start_color();
        // Grey on black is drawn with pair 0 (see ResolveColour), so pair 0
        // must be just that, not the terminal's own default colours.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    depth = ChooseDepth(has_colors(), COLORS, COLOR_PAIRS);
    pairReady[0] = true;

    const chtype block = ACS_BLOCK;
    const chtype diamond = ACS_DIAMOND;
    for (int i = 0; i < 256; ++i) {
        const char32_t cp = FirstCodePoint(Cp437ToUtf8(static_cast<std::uint8_t>(i)));
        wideGlyph[i] = static_cast<wchar_t>(cp);
        // Without UTF-8 only the line-drawing set is left; curses falls back
        // to plain ASCII for entries the terminal lacks, but '+' for the
        // diamond reads as a wall, so pick our own.
        if (cp < 0x80)
            narrowGlyph[i] = cp;
        else if (cp == U'\u2588')
            narrowGlyph[i] = (block & A_ALTCHARSET) ? block : '#';
        else if (cp == U'\u2666')
            narrowGlyph[i] = (diamond & A_ALTCHARSET) ? diamond : '*';
        else
            narrowGlyph[i] = ' ';
    }

    knownLines = LINES;
    knownCols = COLS;
    const TermColour black = ResolveColour(7, 0, depth);
    wbkgdset(stdscr, ' ' | attrsFor(black) | static_cast<chtype>(COLOR_PAIR(pairFor(black))));
    werase(stdscr);
    setCursor(false);
    wrefresh(stdscr);
}

void TerminalHost::Impl::open() {
    if (gLive) throw std::logic_error("a TerminalHost is already running");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("KORVANTH plays in a terminal: standard input and output must be one");
    hideStderr();
    // Sound first: SDL must not see a terminal in curses mode, and whatever it
    // prints goes to /dev/null.
    if (!options.mute) sdl = SdlAudio::open();
    installSignals();
    gLive = owner;
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(&RestoreAtExit);
        atExitRegistered = true;
    }
    gOldTerminate = std::set_terminate(&RestoreAndTerminate);
    openCurses();
}

void TerminalHost::Impl::shutdown() {
    if (down) return;
    down = true;
    if (term) {
        endwin();
        delscreen(term);
        term = nullptr;
    }
    restoreSignals();
    if (sdl) sdl->close();
    if (gLive == owner) {
        std::set_terminate(gOldTerminate);
        gLive = nullptr;
    }
    restoreStderr();
}

// --- drawing -------------------------------------------------------------

int TerminalHost::Impl::pairFor(const TermColour& colour) {
    if (depth == ColourDepth::Mono) return 0;
    if (!pairReady[colour.pair]) {
        init_pair(static_cast<short>(colour.pair), static_cast<short>(colour.fg), static_cast<short>(colour.bg));
        pairReady[colour.pair] = true;
    }
    return colour.pair;
}

void TerminalHost::Impl::setCursor(bool visible) {
    const int want = visible ? 1 : 0;
    if (cursorShown == want) return;
    curs_set(want);
    cursorShown = want;
}

void TerminalHost::Impl::putCell(int y, int x, const Cell& cell) {
    const TermColour colour = ResolveColour(cell.fg, cell.bg, depth);
    const attr_t attrs = attrsFor(colour);
    const int pair = pairFor(colour);
    const std::uint8_t ch = cell.ch;
    if (utf8) {
        const wchar_t text[2] = {wideGlyph[ch], L'\0'};
        cchar_t cc;
        setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
        mvwadd_wch(stdscr, y, x, &cc);
    } else {
        mvwaddch(stdscr, y, x, narrowGlyph[ch] | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
    }
}

void TerminalHost::Impl::updateTooSmall() {
    const bool small = width > 0 && (LINES < kRows || COLS < width);
    if (small && !tooSmall) frozenAt = rawNow();
    if (!small && tooSmall) pausedTotal += rawNow() - frozenAt;
    tooSmall = small;
}

void TerminalHost::Impl::sizeChanged() {
    knownLines = LINES;
    knownCols = COLS;
    needFull = true;
    // What the terminal shows after a resize is anybody's guess.
    clearok(curscr, TRUE);
    updateTooSmall();
    draw();
}

void TerminalHost::Impl::checkResize() {
    if (!gResized) return;
    gResized = 0;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
    sizeChanged();
}

void TerminalHost::Impl::drawNotice() {
    const TermColour black = ResolveColour(7, 0, depth);
    wbkgdset(stdscr, ' ' | attrsFor(black) | static_cast<chtype>(COLOR_PAIR(pairFor(black))));
    werase(stdscr);
    const std::string dash = utf8 ? "\u2014" : "-";
    const std::string need = std::to_string(width) + "x" + std::to_string(kRows);
    // The fullest wording that fits, down to the bare size for a window
    // hardly there at all.
    const std::string wordings[] = {
        "KORVANTH needs a terminal of at least " + need + " " + dash + " please enlarge it (it is " +
            std::to_string(COLS) + "x" + std::to_string(LINES) + " now)",
        "KORVANTH needs a terminal of at least " + need + " " + dash + " please enlarge it",
        "KORVANTH needs " + need,
        "Enlarge to " + need,
        need,
    };
    std::vector<std::string> lines;
    for (const std::string& text : wordings) {
        lines = WrapText(text, COLS);
        if (static_cast<int>(lines.size()) <= LINES) break;
    }
    if (static_cast<int>(lines.size()) > LINES) lines.resize(std::max(LINES, 0));
    const TermColour bright = ResolveColour(15, 0, depth);
    const attr_t attrs = attrsFor(bright) | static_cast<attr_t>(COLOR_PAIR(pairFor(bright)));
    const int top = (LINES - static_cast<int>(lines.size())) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int w = TextWidth(lines[i]);
        wattrset(stdscr, static_cast<int>(attrs));
        mvwaddstr(stdscr, top + static_cast<int>(i), std::max(0, (COLS - w) / 2), lines[i].c_str());
    }
    wattrset(stdscr, A_NORMAL);
    setCursor(false);
    wrefresh(stdscr);
}

void TerminalHost::Impl::draw() {
    if (width == 0 || down) return;
    if (tooSmall) {
        if (shown != Shown::Notice || needFull) drawNotice();
        shown = Shown::Notice;
        needFull = false;
        return;
    }
    const bool full = needFull || shown != Shown::Model;
    const int top = (LINES - kRows) / 2;
    const int left = (COLS - width) / 2;
    if (full) {
        const TermColour black = ResolveColour(7, 0, depth);
        wbkgdset(stdscr, ' ' | attrsFor(black) | static_cast<chtype>(COLOR_PAIR(pairFor(black))));
        werase(stdscr);
    }
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= width; ++c) {
            const Cell& cell = model.at(r, c);
            Cell& was = drawn[(r - 1) * kMaxColumns + (c - 1)];
            if (full || cell != was) {
                putCell(top + r - 1, left + c - 1, cell);
                was = cell;
            }
        }
    }
    shown = Shown::Model;
    needFull = false;
    // Hide before drawing, show after, so the cursor never flickers across
    // the cells being written.
    if (!model.cursorVisible()) setCursor(false);
    wmove(stdscr, top + model.cursorRow() - 1, left + model.cursorCol() - 1);
    wrefresh(stdscr);
    if (model.cursorVisible()) setCursor(true);
}

// --- input ---------------------------------------------------------------

void TerminalHost::Impl::collectKeys(std::vector<Key>& keys) {
    // curses turns known escape sequences into KEY_ codes after waiting
    // ESCDELAY for the rest of them. What is left starting with Esc is Esc
    // alone, the keypad (Esc O x), or something to drop: Alt plus a key
    // (Esc, key) or a sequence curses does not know (Esc [ ... final).
    enum class Esc { None, Seen, Csi, Ss3 } esc = Esc::None;
    wint_t wc = 0;
    int rc;
    while ((rc = wget_wch(stdscr, &wc)) != ERR) {
        if (rc == KEY_CODE_YES) {
            if (esc == Esc::Seen) keys.push_back(kKeyEsc);
            esc = Esc::None;
            switch (wc) {
                case KEY_ENTER: keys.push_back(kKeyEnter); break;
                case KEY_BACKSPACE: keys.push_back(kKeyBackspace); break;
                case KEY_RESIZE:
                    if (LINES != knownLines || COLS != knownCols) sizeChanged();
                    break;
                default: break;  // arrows, function keys, mouse
            }
            continue;
        }
        switch (esc) {
            case Esc::Csi:
                if (wc >= 0x40 && wc <= 0x7E) esc = Esc::None;
                continue;
            case Esc::Ss3:
                esc = Esc::None;
                // A terminal cannot tell us about Num Lock, so it counts as on.
                if (const Key k = KeypadKey(wc)) keys.push_back(k);
                continue;
            case Esc::Seen:
                if (wc == L'[')
                    esc = Esc::Csi;
                else if (wc == L'O')
                    esc = Esc::Ss3;
                else if (wc == 27)
                    keys.push_back(kKeyEsc);  // the first of two stood alone
                else
                    esc = Esc::None;  // Alt plus a key
                continue;
            case Esc::None: break;
        }
        if (wc == 27)
            esc = Esc::Seen;
        else if (wc == L'\n' || wc == L'\r')
            keys.push_back(kKeyEnter);
        else if (wc == 127 || wc == 8)
            keys.push_back(kKeyBackspace);
        else if (wc >= 32 && wc <= 126)
            keys.push_back(static_cast<Key>(wc));
    }
    if (esc == Esc::Seen) keys.push_back(kKeyEsc);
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
        d.width = screen.width();
        d.needFull = true;
        d.updateTooSmall();
    }
    d.draw();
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
        int timeoutMs = -1;
        // Back to the caller after a resize, so the game can look at the new
        // size at once; while the terminal stays too small there is nothing
        // to look at, so the wait goes on.
        if (!d.down && gResized) {
            d.checkResize();
            if (!d.tooSmall) return;
        }
        if (!d.tooSmall || d.down) {
            const double left = t - d.now();
            if (!(left > 0.0)) return;  // also NaN
            if (std::isfinite(left)) timeoutMs = static_cast<int>(std::min(std::ceil(left * 1000.0), 1e9));
        }
        if (d.down) {
            // No terminal to read any more: a plain sleep, and never forever.
            if (timeoutMs < 0) return;
            poll(nullptr, 0, timeoutMs);
            continue;
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {d.wakePipe[0], POLLIN, 0}};
        const int n = poll(fds, 2, timeoutMs);
        if (n < 0 && errno != EINTR) return;  // let the caller poll and come back
        if (fds[1].revents) d.drainWakePipe();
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
    // Everything the child needs is built before fork(): between fork and
    // exec only async-signal-safe calls are allowed (SDL runs a thread).
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The screen stays in curses mode: the child gets no terminal to
        // scribble on.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            if (null > STDERR_FILENO) ::close(null);
        }
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

void TerminalHost::finish(const Screen& screen) {
    present(screen);
    shutdown();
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

// Down here because <term.h> defines a macro for every terminfo capability
// (bell, lines, columns, tab, ...), which would rewrite any code after it.
#include <term.h>

namespace korvanth {
namespace {

bool CanPlaceCursor() {
    const char* cup = tigetstr("cup");
    return cup != nullptr && cup != reinterpret_cast<const char*>(-1);
}

}  // namespace
}  // namespace korvanth
