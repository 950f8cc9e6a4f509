// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide plumbing around a terminal session: the signals that end
// it or resize it, the pipe that wakes a sleeping poll() for them, and
// standard error kept off the screen.
#pragma once

namespace korvanth {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the session; SIGWINCH (a new size)
// and SIGCONT (back from a suspension) ask for the screen to be drawn anew. The handlers only set flags and write a
// byte to a pipe, and everything else happens on the game's thread. The pipe closes the gap between testing a flag and
// blocking in poll(): a signal that lands in between leaves a byte behind, so poll() returns at once. Only one may be
// installed at a time: the handlers are the process's.
class SignalWatch {
public:
    SignalWatch() = default;
    ~SignalWatch() { restore(); }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Throws std::runtime_error when the pipe cannot be made or another
    // watch is installed.
    void install();
    // Puts the previous handlers back and closes the pipe; safe to repeat.
    void restore();
    bool installed() const { return installed_; }

    // Readable after any of the signals; poll() it beside the input.
    int wakeFd() const { return pipe_[0]; }
    // Empties the pipe once its wake-up has been seen.
    void drain() const;
    // The first signal that asked the session to end, or 0.
    int quitSignal() const;
    bool redrawPending() const;
    // Whether a resize or a return came since the last call.
    bool takeRedraw();

private:
    int pipe_[2] = {-1, -1};
    bool installed_ = false;
};

// ALSA and PulseAudio print to standard error when there is no sound card,
// and anything written there would land in the middle of the curses screen:
// this keeps it on /dev/null until restored.
class StderrHider {
public:
    StderrHider() = default;
    ~StderrHider() { restore(); }
    StderrHider(const StderrHider&) = delete;
    StderrHider& operator=(const StderrHider&) = delete;

    void hide();
    void restore();  // safe to repeat

private:
    int saved_ = -1;
};

}  // namespace korvanth
