// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/pty_game.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/console/format.h"

namespace korvanth::probe {

namespace {

// The two characters of the line-drawing set the game uses.
char32_t Graphic(char32_t ch) {
    if (ch == U'0') return U'\u2588';
    if (ch == U'`') return U'\u2666';
    // Any other character stays as sent, so a 'q' drawn from the graphics set is kept as a q on
    // the grid.
    return ch;
}

}  // namespace

VtScreen::VtScreen(int rows, int cols) : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols)) {}

// The picture is kept from the top left corner: rows and columns beyond the new size are lost, and
// new cells are left as VtCell makes them. Copying cell by cell is needed because an index is row
// * cols, which changes with the width.
void VtScreen::resize(int rows, int cols) {
    std::vector<VtCell> cells(static_cast<std::size_t>(rows * cols));
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[static_cast<std::size_t>(r * cols + c)] = cells_[static_cast<std::size_t>(r * cols_ + c)];
    cells_ = std::move(cells);
    rows_ = rows;
    cols_ = cols;
    // The cursor must stay on the grid, as put() and erase() work out indices from it.
    row_ = std::min(row_, rows_ - 1);
    col_ = std::min(col_, cols_ - 1);
    pendingWrap_ = false;
}

std::string VtScreen::rowText(int row) const {
    std::string out;
    for (int c = 1; c <= cols_; ++c) AppendUtf8(at(row, c).ch, out);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

// Looks at one row at a time, so a text that wraps over two rows is not found.
bool VtScreen::contains(const std::string& text) const {
    for (int r = 1; r <= rows_; ++r)
        if (rowText(r).find(text) != std::string::npos) return true;
    return false;
}

// "?25" gives {25} and ";5" gives {0, 5}; an empty string gives an empty list. The callers of this
// look at the '?' themselves, since it is dropped here.
std::vector<int> VtScreen::numbers(const std::string& params) const {
    std::vector<int> v;
    std::string p = params;
    if (!p.empty() && (p[0] == '?' || p[0] == '>')) p.erase(0, 1);
    std::stringstream in(p);
    std::string item;
    while (std::getline(in, item, ';')) v.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
    return v;
}

// Blanks the cells from `from` up to but not including `to`, counted row by row from the top left
// and clipped to the grid. Blanks take the pen's present background, so a clear after a colour
// change paints that colour.
void VtScreen::erase(int from, int to) {
    for (int i = std::max(from, 0); i < std::min(to, rows_ * cols_); ++i)
        cells_[static_cast<std::size_t>(i)] = VtCell{U' ', -1, pen_.bg, false, false};
}

// Keeps the column. On the last row the cursor stays and the whole grid moves up by one, with a
// blank row coming in below.
void VtScreen::lineFeed() {
    if (row_ < rows_ - 1) {
        ++row_;
        return;
    }
    std::move(cells_.begin() + cols_, cells_.end(), cells_.begin());
    erase((rows_ - 1) * cols_, rows_ * cols_);
}

void VtScreen::put(char32_t ch) {
    // The wrap put off by the last column is done now, when another character really comes.
    // Without the delay, filling the bottom right cell would scroll the screen at once.
    if (pendingWrap_) {
        col_ = 0;
        lineFeed();
        pendingWrap_ = false;
    }
    if (shifted_ ? g1Graphics_ : g0Graphics_) ch = Graphic(ch);
    const std::size_t i = static_cast<std::size_t>(row_ * cols_ + col_);
    if (insert_) {
        const std::size_t end = static_cast<std::size_t>((row_ + 1) * cols_);
        // Moves the rest of the row one cell right, the last cell falling off: at column 10 of 80,
        // cells 10 to 78 go to 11 to 79. It must run backward, as the ranges overlap.
        std::move_backward(cells_.begin() + static_cast<long>(i), cells_.begin() + static_cast<long>(end - 1),
                           cells_.begin() + static_cast<long>(end));
    }
    VtCell cell = pen_;
    cell.ch = ch;
    cells_[i] = cell;
    // Kept after the graphics mapping; putting it again changes nothing, since Graphic leaves its
    // own results alone.
    last_ = ch;
    if (col_ == cols_ - 1)
        pendingWrap_ = true;
    else
        ++col_;
}

void VtScreen::control(char c) {
    switch (c) {
        case '\r':
            col_ = 0;
            pendingWrap_ = false;
            break;
        case '\n':
        case '\v':
        case '\f':
            lineFeed();
            pendingWrap_ = false;
            break;
        case '\b':
            if (col_ > 0) --col_;
            pendingWrap_ = false;
            break;
        // Goes to the next multiple of 8, stopping at the last column: 3 goes to 8, and in 80
        // columns 75 goes to 79.
        case '\t': col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8); break;
        // Shift out and shift in choose between the G1 and G0 character sets, which feed() sets up
        // from the charset escapes.
        case 0x0e: shifted_ = true; break;
        case 0x0f: shifted_ = false; break;
        default: break;
    }
}

