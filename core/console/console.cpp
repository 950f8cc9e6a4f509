// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/console.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace korvanth {

namespace {
constexpr std::size_t kKeyBufferSize = 15;
constexpr std::size_t kMaxLine = 255;
constexpr double kFrameSeconds = 1.0 / 60.0;
// After a stall (the machine slept, the terminal was suspended) the clock
// picks up from now instead of racing through every tick it missed.
constexpr double kMaxTickLag = 0.25;
constexpr double kSoundTickSeconds = 65536.0 / 1193182.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Steps gather for a frame, but never for more than this many of them: a
// fall hurried by --speed restarts its pace after every engagement, and a
// frame's sleep each time would outlast the steps themselves.
constexpr double kMostGatheredSteps = 1000;
}  // namespace

Console::Console(Host& host, PaceOptions pace)
    : host_(host),
      tickLen_(pace.tickSeconds / std::max(pace.speed, 1e-6)),
      speed_(std::max(pace.speed, 1e-6)),
      tickBatch_(std::min(std::max(pace.tickBatchSeconds, 0.0), kMaxTickLag / 2)),
      stepBatch_(std::min(std::max(pace.stepBatchSeconds, 0.0), kMaxTickLag / 2)),
      holdUntil_(-kInfinity),
      lastChange_(-kInfinity) {
    soundEnd_ = host_.now();
    present();
}

// ---- Screen -----------------------------------------------------------------

void Console::print(std::string_view text) {
    for (char c : text) {
        auto ch = static_cast<std::uint8_t>(c);
        if (ch == 7)
            bell();
        else
            screen_.putChar(ch);
    }
}

void Console::printLine(std::string_view text) {
    print(text);
    screen_.newLine();
}

void Console::tab(int col) {
    col = std::clamp(col, 1, screen_.width());
    if (screen_.cursorCol() > col) screen_.newLine();
    while (screen_.cursorCol() < col) screen_.putChar(' ');
}

void Console::spaces(int n) {
    for (int i = 0; i < n; ++i) screen_.putChar(' ');
}

void Console::bell() { host_.audio().bell(); }

void Console::caretAtCursor(bool awaitingKey) {
    caret_.visible = awaitingKey;
    if (!awaitingKey) return;
    int row = screen_.cursorRow();
    int col = screen_.cursorCol();
    // A pending wrap puts the next character at the start of the next line
    // (or of this one, once the window has scrolled).
    if (screen_.pendingWrap()) {
        if (row < screen_.windowBottom()) ++row;
        col = 1;
    }
    caret_.row = row;
    caret_.col = col;
}

void Console::sendCaret() {
    if (caretSent_ && caret_ == sentCaret_) return;
    host_.placeCaret(caret_);
    sentCaret_ = caret_;
    caretSent_ = true;
}

void Console::present() {
    sendCaret();
    host_.present(screen_);
    presentedGeneration_ = screen_.generation();
    lastPresent_ = host_.now();
}

void Console::linger(double seconds) {
    if (!keys_.empty()) return;
    waitSeen();
    caretAtCursor(false);
    sendCaret();
    host_.linger(screen_, seconds);
    presentedGeneration_ = screen_.generation();
    lastPresent_ = host_.now();
}

void Console::maybePresent(bool force) {
    if (screen_.generation() == presentedGeneration_ && caretSent_ && caret_ == sentCaret_) return;
    double t = host_.now();
    if (force || t - lastPresent_ >= kFrameSeconds) {
        sendCaret();
        host_.present(screen_);
        presentedGeneration_ = screen_.generation();
        lastPresent_ = t;
    }
}

// ---- Keyboard -----------------------------------------------------------------

void Console::releaseHold() { holdUntil_ = -kInfinity; }

void Console::pump(bool idle) {
    if (holdUntil_ > -kInfinity) return;
    incoming_.clear();
    host_.pollInput(incoming_, idle);
    for (Key k : incoming_) {
        if (k == kKeyEsc && trapArmed_) {
            keys_.clear();
            throw FarewellRequest{};
        }
        if (keys_.size() < kKeyBufferSize) keys_.push_back(k);
    }
}

