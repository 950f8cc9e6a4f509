// SPDX-License-Identifier: GPL-3.0-or-later
// The line mode's stream: what ScreenNews tells, as plain text lines. Each
// line ends with a line feed but a prompt, which stands at the end of its
// line while the player types on it; his typing is echoed there (a Backspace
// as backspace, blank, backspace). Nothing else but printable text is ever
// written: no escape sequence, no colour, no cursor movement.
#pragma once

#include <string>

#include "platform/screen_news.h"

namespace korvanth {

class LineTranscript {
public:
    // Appends to `out` the bytes that tell `telling`.
    void write(const Telling& telling, std::string& out);
    // The date line asked for at any moment: on a line of its own, with the
    // prompt and the typing on it (`input`, when the game waits at one)
    // written again after it, so nothing the player typed is lost from view.
    void date(const std::string& date, const std::string& input, std::string& out);
    // Ends the line standing open, at the end of the game.
    void end(std::string& out);

private:
    void line(const std::string& text, std::string& out);
    void echo(const std::string& target, std::string& out);
    void endLine(std::string& out);

    bool open_ = false;  // a prompt stands on the last line, as `shown_`
    std::string shown_;
    bool started_ = false;    // anything written yet (the stream opens with no empty line)
    bool lastEmpty_ = false;  // the last whole line was empty
};

}  // namespace korvanth