void VtScreen::csi(char final, const std::string& params) {
    const bool priv = !params.empty() && params[0] == '?';
    const std::vector<int> p = numbers(params);
    // A parameter that is absent or 0 takes the fallback, so "H" and "0;0H" both go to the top
    // left corner.
    auto arg = [&](std::size_t k, int fallback) { return k < p.size() && p[k] > 0 ? p[k] : fallback; };
    auto clampCursor = [&] {
        row_ = std::clamp(row_, 0, rows_ - 1);
        col_ = std::clamp(col_, 0, cols_ - 1);
        pendingWrap_ = false;
    };
    switch (final) {
        case 'H':
        case 'f':
            // Positions come counted from 1 and are held from 0: "5;10H" sets row 4, column 9.
            row_ = arg(0, 1) - 1;
            col_ = arg(1, 1) - 1;
            clampCursor();
            break;
        case 'A': row_ -= arg(0, 1), clampCursor(); break;
        case 'B': row_ += arg(0, 1), clampCursor(); break;
        case 'C': col_ += arg(0, 1), clampCursor(); break;
        case 'D': col_ -= arg(0, 1), clampCursor(); break;
        case 'G':
        case '`': col_ = arg(0, 1) - 1, clampCursor(); break;
        case 'd': row_ = arg(0, 1) - 1, clampCursor(); break;
        case 'J': {
            const int here = row_ * cols_ + col_;
            // Read without arg(), as here 0 is a mode of its own: 0 erases from the cursor on, 1
            // up to and including it, 2 or more everything.
            const int mode = p.empty() ? 0 : p[0];
            if (mode == 0) erase(here, rows_ * cols_);
            if (mode == 1) erase(0, here + 1);
            if (mode >= 2) erase(0, rows_ * cols_);
            break;
        }
        case 'K': {
            const int start = row_ * cols_;
            const int mode = p.empty() ? 0 : p[0];
            if (mode == 0) erase(start + col_, start + cols_);
            if (mode == 1) erase(start, start + col_ + 1);
            if (mode == 2) erase(start, start + cols_);
            break;
        }
        // Stops at the row's end, so a large count does not blank the row below.
        case 'X': erase(row_ * cols_ + col_, row_ * cols_ + std::min(cols_, col_ + arg(0, 1))); break;
        case '@':
            // Each blank goes in through put() with insert mode on, and the cursor is then set
            // back, so that all n blanks push in at the same cell and the cursor ends where it
            // began.
            for (int k = 0, n = arg(0, 1); k < n; ++k) {
                const bool was = insert_;
                insert_ = true;
                const int r = row_, c = col_;
                const bool wrap = pendingWrap_;
                put(U' ');
                row_ = r, col_ = c, pendingWrap_ = wrap;
                insert_ = was;
            }
            break;
        case 'b':
            for (int k = 0, n = arg(0, 1); k < n; ++k) put(last_);
            break;
        case 'm': {
            // A bare "m" means reset, the same as "0m". Codes act in order, so "0;1;31" resets
            // first and then sets bold and colour 1.
            std::vector<int> q = p.empty() ? std::vector<int>{0} : p;
            for (std::size_t k = 0; k < q.size(); ++k) {
                const int v = q[k];
                if (v == 0) pen_ = VtCell{};
                if (v == 1) pen_.bold = true;
                if (v == 22) pen_.bold = false;
                if (v == 7) pen_.reverse = true;
                if (v == 27) pen_.reverse = false;
                if (v >= 30 && v <= 37) pen_.fg = v - 30;
                if (v == 39) pen_.fg = -1;
                if (v >= 40 && v <= 47) pen_.bg = v - 40;
                if (v == 49) pen_.bg = -1;
                // Bright colours follow the eight plain ones: 90 to 97 become 8 to 15.
                if (v >= 90 && v <= 97) pen_.fg = v - 90 + 8;
                if (v >= 100 && v <= 107) pen_.bg = v - 100 + 8;
                if ((v == 38 || v == 48) && k + 2 < q.size() && q[k + 1] == 5) {
                    (v == 38 ? pen_.fg : pen_.bg) = q[k + 2];
                    // Steps over the 5 and the colour number. Otherwise the 1 of "38;5;1" would
                    // also be taken as bold.
                    k += 2;
                }
            }
            break;
        }
        case 'h':
        case 'l': {
            const bool on = final == 'h';
            for (int v : p) {
                if (priv && v == 25) cursorVisible_ = on;
                // There is one grid only, so entering or leaving the alternate screen just blanks
                // it; the earlier picture does not come back.
                if (priv && (v == 1049 || v == 1047 || v == 47)) erase(0, rows_ * cols_);
                if (!priv && v == 4) insert_ = on;
            }
            break;
        }
        // The margins themselves are not kept, as lineFeed() scrolls the whole grid; only the move
        // of the cursor to the top left is done.
        case 'r':
            row_ = col_ = 0;
            pendingWrap_ = false;
            break;
        // "8;30;100t" asks for 30 rows of 100 columns and is kept as (30, 100).
        case 't':
            // Kept for the PtyGame to act on or not, as a window may.
            if (!priv && p.size() == 3 && p[0] == 8) sizeRequests_.emplace_back(p[1], p[2]);
            break;
        default: break;  // reports, other window operations and the like
    }
}

