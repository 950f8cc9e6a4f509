// SPDX-License-Identifier: GPL-3.0-or-later
// The console the game talks to: the DOS text screen, the keyboard buffer, the
// tone generator and the pacer that owns time. Game code never reads a clock,
// never sleeps and never sees a Host: every wait goes through here.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/format.h"
#include "core/console/host.h"
#include "core/console/screen.h"

namespace korvanth {

// Thrown when Esc reaches the keyboard buffer while the trap is armed. The
// run of the game (RunGame) catches it and plays the farewell. Nothing else
// uses exceptions for flow.
struct FarewellRequest {};

struct PaceOptions {
    double tickSeconds = 0.005;  // real time of one clock tick
    double speed = 1.0;          // scales every game pause and every sound's length
    // A real-time front end may let due work gather and run it together, so
    // an idle game wakes a few times a second instead of at every tick; a key
    // still wakes it at once, and work due before the key came runs first
    // without seeing it, so the game plays as if it had woken every time.
    // Clock ticks gather for `tickBatchSeconds`, each gathering ending just
    // after the screen is due to change again (the date: 1/12 s in the
    // terminal); a schedule of steps gathers for `stepBatchSeconds` (a frame).
    // Headless runs keep both at 0 and step every tick exactly.
    double tickBatchSeconds = 0;
    double stepBatchSeconds = 0;
};

// A schedule of steps of its own period beside the clock's ticks (the battle
// runs 1000 a second). Its caller owns it, so the clock waits of the prompts
// in between leave it where it was.
struct StepPace {
    double period = 0.001;  // real seconds of one step at speed 1
    double next = 0;        // when the next step is due, on the Host's clock
    // Where the player types while the steps run: the cursor as it stood at
    // the first startSteps, before the steps drew anything.
    Caret caret{};
};

// Something that watches the screen beside the game and never changes it
// (the chronicle): it is told before the screen or a window of it is
// cleared, whenever the game waits with the screen standing (a key or a line
// read, a timed wait, a pause), and every kWatchedTicks clock ticks the game
// awaits (about a unit of game time), which costs the ticks in between
// nothing but a count.
class ScreenWatcher {
public:
    virtual ~ScreenWatcher() = default;
    // Rows `top`..`bottom` of `screen` are about to be cleared.
    virtual void beforeClear(const Screen& screen, int top, int bottom) = 0;
    // The game waits for the player or for time with `screen` as it stands.
    virtual void atWait(const Screen& screen) = 0;
    virtual void atTick() = 0;
};
constexpr int kWatchedTicks = 16;

class Console {
public:
    Console(Host& host, PaceOptions pace = {});

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // ---- Screen -------------------------------------------------------------
    void setWidth(int columns) {
        if (watcher_) watcher_->beforeClear(screen_, 1, kRows);
        screen_.setWidth(columns);
    }
    void cls() {
        if (watcher_) watcher_->beforeClear(screen_, 1, kRows);
        screen_.clear();
    }
    void clearWindow() {
        if (watcher_) watcher_->beforeClear(screen_, screen_.windowTop(), screen_.windowBottom());
        screen_.clearWindow();
    }
    void setWindow(int top, int bottom) { screen_.setWindow(top, bottom); }
    void resetWindow() { screen_.resetWindow(); }
    void locate(int row, int col) { screen_.locate(row, col); }
    void showCursor(bool visible) { screen_.showCursor(visible); }
    void colour(int fg, int bg = -1) { screen_.setColours(fg, bg); }
    // Prints text at the cursor; character 7 beeps and prints nothing.
    void print(std::string_view text);
    // The same, then a line end.
    void printLine(std::string_view text = {});
    // Moves to column `col` of the line, filling with blanks (to the next line
    // first when the cursor is already past it).
    void tab(int col);
    void spaces(int n);
    // The standard number format (a leading blank or minus, a trailing blank).
    void printNumber(std::int64_t v) { print(NumberText(v)); }
    void printNumber(float v) { print(NumberText(v)); }
    void printUsing(std::string_view format, const std::vector<UsingValue>& values) {
        print(FormatUsing(format, values));
    }

    // ---- Keyboard -----------------------------------------------------------
    // Reads a line typed at the cursor, echoed, ended by Enter (Backspace
    // edits, at most 255 characters kept). With `mark` a "? " comes first. The
    // answer loses the blanks around it; an answer holding a comma is refused
    // with "Redo from start" and `prompt` (printed before the read) again.
    std::string readLine(std::string_view prompt = {}, bool mark = false);
    // The same for a numeric answer: anything but one number (an empty line is
    // 0) gets "Redo from start".
    double readNumber(std::string_view prompt = {}, bool mark = false);
    // Waits for one key, not echoed.
    Key readKey();
    // A waiting key, or 0 at once when none waits.
    Key pollKey();
    // Whether a key waits, without taking it.
    bool keyWaiting();
    // Reads the keyboard without waiting 15 times, dropping what comes.
    void discardKeys();
    // Waits `seconds`; a key cuts the wait short and stays in the buffer.
    void waitOrKey(double seconds);
    // A pause that does not look at the keyboard.
    void calibratedPause(double seconds);
    void armEscTrap(bool armed) { trapArmed_ = armed; }
    bool escTrapArmed() const { return trapArmed_; }