// Waits for input or time `until`, whichever comes first.
void Console::idleWait(double until) {
    maybePresent(true);
    host_.sleepUntil(until);
}

Key Console::readKey() {
    releaseHold();
    waitSeen();
    while (true) {
        pump(keys_.empty());
        if (!keys_.empty()) {
            Key k = keys_.front();
            keys_.pop_front();
            return k;
        }
        caretAtCursor(true);
        idleWait(kInfinity);
    }
}

Key Console::pollKey() {
    pump(false);
    if (keys_.empty()) return 0;
    Key k = keys_.front();
    keys_.pop_front();
    return k;
}

bool Console::keyWaiting() {
    pump(false);
    return !keys_.empty();
}

void Console::discardKeys() {
    for (int i = 0; i < 15; ++i) pollKey();
}

std::string Console::readLine(std::string_view prompt, bool mark) {
    while (true) {
        if (mark) print("? ");
        waitSeen();
        inLine_ = true;
        struct LineEnds {
            bool& flag;
            ~LineEnds() { flag = false; }
        } lineEnds{inLine_};
        std::string line;
        // Where each echoed character went, so Backspace can take it back even
        // across a wrapped line.
        std::vector<std::pair<int, int>> cells;
        screen_.showCursor(true);
        while (true) {
            Key k = readKey();
            if (k == kKeyEnter) break;
            if (k == kKeyBackspace) {
                if (!line.empty()) {
                    line.pop_back();
                    auto [r, c] = cells.back();
                    cells.pop_back();
                    screen_.locate(r, c);
                    screen_.putChar(' ');
                    screen_.locate(r, c);
                }
                continue;
            }
            if (k < 32 || k > 126 || line.size() >= kMaxLine) continue;
            // Note where the character lands: a pending wrap moves it to the
            // next line, and scrolls the echo up when that was the window's end.
            if (screen_.pendingWrap() && screen_.cursorRow() == screen_.windowBottom())
                for (auto& cell : cells) --cell.first;
            screen_.putChar(static_cast<std::uint8_t>(k));
            cells.emplace_back(screen_.cursorRow(),
                               screen_.pendingWrap() ? screen_.cursorCol() : screen_.cursorCol() - 1);
            line += static_cast<char>(k);
        }
        screen_.showCursor(false);
        screen_.newLine();
        if (line.find(',') != std::string::npos) {
            printLine("Redo from start");
            print(prompt);
            continue;
        }
        auto first = line.find_first_not_of(' ');
        if (first == std::string::npos) return {};
        auto last = line.find_last_not_of(' ');
        return line.substr(first, last - first + 1);
    }
}

double Console::readNumber(std::string_view prompt, bool mark) {
    while (true) {
        std::string text = readLine(prompt, mark);
        double v = 0;
        if (IsWholeNumberText(text, v)) return v;
        printLine("Redo from start");
        print(prompt);
    }
}

void Console::waitOrKey(double seconds) {
    caretAtCursor(false);
    releaseHold();
    waitSeen();
    double until = host_.now() + seconds / speed_;
    // Time running out wins over a key arriving at the same instant: a script
    // that waits out a message then sees the next screen, not this one again.
    while (keys_.empty() && host_.now() < until) {
        pump(true);
        if (!keys_.empty()) return;
        idleWait(until);
    }
}

void Console::calibratedPause(double seconds) {
    caretAtCursor(false);
    releaseHold();
    waitSeen();
    double until = host_.now() + seconds / speed_;
    while (true) {
        pump(false);
        if (host_.now() >= until) return;
        maybePresent(false);
        host_.sleepUntil(until);
    }
}

// ---- Clock pace -------------------------------------------------------------------

void Console::startTicks() {
    releaseHold();
    nextTick_ = host_.now();
    caretAtCursor(true);
    tickCaret_ = caret_;
    lastWake_ = nextTick_;
    lastChange_ = -kInfinity;
    tickGeneration_ = screen_.generation();
    ticksAwaited_ = 0;
}

