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

}  // namespace

SoakScript::SoakScript(int traceFd, int screenEvery)
    : traceFd_(traceFd),
      screenEvery_(screenEvery),
      script_([this](const std::string& line) { text_ += line + "\n"; }),
      trace_(
          [this](const std::string& line) {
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
          },
          false) {}

void SoakScript::each(const std::function<void(ScriptWriter&)>& write) {
    write(script_);
    write(trace_);
}

void SoakScript::comment(const std::string& text) {
    each([&](ScriptWriter& w) { w.comment(text); });
}

void SoakScript::seed(std::uint64_t seed) {
    each([&](ScriptWriter& w) { w.seed(seed); });
}

void SoakScript::speed(double speed) {
    each([&](ScriptWriter& w) { w.speed(speed); });
}

void SoakScript::add(const Step& step) {
    ++steps_;
    if (step.kind == Step::Wait)
        each([&](ScriptWriter& w) { w.wait(step.seconds); });
    else
        each([&](ScriptWriter& w) { w.key(step.key); });
    if (screenEvery_ > 0 && steps_ % static_cast<std::size_t>(screenEvery_) == 0) line("screen");
}

void SoakScript::line(const std::string& text) {
    each([&](ScriptWriter& w) { w.line(text); });
}

std::string SoakScript::text() {
    script_.flush();
    return text_;
}

BotHost::BotHost(std::function<Step(const Screen*)> next, std::function<void()> atWait, SoakScript& script)
    : next_(std::move(next)), atWait_(std::move(atWait)), script_(script) {}

void BotHost::pollInput(std::vector<Key>& keys, bool idle) {
    if (++callsSinceProgress_ > kSpinCalls) throw SoakHang{"the game spins without sleeping and without taking a key"};
    clock_.poll(
        keys, idle,
        [&] {
            lastCheck_ = clock_.now();
            atWait_();
            Step step = next_(screen_);
            script_.add(step);
            progress();
            return step.kind == Step::Wait ? ScriptStep{ScriptStep::Wait, 0, step.seconds}
                                           : ScriptStep{ScriptStep::Key, step.key, 0};
        },
        [&] {
            lastIdle_ = clock_.now();
            // While a wait's time runs the game waits for the player too; the
            // state is looked at now and then, not at every tick.
            if (clock_.waiting() && clock_.now() - lastCheck_ >= checkEvery) {
                lastCheck_ = clock_.now();
                atWait_();
            }
        });
}

void BotHost::sleepUntil(double t) {
    t = clock_.wake(t);
    if (std::isinf(t)) throw SoakHang{"the game sleeps for ever without asking for a key"};
    if (clock_.advance(t)) progress();
    if (clock_.now() - lastIdle_ > kRunawaySeconds)
        throw SoakHang{"the game runs on for hours of game pacing without once waiting for the player"};
}

void BotHost::finish(const Screen& screen) {
    screen_ = &screen;
    finished_ = true;
}

}  // namespace korvanth::soak
