// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_decoder.h"

namespace korvanth {

Key KeypadKey(char32_t final) {
    // The digits run in order from p to y, so r lies 2 past p and gives '2'.
    if (final >= U'p' && final <= U'y') return static_cast<Key>('0' + (final - U'p'));
    switch (final) {
        case U'M': return kKeyEnter;
        case U'j': return '*';
        case U'k': return '+';
        case U'l': return ',';
        case U'm': return '-';
        case U'n': return '.';
        case U'o': return '/';
        case U'X': return '=';
        default: return 0;
    }
}

void KeyDecoder::namedKey(Key k, std::vector<Key>& keys) {
    // An Esc still open was typed before this key, so it goes out first.
    if (state_ == State::Esc) keys.push_back(kKeyEsc);
    state_ = State::None;
    if (k == kKeyEnter || k == kKeyBackspace) keys.push_back(k);
}

void KeyDecoder::character(char32_t c, std::vector<Key>& keys) {
    switch (state_) {
        case State::Csi:
            // Parameter bytes lie below 0x40: in Esc [ 1 ; 5 A the state holds through the 5, and
            // A (0x41) ends it.
            if (c >= 0x40 && c <= 0x7E) state_ = State::None;
            return;
        case State::Ss3:
            state_ = State::None;
            if (const Key k = KeypadKey(c)) keys.push_back(k);
            return;
        // A second Esc leaves the state as it is, so it can still open a sequence of its own.
        case State::Esc:
            if (c == U'[')
                state_ = State::Csi;
            else if (c == U'O')
                state_ = State::Ss3;
            else if (c == 27)
                keys.push_back(kKeyEsc);  // the first of two stood alone
            else
                state_ = State::None;  // Alt plus a key
            return;
        case State::None: break;
    }
    // No key goes out yet: the next character, a named key or endOfInput settles what this Esc
    // was.
    if (c == 27)
        state_ = State::Esc;
    else if (c == U'\n' || c == U'\r')
        keys.push_back(kKeyEnter);
    else if (c == 127 || c == 8)
        keys.push_back(kKeyBackspace);
    else if (c >= 32 && c <= 126)
        keys.push_back(static_cast<Key>(c));
}

void KeyDecoder::endOfInput(std::vector<Key>& keys) {
    // Without this call a lone Esc would stay held back until another key came.
    if (state_ == State::Esc) keys.push_back(kKeyEsc);
    state_ = State::None;
}

}  // namespace korvanth
