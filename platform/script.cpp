// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/script.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace korvanth {

namespace {

// A finite, non-negative number of seconds, with nothing after it but blanks.
bool ReadSeconds(const std::string& rest, double& s) {
    char* end = nullptr;
    // Blanks after the number pass, as in "2.5  ", while "2.5s" fails. strtod also reads "inf" and
    // "nan", which isfinite turns away.
    s = std::strtod(rest.c_str(), &end);
    return !rest.empty() && !(end && *end != '\0' && std::string(end).find_first_not_of(' ') != std::string::npos) &&
           std::isfinite(s) && s >= 0;
}

}  // namespace

// Steps are added behind those already in the vector, and the ones read before a bad line stay
// there when this returns false.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Sets the error and returns false, so a bad line can be left with a single return
        // statement.
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why + ": " + line;
            return false;
        };
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // Splits at the first blank alone, so further blanks belong to the text: "type  a" types a
        // blank and then an a.
        std::size_t blank = line.find(' ');
        std::string word = line.substr(0, blank);
        std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (word == "type") {
            if (rest.empty()) return bad("nothing to type");
            for (char c : rest) {
                auto k = static_cast<unsigned char>(c);
                if (k < 32 || k > 126) return bad("only printable ASCII can be typed");
                // One step for each character: "type ab" gives two Key steps.
                steps.push_back({ScriptStep::Key, k, 0});
            }
        } else if (word == "enter" || word == "esc" || word == "backspace") {
            if (!rest.empty() && rest.find_first_not_of(' ') != std::string::npos) return bad("unexpected text");
            int k = word == "enter" ? kKeyEnter : word == "esc" ? kKeyEsc : kKeyBackspace;
            steps.push_back({ScriptStep::Key, k, 0});
        } else if (word == "wait") {
            double s = 0;
            if (!ReadSeconds(rest, s)) return bad("wait needs a number of seconds");
            steps.push_back({ScriptStep::Wait, 0, s});
        } else if (word == "at") {
            double s = 0;
            if (!ReadSeconds(rest, s)) return bad("at needs a time in seconds");
            steps.push_back({ScriptStep::At, 0, s});
        } else if (word == "screen") {
            if (!rest.empty() && rest.find_first_not_of(' ') != std::string::npos) return bad("unexpected text");
            steps.push_back({ScriptStep::Screen, 0, 0});
        } else if (word == "chronicle") {
            if (!rest.empty() && rest.find_first_not_of(' ') != std::string::npos) return bad("unexpected text");
            steps.push_back({ScriptStep::Chronicle, 0, 0});
        } else {
            return bad("unknown command");
        }
    }
    return true;
}

ScriptHeader ReadScriptHeader(const std::string& text) {
    ScriptHeader h;
    std::istringstream in(text);
    std::string line;
    // Reads just the run of '#' lines at the top; the first other line, even an empty one, ends
    // the header.
    while (std::getline(in, line) && line.rfind('#', 0) == 0) {
        if (line.rfind("# seed ", 0) == 0 && !h.seed) {
            char* end = nullptr;
            // Skips the 7 characters of "# seed ". If end has not moved there was no number, and
            // the seed stays unset.
            unsigned long long n = std::strtoull(line.c_str() + 7, &end, 10);
            if (end != line.c_str() + 7) h.seed = n;
        }
        if (line.rfind("# speed ", 0) == 0 && !h.speed) {
            char* end = nullptr;
            double x = std::strtod(line.c_str() + 8, &end);
            // A speed outside 0.01 to 1000 is passed over without an error, as if the line were
            // not there.
            if (end != line.c_str() + 8 && x >= 0.01 && x <= 1000) h.speed = x;
        }
    }
    return h;
}