namespace {

// Says what the console waits for while it waits, however the wait ends.
class WaitingFor {
public:
    WaitingFor(Console::Waiting& waiting, Console::Waiting what) : waiting_(waiting) { waiting_ = what; }
    ~WaitingFor() { waiting_ = Console::Waiting::Other; }
    WaitingFor(const WaitingFor&) = delete;
    WaitingFor& operator=(const WaitingFor&) = delete;

private:
    Console::Waiting& waiting_;
};

}  // namespace

void Console::awaitTick() {
    if (watcher_ && --ticksToWatch_ <= 0) {
        ticksToWatch_ = kWatchedTicks;
        watcher_->atTick();
    }
    caret_ = tickCaret_;
    if (screen_.generation() != tickGeneration_) {
        tickGeneration_ = screen_.generation();
        lastChange_ = lastTickDue_;
    }
    {
        WaitingFor w(waiting_, Waiting::Tick);
        lastTickDue_ = awaitDue(nextTick_, tickLen_, tickBatch_, true);
    }
    ++ticksAwaited_;
}

void Console::startSteps(StepPace& pace) {
    releaseHold();
    pace.next = host_.now();
    if (!pace.caret.visible) {
        caretAtCursor(true);
        pace.caret = caret_;
    }
}

void Console::awaitStep(StepPace& pace) {
    caret_ = pace.caret;
    WaitingFor w(waiting_, Waiting::Step);
    const double length = pace.period / speed_;
    awaitDue(pace.next, length, std::min(stepBatch_, kMostGatheredSteps * length), false);
}

// When to wake for the work due at `next` when it may gather for `gather`.
double Console::wakeFor(double next, double length, double gather, bool followChanges) const {
    if (gather <= 0) return next;
    if (!followChanges) return next + std::max(0.0, gather - length);
    // Never sooner than a gathering after the last wake-up, and a little
    // (a tick and a half, for the unevenness of the date's units in ticks)
    // after the next change of the screen is due.
    double wake = std::max(next, lastWake_ + gather);
    if (lastChange_ > -kInfinity) wake = std::max(wake, lastChange_ + gather + 1.5 * length);
    return wake;
}

// Waits until the moment `next` of a schedule of period `length` and moves
// it on by a period; returns the moment the work now due was due.
double Console::awaitDue(double& next, double length, double gather, bool followChanges) {
    if (next < holdUntil_) {
        // Due before the sleep ended: runs at once, blind to keys typed since.
        next += length;
        return next - length;
    }
    releaseHold();
    pump(keys_.empty());
    double t = host_.now();
    if (!keys_.empty()) return t;
    if (next < t - kMaxTickLag) next = t;
    while (t < next) {
        maybePresent(false);
        const double planned = wakeFor(next, length, gather, followChanges);
        // The Host may sleep on for ticks, to the next moment it shows them;
        // a sleep only counts as a stall when it ends that much later still.
        const double wake = followChanges ? std::max(planned, host_.tickWake(planned)) : planned;
        host_.sleepUntil(wake);
        t = host_.now();
        if (followChanges) lastWake_ = t;
        if (next < t - kMaxTickLag - (wake - planned)) {
            next = t;  // a stall: pick up from now
        } else if (next < t) {
            holdUntil_ = t;
            break;
        }
        pump(keys_.empty());
        if (!keys_.empty()) break;
    }
    next += length;
    return next - length;
}

std::int32_t Console::measureLoopsPerSecond() {
    double t0 = host_.now();
    volatile std::int32_t counter = 0;
    for (std::int32_t i = 1; i <= 100000; ++i) counter = i;
    (void)counter;
    double t1 = host_.now();
    double elapsed = t1 - t0;
    if (elapsed <= 0) return 100000000;  // too fast to time: any large figure
    double lps = 100000.0 / elapsed;
    return lps > 2e9 ? 2000000000 : std::max<std::int32_t>(1, static_cast<std::int32_t>(lps));
}

// ---- Sound -------------------------------------------------------------------------

void Console::waitForSoundEnd() {
    caretAtCursor(false);
    releaseHold();
    while (host_.now() < soundEnd_) {
        pump(false);
        maybePresent(false);
        host_.sleepUntil(soundEnd_);
    }
}