    // ---- The game clock's pace ------------------------------------------------
    // Starts a run of clock ticks: the first one is due now.
    void startTicks();
    // Waits until the next tick is due, or less when a key arrives meanwhile.
    void awaitTick();
    // The same for a schedule of steps: the first is due now; each wait ends
    // when the next step is due (scaled by the speed), or at once while a key
    // waits. After a stall the steps pick up from now, as the ticks do. The
    // steps run at a prompt, so the player sees the cursor where it stood
    // when the pace first started.
    void startSteps(StepPace& pace);
    void awaitStep(StepPace& pace);
    // What the console waits for at this moment, for a watcher of the screen
    // (the soak's checks, which run from inside the Host's waits): the
    // clock's next tick, the next step of a schedule, or anything else; and
    // how many ticks of the present run of ticks have been awaited before.
    enum class Waiting { Other, Tick, Step };
    Waiting waiting() const { return waiting_; }
    std::uint64_t ticksAwaited() const { return ticksAwaited_; }
    // Loops per second of an empty loop, timed on the Host's clock. Nothing
    // depends on the figure; it is never 0.
    std::int32_t measureLoopsPerSecond();

    // ---- Sound ----------------------------------------------------------------
    // `hz` for `ticks` of 1/18.2 s. 37 Hz for 0 ticks stops whatever plays.
    void tone(double hz, double ticks);
    // Plays a music-macro string (MF, MB, O, L, T, P, notes A..G with - # +).
    void playMusic(std::string_view macro);
    bool foregroundMusic() const { return foreground_; }
    // Presents the screen now (before a long computation, or at the end).
    void present();
    // Keeps the screen in view for `seconds` of real time (not scaled by the
    // speed: it is for the player's eyes) with the clock standing, unless a
    // key waits or comes meanwhile; the key stays in the buffer. Game time,
    // keys and draws are as they would be without it.
    void linger(double seconds);

    // ---- Watchers ---------------------------------------------------------------
    // One watcher of the screen, or none; it sees, it never changes a thing.
    void watch(ScreenWatcher* watcher) { watcher_ = watcher; }

    // ---- The outside world ----------------------------------------------------
    // True when a real sound device is open.
    bool audioAvailable() { return host_.audioAvailable(); }
    // Runs an outside program with fixed arguments, no shell, and waits for
    // it; false when it could not be run at all.
    bool runProgram(const std::string& path, const std::vector<std::string>& args) {
        return host_.runProgram(path, args);
    }

private:
    void pump(bool idle);
    void idleWait(double until);
    double awaitDue(double& next, double length, double gather, bool followChanges);
    double wakeFor(double next, double length, double gather, bool followChanges) const;
    void releaseHold();
    void maybePresent(bool force);
    // The cursor the player sees: at the cursor (`awaitingKey`) or hidden.
    void caretAtCursor(bool awaitingKey);
    void sendCaret();
    void waitForSoundEnd();
    void queueNote(double hz, double seconds, double articulation);
    void bell();
    void waitSeen() {
        if (watcher_ && !inLine_) watcher_->atWait(screen_);
    }

    Host& host_;
    ScreenWatcher* watcher_ = nullptr;
    int ticksToWatch_ = 0;
    // Within a line read the keys' own waits are one wait: the line's.
    bool inLine_ = false;
    Screen screen_;
    std::deque<Key> keys_;
    std::vector<Key> incoming_;
    bool trapArmed_ = false;
    double tickLen_;
    double speed_;
    double tickBatch_;
    double stepBatch_;
    double nextTick_ = 0;
    // While work that was due before the last wake-up catches up, the Host's
    // keys are not read: they came after it.
    double holdUntil_;
    // When the last gathering of ticks woke, and when the latest tick that
    // changed the screen was due: the next gathering ends a little after the
    // next change is due.
    double lastWake_ = 0;
    double lastChange_;
    double lastTickDue_ = 0;
    std::uint64_t tickGeneration_ = 0;
    Waiting waiting_ = Waiting::Other;
    std::uint64_t ticksAwaited_ = 0;
    double lastPresent_ = -1;
    std::uint64_t presentedGeneration_ = 0;
    // Where the player sees the cursor, and what the Host was told last.
    Caret caret_;
    Caret sentCaret_;
    bool caretSent_ = false;
    // Where the clock wait under way was entered: the prompt, whose cursor
    // the date's redraws move away.
    Caret tickCaret_;
    // Sound timeline on the Host's clock.
    bool foreground_ = true;
    double soundEnd_ = 0;
};

}  // namespace korvanth
