// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lines_host.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <exception>
#include <limits>
#include <stdexcept>

#include "core/console/screen.h"
#include "platform/child_process.h"
#include "platform/key_decoder.h"
#include "platform/line_transcript.h"
#include "platform/screen_news.h"
#include "platform/sdl_audio.h"
#include "platform/terminal_signals.h"

namespace korvanth {

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr int kCtrlT = 20;
// When the keys of a file have run out and the game waits, it is given this
// long to show what the last key brought before the run ends.
constexpr double kRunOutSeconds = 0.5;

// The terminal's modes as found and as the game plays, for the handlers that
// must put them back from a signal.
struct termios gFound {};
struct termios gPlaying {};
volatile std::sig_atomic_t gModesSet = 0;
struct sigaction gOldStop {};
struct sigaction gOldPipe {};
LinesHost* gLive = nullptr;
std::terminate_handler gOldTerminate = nullptr;

// Ctrl-Z: the shell gets its terminal back as it was while the game is
// stopped, and the game its own modes when it goes on.
void OnStop(int) {
    const int savedErrno = errno;
    if (gModesSet) tcsetattr(STDIN_FILENO, TCSADRAIN, &gFound);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction mine {};
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &mine, nullptr);
    if (gModesSet) tcsetattr(STDIN_FILENO, TCSADRAIN, &gPlaying);
    errno = savedErrno;
}

void RestoreAtExit() {
    if (gLive) gLive->shutdown();
}

[[noreturn]] void RestoreAndTerminate() {
    const std::terminate_handler previous = gOldTerminate;
    if (gLive) gLive->shutdown();
    if (previous) previous();
    std::abort();
}

}  // namespace

struct LinesHost::Impl {
    explicit Impl(LinesHost* o, LinesOptions opts) : owner(o), options(opts), start(std::chrono::steady_clock::now()) {}

    void open();
    void shutdown();
    void throwIfQuitting() const {
        if (const int signo = signals.quitSignal()) throw HostQuit{128 + signo};
    }
    double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }

    // Output
    void write(const Telling& t) {
        transcript.write(t, out);
        flush();
    }
    void flush();
    void tellDue(double t) {
        if (news.nextDue() <= t) write(news.due(t));
    }
    void tellDate() {
        transcript.date(news.date(), news.input(), out);
        flush();
    }

    // Input
    void readAvailable(std::vector<Key>* keys);
    Key fileKey(bool take);
    void endOfKeys();

    LinesHost* owner;
    LinesOptions options;
    bool down = false;
    std::chrono::steady_clock::time_point start;

    StderrHider stderrHider;
    std::unique_ptr<SdlAudio> sdl;
    NullAudio silence;
    SignalWatch signals;

    ScreenNews news;
    LineTranscript transcript;
    Caret caret;
    std::string out;

    bool fromTerminal = false;  // standard input is a terminal
    KeyDecoder decoder;
    std::deque<unsigned char> pending;  // bytes of a file or pipe not yet handed over
    bool endOfInput = false;
    bool afterReturn = false;  // a CR was taken as Enter: a LF right after it is the same line end
    bool lastIdle = false;
    double drainedAt = -1;
    // The screen as last presented: a file's next key waits until the game
    // has shown what it asks, so the stream tells every question.
    const Screen* screen = nullptr;
    std::uint64_t shownGeneration = 0;
    // Only a question takes a key (the cursor stands at it): a message's
    // timed wait runs its course.
    bool asking() const { return screen && screen->generation() == shownGeneration && caret.visible; }
};

void LinesHost::Impl::open() {
    if (gLive) throw std::logic_error("a LinesHost is already running");
    fromTerminal = isatty(STDIN_FILENO) != 0;
    stderrHider.hide();
    if (!options.mute) sdl = SdlAudio::open();
    signals.install();
    gLive = owner;
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(&RestoreAtExit);
        atExitRegistered = true;
    }
    gOldTerminate = std::set_terminate(&RestoreAndTerminate);
    // A reader that went away ends the run at the next write, not the process
    // at once with the terminal's modes left changed.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &gOldPipe);
    if (fromTerminal && tcgetattr(STDIN_FILENO, &gFound) == 0) {
        gPlaying = gFound;
        // Keys one by one and unechoed: the game echoes what it reads. The
        // signal keys stay; flow control and the literal-next key go.
        gPlaying.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
        gPlaying.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
        gPlaying.c_cc[VMIN] = 1;
        gPlaying.c_cc[VTIME] = 0;
#ifdef VSTATUS
        gPlaying.c_cc[VSTATUS] = _POSIX_VDISABLE;  // Ctrl-T is the game's
#endif
        struct sigaction stop {};
        stop.sa_handler = &OnStop;
        sigemptyset(&stop.sa_mask);
        stop.sa_flags = SA_RESTART;
        sigaction(SIGTSTP, &stop, &gOldStop);
        if (tcsetattr(STDIN_FILENO, TCSADRAIN, &gPlaying) == 0) gModesSet = 1;
    }
}

void LinesHost::Impl::shutdown() {
    if (down) return;
    down = true;
    if (!out.empty()) flush();
    if (gModesSet) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &gFound);
        gModesSet = 0;
        sigaction(SIGTSTP, &gOldStop, nullptr);
    }
    if (gLive == owner) {
        sigaction(SIGPIPE, &gOldPipe, nullptr);
        std::set_terminate(gOldTerminate);
        gLive = nullptr;
    }
    signals.restore();
    if (sdl) sdl->close();
    stderrHider.restore();
}