// Works byte by byte, with the state, the parameters and any half-read character held in members,
// so a sequence cut in two by a read goes on at the next call.
void VtScreen::feed(const std::string& bytes) {
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        switch (state_) {
            case State::Esc:
                // Set first, so that an escape not handled below ends with this byte and text goes
                // on after it.
                state_ = State::Text;
                if (b == '[') {
                    state_ = State::Csi;
                    params_.clear();
                } else if (b == '(' || b == ')') {
                    state_ = State::EscCharset;
                    charsetSlot_ = static_cast<char>(b);
                } else if (b == '7') {
                    savedRow_ = row_, savedCol_ = col_;
                } else if (b == '8') {
                    row_ = savedRow_, col_ = savedCol_, pendingWrap_ = false;
                } else if (b == 'M') {
                    if (row_ > 0) --row_;
                } else if (b == 'D') {
                    lineFeed();
                } else if (b == 'E') {
                    col_ = 0;
                    lineFeed();
                }
                continue;
            case State::EscCharset:
                (charsetSlot_ == '(' ? g0Graphics_ : g1Graphics_) = b == '0';
                state_ = State::Text;
                continue;
            case State::Csi:
                // Parameter and intermediate bytes are gathered until another byte ends the
                // sequence. Only a proper final byte, 0x40 to 0x7E, is acted on.
                if (b >= 0x20 && b <= 0x3F) {
                    params_ += static_cast<char>(b);
                } else {
                    state_ = State::Text;
                    if (b >= 0x40 && b <= 0x7E) csi(static_cast<char>(b), params_);
                }
                continue;
            case State::Text: break;
        }
        if (utf8Left_ > 0 && (b & 0xC0) == 0x80) {
            utf8_ += static_cast<char>(b);
            if (--utf8Left_ == 0) {
                // The lead byte gives 5, 4 or 3 bits for lengths 2, 3 and 4, and each later byte 6
                // more. E2 96 88 goes 2, then 0x96, then 0x2588, the full block.
                char32_t cp = static_cast<unsigned char>(utf8_[0]) & (0x3F >> (utf8_.size() - 1));
                for (std::size_t k = 1; k < utf8_.size(); ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(utf8_[k]) & 0x3F);
                put(cp);
            }
            continue;
        }
        // A character broken off midway is dropped and this byte read afresh. A continuation byte
        // with no lead matches no branch below and is skipped.
        utf8Left_ = 0;
        if (b == 0x1b)
            state_ = State::Esc;
        else if (b < 0x20 || b == 0x7f)
            control(static_cast<char>(b));
        else if (b < 0x80)
            put(b);
        else if (b >= 0xC0) {
            utf8_ = std::string(1, static_cast<char>(b));
            utf8Left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        }
    }
}

