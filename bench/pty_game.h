// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal game as a player's terminal sees it: korvanth run in a
// pseudo-terminal, and a small emulator of the VT100 family that reads what
// it writes, so tools and tests can look at the cells, the cursor and the
// bytes. It understands what the game sends to xterm and vt100 entries.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace korvanth::probe {

struct VtCell {
    char32_t ch = U' ';
    int fg = -1;  // -1 the terminal's own colour, else 0..255
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

class VtScreen {
public:
    VtScreen(int rows, int cols);
    void feed(const std::string& bytes);
    void resize(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // The cursor, rows and columns from 1.
    int cursorRow() const { return row_ + 1; }
    int cursorCol() const { return col_ + 1; }
    bool cursorVisible() const { return cursorVisible_; }
    const VtCell& at(int row, int col) const { return cells_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)]; }
    // Row `row` as UTF-8, trailing blanks removed.
    std::string rowText(int row) const;
    bool contains(const std::string& text) const;
    // Every window-size request (CSI 8 ; rows ; cols t) read, in order.
    const std::vector<std::pair<int, int>>& sizeRequests() const { return sizeRequests_; }

private:
    void put(char32_t ch);
    void control(char c);
    void csi(char final, const std::string& params);
    void erase(int from, int to);
    void lineFeed();
    std::vector<int> numbers(const std::string& params) const;

    int rows_, cols_;
    std::vector<VtCell> cells_;
    int row_ = 0, col_ = 0;
    bool pendingWrap_ = false;
    bool cursorVisible_ = true;
    VtCell pen_;
    bool insert_ = false;
    bool graphics_ = false;  // the line-drawing set in use
    bool g0Graphics_ = false, g1Graphics_ = false, shifted_ = false;
    int savedRow_ = 0, savedCol_ = 0;
    char32_t last_ = U' ';
    std::vector<std::pair<int, int>> sizeRequests_;
    // Parser
    enum class State { Text, Esc, EscCharset, Csi } state_ = State::Text;
    char charsetSlot_ = '(';
    std::string params_;
    std::string utf8_;
    int utf8Left_ = 0;
};

// korvanth in a pseudo-terminal of `rows` x `cols` with TERM=`term`.
class PtyGame {
public:
    PtyGame(const std::string& binary, const std::vector<std::string>& args, const std::string& term, int rows,
            int cols);
    ~PtyGame();
    PtyGame(const PtyGame&) = delete;
    PtyGame& operator=(const PtyGame&) = delete;

    // Reads what the game writes for `seconds`; returns false once it ended.
    bool pump(double seconds);
    // Reads until `text` shows on the screen or `seconds` pass.
    bool waitFor(const std::string& text, double seconds);
    void type(const std::string& keys);
    // A new window size, with the signal a terminal sends for it.
    void resize(int rows, int cols);
    // Ends the game (SIGTERM) and waits for it; returns its exit status.
    int stop();
    // Waits for the game to end by itself, reading on; its exit status (128
    // and the signal when one ended it), or -1 when it runs on past `seconds`.
    int awaitExit(double seconds);
    // Whether the window takes the game's window-size requests, as xterm
    // may, or ignores them (the default).
    void honourSizeRequests(bool on) { honourSizeRequests_ = on; }
    // Keeps every byte the game writes, for output().
    void keepOutput() { keepOutput_ = true; }
    const std::string& output() const { return output_; }
    // The terminal's line settings, which the game shares with us.
    termios modes() const;

    pid_t pid() const { return pid_; }
    const VtScreen& screen() const { return screen_; }
    // Every byte the game has written.
    std::size_t bytesRead() const { return bytes_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    VtScreen screen_;
    std::size_t bytes_ = 0;
    int status_ = -1;
    bool honourSizeRequests_ = false;
    std::size_t honoured_ = 0;
    bool keepOutput_ = false;
    std::string output_;
};

// What a process has used so far: CPU seconds and voluntary context
// switches (its wake-ups from sleep), over all its threads.
struct ProcessUse {
    double cpuSeconds = 0;
    long wakeups = 0;
};
ProcessUse ReadProcessUse(pid_t pid);

// Answers a new game's questions as a player would (J'xen, Quilth, the
// Pass's start) and any key to begin; true once the menu shows.
bool PlayToTheMenu(PtyGame& game);

}  // namespace korvanth::probe
