// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/replay_host.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

#include "core/console/screen.h"

namespace korvanth {

namespace {

constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
constexpr double kForever = std::numeric_limits<double>::infinity();

void Mix(std::uint64_t& h, std::uint8_t byte) {
    h ^= byte;
    h *= kFnvPrime;
}

}  // namespace

std::uint64_t ScreenHash(const Screen& screen) {
    std::uint64_t h = kFnvBasis;
    Mix(h, static_cast<std::uint8_t>(screen.width()));
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= screen.width(); ++c) {
            const Cell& cell = screen.at(r, c);
            Mix(h, cell.ch);
            Mix(h, static_cast<std::uint8_t>(cell.fg << 4 | cell.bg));
        }
    return h;
}

std::string FileHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "none";
    std::uint64_t h = kFnvBasis;
    char buf[8192];
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        for (std::streamsize i = 0; i < in.gcount(); ++i) Mix(h, static_cast<std::uint8_t>(buf[i]));
    return in.bad() ? "none" : HashText(h);
}

CheckpointHost::CheckpointHost(Host& inner, std::ostream& out)
    : inner_(inner), script_([&out](const std::string& line) {
          out << line << '\n';
          out.flush();
      }) {}

void CheckpointHost::pollInput(std::vector<Key>& keys, bool idle) {
    std::size_t before = keys.size();
    double t = inner_.now();
    inner_.pollInput(keys, idle);
    if (!idle || keys.size() == before || !(t > last_) || !screen_) return;
    // The screen as the player saw it when the key went in, at the moment the
    // recording gives that key: a replay compares them at the same moment.
    script_.checkpoint(t, ScreenHash(*screen_));
    last_ = t;
}

ReplayHost::ReplayHost(Host& shown, Recording recording, double speed)
    : shown_(shown),
      checkpoints_(std::move(recording.checkpoints)),
      speed_(speed > 0 ? speed : 1),
      discard_(std::make_unique<std::ostream>(nullptr)),
      clock_(std::make_unique<HeadlessHost>(std::move(recording.steps), *discard_)) {
    shownStart_ = shown_.now();
}

ReplayHost::~ReplayHost() = default;

Audio& ReplayHost::audio() {
    // Sound keeps the recording's pace only when the replay does.
    return speed_ == 1 ? shown_.audio() : clock_->audio();
}

void ReplayHost::present(const Screen& screen) {
    screen_ = &screen;
    shownGeneration_ = screen.generation();
    clock_->present(screen);
    shown_.present(screen);
}

void ReplayHost::watchTerminal() {
    typed_.clear();
    shown_.pollInput(typed_, false);
    for (Key k : typed_)
        if (k == kKeyEsc) throw HostQuit{0};
}

void ReplayHost::check() {
    double t = clock_->now();
    if (nextCheck_ >= checkpoints_.size() || checkpoints_[nextCheck_].at > t) return;
    // The first idle moment at or after a checkpoint is the one it was taken
    // at; a second checkpoint already due means a moment the replay skipped.
    const Checkpoint& c = checkpoints_[nextCheck_++];
    if (!screen_ || ScreenHash(*screen_) != c.screen) throw OutOfStep{c.at};
    if (nextCheck_ < checkpoints_.size() && checkpoints_[nextCheck_].at <= t)
        throw OutOfStep{checkpoints_[nextCheck_].at};
}

void ReplayHost::pollInput(std::vector<Key>& keys, bool idle) {
    watchTerminal();
    if (idle) check();
    const std::size_t before = keys.size();
    try {
        clock_->pollInput(keys, idle);
    } catch (const HostQuit& end) {
        holdLastScreen(end);
    }
    // A key comes at once after the screen it answers was drawn, before the
    // console showed it: the watcher sees it all the same (the line mode
    // writes it), as the player did when he typed.
    if (keys.size() > before && screen_ && screen_->generation() != shownGeneration_) {
        shownGeneration_ = screen_->generation();
        shown_.present(*screen_);
    }
}

void ReplayHost::keepPace() {
    double due = shownStart_ + clock_->now() / speed_;
    while (shown_.now() < due) {
        shown_.sleepUntil(due);
        watchTerminal();
    }
}

void ReplayHost::sleepUntil(double t) {
    try {
        clock_->sleepUntil(t);
    } catch (const HostQuit& end) {
        holdLastScreen(end);
    }
    keepPace();
}

void ReplayHost::holdLastScreen(const HostQuit& end) {
    if (screen_) {
        Screen last = *screen_;
        last.setColours(15, 1);
        last.locate(kRows, 1);
        std::string notice = " END OF RECORDING: PRESS A KEY";
        notice.resize(static_cast<std::size_t>(last.width() - 1), ' ');
        for (char c : notice) last.putChar(static_cast<std::uint8_t>(c));
        last.showCursor(false);
        shown_.placeCaret(Caret{});
        shown_.present(last);
        typed_.clear();
        while (typed_.empty()) {
            shown_.sleepUntil(kForever);
            shown_.pollInput(typed_, false);
        }
    }
    throw end;
}

}  // namespace korvanth
