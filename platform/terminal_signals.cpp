// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace korvanth {

namespace {

// Turns process signals into flags and a pipe byte that ordinary code can pick up, and redirects
// standard error while the terminal is in use. install() resets the flags and publishes the pipe's
// write end before hooking the handlers; OnSignal then sets a flag and wakes the reader, which can
// call drain() and ask quitSignal() or takeRedraw(). restore() puts the old handlers back and
// closes the pipe.
volatile std::sig_atomic_t gQuitSignal = 0;
volatile std::sig_atomic_t gRedraw = 0;
volatile std::sig_atomic_t gWakeFd = -1;

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGCONT};
constexpr int kSignalCount = static_cast<int>(std::size(kHandledSignals));
struct sigaction gOldActions[kSignalCount] = {};
bool gInstalled = false;

void OnSignal(int signo) {
    // write() may change errno, and the interrupted code may be about to read its own value.
    const int savedErrno = errno;
    if (signo == SIGWINCH || signo == SIGCONT)
        gRedraw = 1;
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

}  // namespace

void SignalWatch::install() {
    if (installed_) return;
    if (gInstalled) throw std::logic_error("the terminal's signals are already watched");
    // Non-blocking at both ends: the handler can't stall on a full pipe, and drain() stops once it
    // is empty.
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
    gQuitSignal = 0;
    gRedraw = 0;
    gWakeFd = pipe_[1];
    struct sigaction sa {};
    sa.sa_handler = &OnSignal;
    sigemptyset(&sa.sa_mask);
    // Restart the reads and writes curses makes; poll() is never restarted
    // on Linux, so a sleep still wakes.
    sa.sa_flags = SA_RESTART;
    // Installed before curses starts, which then leaves these signals alone
    // (it only claims those still at their default).
    for (int i = 0; i < kSignalCount; ++i) sigaction(kHandledSignals[i], &sa, &gOldActions[i]);
    installed_ = gInstalled = true;
}

void SignalWatch::restore() {
    if (installed_) {
        // Old handlers go back before the pipe closes, so OnSignal is unhooked by the time its
        // descriptor goes away.
        for (int i = 0; i < kSignalCount; ++i) sigaction(kHandledSignals[i], &gOldActions[i], nullptr);
        installed_ = gInstalled = false;
        gWakeFd = -1;
    }
    for (int& fd : pipe_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void SignalWatch::drain() const {
    char buf[64];
    while (pipe_[0] >= 0 && read(pipe_[0], buf, sizeof buf) > 0) {
    }
}

int SignalWatch::quitSignal() const { return static_cast<int>(gQuitSignal); }

bool SignalWatch::redrawPending() const { return installed_ && gRedraw != 0; }

bool SignalWatch::takeRedraw() {
    if (!redrawPending()) return false;
    // Signals that came before this merge into one redraw; a later one sets the flag again for the
    // next call.
    gRedraw = 0;
    return true;
}

void StderrHider::hide() {
    if (saved_ >= 0) return;
    std::fflush(stderr);
    // The copy gets a descriptor of 3 or higher, clear of the standard three.
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

void StderrHider::restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
}

}  // namespace korvanth