void Console::tone(double hz, double ticks) {
    if (hz == 37 && ticks == 0) {
        host_.audio().stopAll();
        soundEnd_ = host_.now();
        return;
    }
    if (ticks <= 0) return;
    hz = std::clamp(hz, 37.0, 32767.0);
    if (foreground_) waitForSoundEnd();
    // --speed hurries the sound with everything else; the pitch stays.
    double seconds = ticks * kSoundTickSeconds / speed_;
    double t = host_.now();
    soundEnd_ = std::max(soundEnd_, t) + seconds;
    host_.audio().playTone(hz, seconds);
}

void Console::queueNote(double hz, double seconds, double articulation) {
    if (foreground_) waitForSoundEnd();
    seconds /= speed_;
    double t = host_.now();
    double on = seconds * articulation;
    soundEnd_ = std::max(soundEnd_, t) + seconds;
    if (hz > 0 && on > 0) {
        host_.audio().playTone(hz, on);
        if (seconds - on > 0) host_.audio().playTone(0, seconds - on);
    } else {
        host_.audio().playTone(0, seconds);
    }
}

void Console::playMusic(std::string_view m) {
    // These persist only within one string, as on the old machines; every
    // string of the game sets its own octave and length.
    int octave = 4;
    int length = 4;
    int tempo = 120;
    double articulation = 7.0 / 8.0;
    std::size_t i = 0;
    auto upper = [&](std::size_t k) {
        return k < m.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(m[k]))) : '\0';
    };
    auto number = [&](int fallback) {
        if (i >= m.size() || !std::isdigit(static_cast<unsigned char>(m[i]))) return fallback;
        int n = 0;
        while (i < m.size() && std::isdigit(static_cast<unsigned char>(m[i]))) {
            n = std::min(n * 10 + (m[i] - '0'), 100000);
            ++i;
        }
        return n;
    };
    auto noteSeconds = [&](int len, int dots) {
        double s = 240.0 / tempo / std::max(len, 1);
        double add = s;
        for (int d = 0; d < dots; ++d) {
            add /= 2;
            s += add;
        }
        return s;
    };
    auto dots = [&] {
        int d = 0;
        while (i < m.size() && m[i] == '.') {
            ++d;
            ++i;
        }
        return d;
    };
    auto frequency = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    while (i < m.size()) {
        char c = upper(i);
        ++i;
        switch (c) {
            case 'M': {
                char k = upper(i);
                ++i;
                if (k == 'F') foreground_ = true;
                if (k == 'B') foreground_ = false;
                if (k == 'N') articulation = 7.0 / 8.0;
                if (k == 'L') articulation = 1.0;
                if (k == 'S') articulation = 3.0 / 4.0;
                break;
            }
            case 'O': octave = std::clamp(number(octave), 0, 6); break;
            case 'L': length = std::clamp(number(length), 1, 64); break;
            case 'T': tempo = std::clamp(number(tempo), 32, 255); break;
            case '>': octave = std::min(octave + 1, 6); break;
            case '<': octave = std::max(octave - 1, 0); break;
            case 'P': {
                int len = std::clamp(number(length), 1, 64);
                queueNote(0, noteSeconds(len, dots()), 1.0);
                break;
            }
            case 'N': {
                int n = std::clamp(number(0), 0, 84);
                double s = noteSeconds(length, dots());
                queueNote(n == 0 ? 0 : frequency(n + 23), s, articulation);
                break;
            }
            case 'A':
            case 'B':
            case 'C':
            case 'D':
            case 'E':
            case 'F':
            case 'G': {
                static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
                int semi = kSemitone[c - 'A'];
                if (i < m.size() && (m[i] == '#' || m[i] == '+')) {
                    ++semi;
                    ++i;
                } else if (i < m.size() && m[i] == '-') {
                    --semi;
                    ++i;
                }
                int len = std::clamp(number(length), 1, 64);
                double s = noteSeconds(len, dots());
                // Octave 3 begins at middle C.
                queueNote(frequency(12 * octave + 24 + semi), s, articulation);
                break;
            }
            default: break;  // blanks and anything unknown are skipped
        }
    }
}

}  // namespace korvanth
