// SPDX-License-Identifier: GPL-3.0-or-later
// Turns what a curses terminal hands over into the game's keys. Pure, so the
// keypad's sequences and the Esc rules can be tested without a terminal.
#pragma once

#include <vector>

#include "core/console/host.h"

namespace korvanth {

// The key the numeric keypad means by Esc O `final` in application mode, or 0
// for a sequence that is no key of the game (PF1..PF4, arrows in cursor mode).
// A terminal cannot tell us about Num Lock, so it counts as on.
Key KeypadKey(char32_t final);

// curses turns the escape sequences it knows into key codes after waiting
// ESCDELAY for the rest of them. What is left starting with Esc is Esc alone,
// the keypad (Esc O x), or something to drop: Alt plus a key (Esc, key) or a
// sequence curses does not know (Esc [ ... final byte).
class KeyDecoder {
public:
    // One character as read.
    void character(char32_t c, std::vector<Key>& keys);
    // A key curses recognised: kKeyEnter, kKeyBackspace, or 0 for any other
    // (arrows, function keys, a resize), which the game does not use.
    void namedKey(Key k, std::vector<Key>& keys);
    // Nothing more to read for now. An Esc still open stood alone; a sequence
    // still open is dropped.
    void endOfInput(std::vector<Key>& keys);

private:
    enum class State { None, Esc, Csi, Ss3 } state_ = State::None;
};

}  // namespace korvanth