void LinesHost::Impl::flush() {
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
            out.clear();
            if (n < 0 && errno == EPIPE) throw HostQuit{128 + SIGPIPE};
            return;  // nowhere to write; a hang-up ends the session
        }
    }
    out.clear();
}

// Takes what standard input has ready. From a terminal the keys go to
// `keys` at once; from a file or pipe the bytes wait in `pending`.
void LinesHost::Impl::readAvailable(std::vector<Key>* keys) {
    if (endOfInput) return;
    unsigned char buf[256];
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (fromTerminal) throw HostQuit{128 + SIGHUP};  // the terminal went away
            endOfInput = true;
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (!fromTerminal) {
                pending.push_back(buf[i]);
            } else if (buf[i] == kCtrlT) {
                tellDate();
            } else if (keys) {
                decoder.character(buf[i], *keys);
            }
        }
        if (fromTerminal && keys) decoder.endOfInput(*keys);
        if (fromTerminal) break;
    }
}

// The next key of a file's bytes (taken when `take`), or 0 when none is
// left; bytes that are no key are dropped, a Ctrl-T tells the date.
Key LinesHost::Impl::fileKey(bool take) {
    while (!pending.empty()) {
        const unsigned char c = pending.front();
        Key k = 0;
        if (c == '\n' && afterReturn) {
            afterReturn = false;
            pending.pop_front();
            continue;
        }
        if (c == '\r' || c == '\n')
            k = kKeyEnter;
        else if (c == 27)
            k = kKeyEsc;
        else if (c == 8 || c == 127)
            k = kKeyBackspace;
        else if (c >= 32 && c <= 126)
            k = c;
        if (k == 0) {
            pending.pop_front();
            afterReturn = false;
            if (c == kCtrlT) tellDate();
            continue;
        }
        if (take) {
            pending.pop_front();
            afterReturn = c == '\r';
        }
        return k;
    }
    return 0;
}

void LinesHost::Impl::endOfKeys() {
    write(news.due(kForever));
    transcript.end(out);
    flush();
    throw HostQuit{0};
}

// --- LinesHost ---------------------------------------------------------------

LinesHost::LinesHost(LinesOptions options) : impl_(std::make_unique<Impl>(this, options)) {
    try {
        impl_->open();
    } catch (...) {
        impl_->shutdown();
        throw;
    }
}

LinesHost::~LinesHost() { impl_->shutdown(); }

void LinesHost::shutdown() { impl_->shutdown(); }

void LinesHost::present(const Screen& screen) {
    Impl& d = *impl_;
    if (d.down) return;
    d.screen = &screen;
    d.shownGeneration = screen.generation();
    d.write(d.news.look(screen, d.caret, d.now()));
}

void LinesHost::placeCaret(const Caret& caret) { impl_->caret = caret; }

void LinesHost::pollInput(std::vector<Key>& keys, bool idle) {
    Impl& d = *impl_;
    d.throwIfQuitting();
    if (d.down) return;
    d.lastIdle = idle;
    if (d.fromTerminal) {
        d.readAvailable(&keys);
        return;
    }
    d.readAvailable(nullptr);
    if (!idle || !d.asking()) return;
    if (const Key k = d.fileKey(true)) {
        keys.push_back(k);
        d.drainedAt = -1;
    }
}

double LinesHost::now() { return impl_->now(); }

void LinesHost::sleepUntil(double t) {
    Impl& d = *impl_;
    for (;;) {
        d.throwIfQuitting();
        if (d.down) return;
        // Back from a suspension the modes are the game's again (the stop
        // handler set them); nothing else to redraw in a stream of lines.
        d.signals.takeRedraw();
        const double n = d.now();
        d.tellDue(n);
        double wake = std::min(t, d.news.nextDue());
        if (!d.fromTerminal && d.lastIdle) {
            // The game waits and has shown why: the next key goes at its next look.
            // A Ctrl-T among the keys tells the date in its turn, at a question.
            const bool keyLeft = d.asking() ? d.fileKey(false) != 0 : !d.pending.empty();
            if (keyLeft && d.asking()) return;
            if (!keyLeft && d.endOfInput) {
                if (d.drainedAt < 0) d.drainedAt = n;
                if (n >= d.drainedAt + kRunOutSeconds) d.endOfKeys();
                wake = std::min(wake, d.drainedAt + kRunOutSeconds);
            }
        }
        if (!(n < t)) return;  // NaN too
        int timeoutMs = -1;
        if (std::isfinite(wake)) timeoutMs = static_cast<int>(std::clamp(std::ceil((wake - n) * 1000.0), 0.0, 1e9));
        pollfd fds[2] = {{STDIN_FILENO, static_cast<short>(d.endOfInput ? 0 : POLLIN), 0},
                         {d.signals.wakeFd(), POLLIN, 0}};
        const int ready = poll(fds, 2, timeoutMs);
        if (ready < 0 && errno != EINTR) return;
        if (fds[1].revents) d.signals.drain();
        if (d.fromTerminal) {
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw HostQuit{128 + SIGHUP};
            if (fds[0].revents & POLLIN) return;
        } else if (fds[0].revents) {
            d.readAvailable(nullptr);
        }
    }
}

Audio& LinesHost::audio() {
    if (impl_->sdl) return *impl_->sdl;
    return impl_->silence;
}

bool LinesHost::audioAvailable() { return impl_->sdl && impl_->sdl->isOpen(); }

bool LinesHost::runProgram(const std::string& path, const std::vector<std::string>& args) {
    return RunProgramQuietly(path, args);
}

void LinesHost::finish(const Screen& screen) {
    Impl& d = *impl_;
    if (d.down) return;
    d.write(d.news.last(screen));
    d.transcript.end(d.out);
    d.flush();
}

}  // namespace korvanth
