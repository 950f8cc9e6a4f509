// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless_host.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <sstream>

#include "core/console/screen.h"

namespace korvanth {

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why + ": " + line;
            return false;
        };
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::size_t blank = line.find(' ');
        std::string word = line.substr(0, blank);
        std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (word == "type") {
            if (rest.empty()) return bad("nothing to type");
            for (char c : rest) {
                auto k = static_cast<unsigned char>(c);
                if (k < 32 || k > 126) return bad("only printable ASCII can be typed");
                steps.push_back({ScriptStep::Key, k, 0});
            }
        } else if (word == "enter" || word == "esc" || word == "backspace") {
            if (!rest.empty() && rest.find_first_not_of(' ') != std::string::npos) return bad("unexpected text");
            int k = word == "enter" ? kKeyEnter : word == "esc" ? kKeyEsc : kKeyBackspace;
            steps.push_back({ScriptStep::Key, k, 0});
        } else if (word == "wait") {
            char* end = nullptr;
            double s = std::strtod(rest.c_str(), &end);
            if (rest.empty() || (end && *end != '\0' && std::string(end).find_first_not_of(' ') != std::string::npos) ||
                !std::isfinite(s) || s < 0)
                return bad("wait needs a number of seconds");
            steps.push_back({ScriptStep::Wait, 0, s});
        } else if (word == "at") {
            char* end = nullptr;
            double s = std::strtod(rest.c_str(), &end);
            if (rest.empty() || (end && *end != '\0' && std::string(end).find_first_not_of(' ') != std::string::npos) ||
                !std::isfinite(s) || s < 0)
                return bad("at needs a time in seconds");
            steps.push_back({ScriptStep::At, 0, s});
        } else if (word == "screen") {
            if (!rest.empty() && rest.find_first_not_of(' ') != std::string::npos) return bad("unexpected text");
            steps.push_back({ScriptStep::Screen, 0, 0});
        } else {
            return bad("unknown command");
        }
    }
    return true;
}

void HeadlessAudio::playTone(double hz, double seconds) {
    double start = std::max(queueEnd_, clock_);
    tones.push_back({start, hz, seconds});
    queueEnd_ = start + seconds;
}

void HeadlessAudio::stopAll() {
    queueEnd_ = clock_;
    tones.push_back({clock_, 0, 0});  // the stop, recorded as a zero-length rest
}

HeadlessHost::HeadlessHost(std::vector<ScriptStep> steps, std::ostream& out)
    : steps_(std::move(steps)), out_(out), audio_(now_) {}

void HeadlessHost::PrintScreen(const Screen& screen, std::ostream& out) {
    out << "@screen\n";
    for (int r = 1; r <= kRows; ++r) out << screen.rowText(r) << '\n';
}

void HeadlessHost::pollInput(std::vector<Key>& keys, bool idle) {
    if (!idle) return;
    while (now_ >= waitUntil_) {
        if (next_ >= steps_.size()) throw HostQuit{0};
        const ScriptStep& step = steps_[next_++];
        switch (step.kind) {
            case ScriptStep::Screen:
                if (screen_) PrintScreen(*screen_, out_);
                break;
            case ScriptStep::Wait:
                waitUntil_ = now_ + step.seconds;
                if (step.seconds > 0) return;
                break;
            case ScriptStep::At:
                waitUntil_ = step.seconds;
                if (now_ < waitUntil_) return;
                break;
            case ScriptStep::Key: keys.push_back(step.key); return;
        }
    }
}

void HeadlessHost::sleepUntil(double t) {
    if (waitUntil_ > now_ && waitUntil_ < t) t = waitUntil_;
    if (std::isinf(t)) throw HostQuit{0};  // nothing left that could wake the game
    if (t > now_) now_ = t;
}

void HeadlessHost::finish(const Screen& screen) {
    PrintScreen(screen, out_);
    out_.flush();
}

}  // namespace korvanth