std::string HashText(std::uint64_t h) {
    char buf[20];
    // Padded with zeros to 16 digits, so 255 becomes "00000000000000ff"; ParseRecording refuses a
    // checkpoint hash of another length.
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

bool ParseRecording(const std::string& text, Recording& out, std::string& error) {
    out = Recording{};
    // The text is read twice. ParseScript takes the keys and waits and skips '#' lines; the loop
    // below looks at nothing but lines that start with "# ".
    if (!ParseScript(text, out.steps, error)) return false;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("# ", 0) != 0) continue;
        std::istringstream words(line.substr(2));
        std::string word;
        words >> word;
        if (word == "screen") {
            std::string at, hash;
            words >> at >> hash;
            char* endAt = nullptr;
            char* endHash = nullptr;
            Checkpoint c{std::strtod(at.c_str(), &endAt), std::strtoull(hash.c_str(), &endHash, 16)};
            // An empty time needs its own test, since strtod then stops at the end of the string
            // just as it does after a good number.
            if (at.empty() || *endAt != '\0' || !std::isfinite(c.at) || hash.size() != 16 || *endHash != '\0') {
                error = "recording line " + std::to_string(number) + ": a checkpoint needs a time and a hash: " + line;
                return false;
            }
            // Times must rise strictly: two checkpoints at the same moment are refused too.
            if (!out.checkpoints.empty() && c.at <= out.checkpoints.back().at) {
                error = "recording line " + std::to_string(number) + ": checkpoints go forward in time: " + line;
                return false;
            }
            out.checkpoints.push_back(c);
        } else if (word == "data" || word == "save") {
            Fingerprint f{word, {}, {}};
            words >> f.name >> f.hash;
            // A line without a hash is left out with no error. The word "none" for an unreadable
            // file is kept like another hash.
            if (!f.hash.empty()) out.files.push_back(f);
        } else if (word == "recorded") {
            std::string by, program;
            words >> by >> program >> out.version;
            while (!out.version.empty() && out.version.back() == ';') out.version.pop_back();
        }
    }
    return true;
}

std::string MomentLine(double moment) {
    char buf[64];
    // 17 significant digits bring back the very same double when read: 0.1 is written as
    // 0.10000000000000001. A shorter form could shift the moment of a key.
    std::snprintf(buf, sizeof buf, "at %.17g", moment);
    return buf;
}

ScriptWriter::ScriptWriter(Sink sink, bool gatherTyping) : sink_(std::move(sink)), gather_(gatherTyping) {}

void ScriptWriter::flush() {
    if (typed_.empty()) return;
    sink_("type " + typed_);
    typed_.clear();
}

void ScriptWriter::line(const std::string& text) {
    // Gathered typing goes out before the new line, so the script keeps the order in which things
    // happened.
    flush();
    sink_(text);
}

void ScriptWriter::key(int key) {
    if (key >= 32 && key <= 126) {
        // When gathering, h, i and Enter become "type hi" and "enter". The text waits in typed_
        // until the next line() or flush(), so call flush() after the last key.
        if (gather_)
            typed_ += static_cast<char>(key);
        else
            sink_("type " + std::string(1, static_cast<char>(key)));
        return;
    }
    // A key that is neither printable, Enter nor Esc is written as backspace.
    line(key == kKeyEnter ? "enter" : key == kKeyEsc ? "esc" : "backspace");
}

void ScriptWriter::wait(double seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "wait %.17g", seconds);
    line(buf);
}

void ScriptWriter::at(double moment) { line(MomentLine(moment)); }

void ScriptWriter::screen() { line("screen"); }

void ScriptWriter::comment(const std::string& text) { line("# " + text); }

void ScriptWriter::seed(std::uint64_t seed) { comment("seed " + std::to_string(seed)); }

void ScriptWriter::speed(double speed) {
    std::ostringstream sp;
    sp << speed;
    comment("speed " + sp.str());
}

void ScriptWriter::fingerprint(const Fingerprint& file) { comment(file.kind + " " + file.name + " " + file.hash); }

void ScriptWriter::checkpoint(double at, std::uint64_t screenHash) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "screen %.17g %s", at, HashText(screenHash).c_str());
    // Written as a comment, so ParseScript passes over it while ParseRecording reads it back.
    comment(buf);
}

// True means a key was added or there is time to wait for. At 5 seconds, "wait 2" sets waitUntil_
// to 7 and returns true; "at 4" is already past and returns false, as does "wait 0".
bool ScriptClock::take(const ScriptStep& step, std::vector<Key>& keys) {
    switch (step.kind) {
        case ScriptStep::Wait: waitUntil_ = now_ + step.seconds; return step.seconds > 0;
        case ScriptStep::At: waitUntil_ = step.seconds; return now_ < waitUntil_;
        case ScriptStep::Key: keys.push_back(step.key); return true;
        case ScriptStep::Screen:
        case ScriptStep::Chronicle: return false;
    }
    return false;
}

}  // namespace korvanth