PtyGame::PtyGame(const std::string& binary, const std::vector<std::string>& args, const std::string& term, int rows,
                 int cols)
    : screen_(rows, cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // The pointers borrow from `binary` and `args`, which outlive the execv; the list must end in
    // a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The size is given at the fork, so the game finds it right from its first look at the
    // terminal.
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("cannot open a pseudo-terminal");
    if (pid_ == 0) {
        setenv("TERM", term.c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // execv returns only when it fails. _exit then ends the child without running the parent's
        // exit handlers or flushing its copied buffers.
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

PtyGame::~PtyGame() { stop(); }

// Feeds the game's output to the screen for `seconds`. True means the time ran out with the
// terminal still open, false that it is closed. The time is checked only when poll brings nothing,
// so output already waiting is read even with 0 seconds.
bool PtyGame::pump(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    char buf[8192];
    while (fd_ >= 0) {
        const double left = std::chrono::duration<double>(end - Clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        // Rounded up to a whole millisecond, as a last 0.4 ms cut to 0 would make the loop spin.
        const int n = poll(&p, 1, left > 0 ? static_cast<int>(left * 1000) + 1 : 0);
        if (n > 0) {
            const ssize_t got = read(fd_, buf, sizeof buf);
            if (got > 0) {
                bytes_ += static_cast<std::size_t>(got);
                const std::string bytes(buf, static_cast<std::size_t>(got));
                if (keepOutput_) output_ += bytes;
                screen_.feed(bytes);
                const auto& asked = screen_.sizeRequests();
                // honoured_ counts the requests already dealt with. When several came in one read,
                // only the last is acted on.
                if (honourSizeRequests_ && honoured_ < asked.size()) {
                    honoured_ = asked.size();
                    resize(asked.back().first, asked.back().second);
                }
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            return false;  // the game closed its terminal
        }
        if (left <= 0) return true;
    }
    return false;
}

bool PtyGame::waitFor(const std::string& text, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!screen_.contains(text)) {
        // Short pumps let the text be seen soon after it is drawn. The last look is needed because
        // the final pump may have brought it, even as the game closed.
        if (Clock::now() >= end || !pump(0.05)) return screen_.contains(text);
    }
    return true;
}

void PtyGame::type(const std::string& keys) {
    std::size_t done = 0;
    // The descriptor is non-blocking, so a write may take part of the keys or none; the rest is
    // tried again. Any other error drops what is left without a report.
    while (fd_ >= 0 && done < keys.size()) {
        const ssize_t n = write(fd_, keys.data() + done, keys.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
    }
}

void PtyGame::resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // The kernel tells the game of the new size by SIGWINCH; the grid changes along with it, so
    // that later output is read at the same width.
    ioctl(fd_, TIOCSWINSZ, &ws);
    screen_.resize(rows, cols);
}

// Gives the exit code, or 128 plus the signal number (143 for SIGTERM), or -1 if the game still
// runs when the time is up. Pumping meanwhile keeps the game from blocking on a full terminal.
int PtyGame::awaitExit(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0) {
        pump(0.02);
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            // Once reaped, the number may be given to another process, so stop() must not signal
            // it.
            pid_ = -1;
            pump(0.05);
            break;
        }
        if (Clock::now() >= end) return -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

termios PtyGame::modes() const {
    termios t{};
    tcgetattr(fd_, &t);
    return t;
}

// Ends the game and closes the terminal; a second call does neither again, as pid_ and fd_ are
// then -1. Returns the raw wait status, not the exit code awaitExit() gives.
int PtyGame::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Read on meanwhile, so a game writing its farewell never blocks.
        for (int i = 0; i < 100; ++i) {
            pump(0.02);
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            // May wait without a limit, since SIGKILL cannot be caught or ignored.
            waitpid(pid_, &status_, 0);
            pid_ = -1;
        }
    }
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    return status_;
}

// Sums over the threads alive now, each counted since its start, so a rate needs the difference of
// two readings. A process that cannot be found gives the default figures.
ProcessUse ReadProcessUse(pid_t pid) {
    ProcessUse use;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (!dir) return use;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string task = base + "/" + e->d_name;
        // The first field is the time on the processor in nanoseconds, much finer than the clock
        // ticks used when it cannot be read.
        std::ifstream sched(task + "/schedstat");
        long long ns = 0;
        if (sched >> ns) {
            use.cpuSeconds += static_cast<double>(ns) * 1e-9;
        } else {
            std::ifstream stat(task + "/stat");
            std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            // The thread's name, in brackets, may itself hold spaces or brackets, so fields are
            // counted from after the last ')'. Field 0 is then the state, and 11 and 12 are the
            // user and system time.
            std::istringstream fields(all.substr(all.rfind(')') + 2));
            std::string f;
            long long ticks = 0;
            for (int i = 0; i < 13 && fields >> f; ++i)
                if (i >= 11) ticks += std::atoll(f.c_str());
            use.cpuSeconds += static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
        std::ifstream status(task + "/status");
        std::string line;
        // A voluntary switch is a thread going to sleep by itself, so their count stands for
        // wakeups. Matching at the line's start keeps out "nonvoluntary_ctxt_switches:"; 24 is the
        // length of the label.
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) use.wakeups += std::atol(line.c_str() + 24);
    }
    closedir(dir);
    return use;
}

// Each answer is typed only once its question is on the screen, and the first prompt that fails to
// come in time ends the attempt with false.
bool PlayToTheMenu(PtyGame& game) {
    if (!game.waitFor("YOUR NAME", 20)) return false;
    game.type("J'xen\r");
    if (!game.waitFor("DRAGON'S NAME", 5)) return false;
    game.type("quilth\r");
    if (!game.waitFor("TIME", 5)) return false;
    game.type("0\r");
    if (!game.waitFor("PRESS ANY KEY TO BEGIN:", 5)) return false;
    game.type("x");
    return game.waitFor("ENTER COMMAND:", 5);
}

}  // namespace korvanth::probe
