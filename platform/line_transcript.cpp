// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_transcript.h"

#include <algorithm>

namespace korvanth {

void LineTranscript::endLine(std::string& out) {
    if (!open_) return;
    out += '\n';
    open_ = false;
    lastEmpty_ = false;
    shown_.clear();
}

void LineTranscript::line(const std::string& text, std::string& out) {
    endLine(out);
    // One empty line between blocks at most, and none to open the stream.
    if (text.empty() && (lastEmpty_ || !started_)) return;
    out += text;
    out += '\n';
    started_ = true;
    lastEmpty_ = text.empty();
}

// Brings the open line from what it shows to `target`: the typing since is
// added, what was taken back is rubbed out; a line that shows something else
// is left and `target` written on a line of its own.
void LineTranscript::echo(const std::string& target, std::string& out) {
    if (open_) {
        std::size_t k = 0;
        while (k < shown_.size() && k < target.size() && shown_[k] == target[k]) ++k;
        if (k == 0 && !shown_.empty()) {
            endLine(out);
        } else {
            for (std::size_t i = k; i < shown_.size(); ++i) out += "\b \b";
            out.append(target, k, std::string::npos);
            shown_ = target;
            return;
        }
    }
    out += target;
    shown_ = target;
    open_ = true;
    started_ = true;
    lastEmpty_ = false;
}

void LineTranscript::write(const Telling& t, std::string& out) {
    if (t.answered) {
        echo(t.answer, out);
        endLine(out);
    }
    for (const auto& l : t.lines) line(l, out);
    if (t.promptTold) {
        endLine(out);
        echo(t.input, out);
    } else if (t.typing) {
        echo(t.input, out);
    }
}

void LineTranscript::date(const std::string& date, const std::string& input, std::string& out) {
    line(date.empty() ? std::string("No date yet: the clock starts with the game.") : date, out);
    if (!input.empty()) echo(input, out);
}

void LineTranscript::end(std::string& out) { endLine(out); }

}  // namespace korvanth
