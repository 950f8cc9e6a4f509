// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soak/bot_host.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace korvanth::soak {

namespace {
// A game that calls its Host this often without time moving and without
// taking a key is spinning: a player would see it frozen.
constexpr std::uint64_t kSpinCalls = 20'000'000;
// Virtual seconds the game may run without once waiting for the player; a
// whole Pass at the normal pace is under 10000.
constexpr double kRunawaySeconds = 200000;

std::string WaitText(double s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "wait %.17g", s);
    return buf;
}
}  // namespace

void ScriptWriter::trace(const std::string& line) {
    if (traceFd_ < 0) return;
    std::string l = line + "\n";
    const char* p = l.data();
    std::size_t left = l.size();
    while (left > 0) {
        ssize_t n = ::write(traceFd_, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void ScriptWriter::comment(const std::string& text) {
    flushTyped();
    text_ += "# " + text + "\n";
    trace("# " + text);
}

void ScriptWriter::flushTyped() {
    if (typed_.empty()) return;
    text_ += "type " + typed_ + "\n";
    typed_.clear();
}

void ScriptWriter::add(const Step& step) {
    addStep(step);
    if (screenEvery_ > 0 && steps_ % static_cast<std::size_t>(screenEvery_) == 0) line("screen");
}

void ScriptWriter::addStep(const Step& step) {
    ++steps_;
    if (step.kind == Step::Wait) {
        flushTyped();
        text_ += WaitText(step.seconds) + "\n";
        trace(WaitText(step.seconds));
        return;
    }
    if (step.key >= 32 && step.key <= 126) {
        typed_ += static_cast<char>(step.key);
        trace("type " + std::string(1, static_cast<char>(step.key)));
        return;
    }
    flushTyped();
    const char* word = step.key == kKeyEnter ? "enter" : step.key == kKeyEsc ? "esc" : "backspace";
    text_ += std::string(word) + "\n";
    trace(word);
}

void ScriptWriter::line(const std::string& text) {
    flushTyped();
    text_ += text + "\n";
    trace(text);
}

std::string ScriptWriter::text() {
    flushTyped();
    return text_;
}

BotHost::BotHost(std::function<Step(const Screen*)> next, std::function<void()> atWait, ScriptWriter& script)
    : next_(std::move(next)), atWait_(std::move(atWait)), script_(script) {}

void BotHost::pollInput(std::vector<Key>& keys, bool idle) {
    if (++callsSinceProgress_ > kSpinCalls) throw SoakHang{"the game spins without sleeping and without taking a key"};
    if (!idle) return;
    lastIdle_ = now_;
    // While a wait's time runs the game waits for the player too; the state
    // is looked at now and then, not at every tick.
    if (now_ < waitUntil_ && now_ - lastCheck_ >= checkEvery) {
        lastCheck_ = now_;
        atWait_();
    }
    while (now_ >= waitUntil_) {
        lastCheck_ = now_;
        atWait_();
        Step step = next_(screen_);
        script_.add(step);
        progress();
        if (step.kind == Step::Wait) {
            waitUntil_ = now_ + step.seconds;
            if (step.seconds > 0) return;
        } else {
            keys.push_back(step.key);
            return;
        }
    }
}

void BotHost::sleepUntil(double t) {
    if (waitUntil_ > now_ && waitUntil_ < t) t = waitUntil_;
    if (std::isinf(t)) throw SoakHang{"the game sleeps for ever without asking for a key"};
    if (t > now_) {
        now_ = t;
        progress();
    }
    if (now_ - lastIdle_ > kRunawaySeconds)
        throw SoakHang{"the game runs on for hours of game pacing without once waiting for the player"};
}

void BotHost::finish(const Screen& screen) {
    screen_ = &screen;
    finished_ = true;
}

}  // namespace korvanth::soak
