// SPDX-License-Identifier: GPL-3.0-or-later
// Screens shared by almost every part of the game.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/game.h"

namespace korvanth {

// Throws away keys typed ahead, white on green, clears the screen and puts
// the weyr's name on row 1.
void WeyrHeader(Game& g);

// Clears rows top..bottom and leaves the window whole; the caller places the
// cursor.
void ClearRows(Game& g, int top, int bottom);

// Clears rows 22..25 (the message area) and leaves the window whole; the
// caller places the cursor.
void ClearMessageArea(Game& g);

// A menu's order: draws the menu with `drawMenu`, asks "ORDERS: " at row 22
// with the clock running, and asks again (the menu drawn anew) until the
// answer is 1..last; an answer beyond 16 bits is no order at all. Returns the
// order, or 0 at once when the clock raised an event while it waited (the
// answer is then not read).
int MenuOrder(Game& g, void (*drawMenu)(Game&), int last);

// "PRESS ANY KEY TO CONTINUE:" at row 23 with the clock running: returns after
// a key, or at once when the clock raised an event (the key is then not read).
void PressAnyKeyPrompt(Game& g);

// An error message in capitals with two beeps, then a wait of 2 seconds that a
// key cuts short (the key stays for the next read).
void Refuse(Game& g, std::string_view message);

// Where a command goes after one of its steps (an order, a check, a listing).
enum class NextStep {
    Continue,  // carry on: ask again over what is on screen, or take the next step
    Redraw,    // draw the command's screen or menu again (after a refusal)
    Leave,     // end the command: the player asked to, or the clock raised an event
};

// The one refusal of the commands and scenes: prints from the cursor on, each
// text a line, the last with two beeps, then waits with the any-key prompt.
// The cursor is put back below the message, so a further refusal stands below
// it rather than in the message area that the next prompt clears. False when
// the clock raised an event meanwhile: the caller must then end at once, since
// its next wait would run the clock over the pending event.
[[nodiscard]] bool RefuseAndWait(Game& g, std::initializer_list<std::string_view> lines);

// The same as a command's step: Redraw, or Leave when an event came.
[[nodiscard]] NextStep RefuseAndRedraw(Game& g, std::initializer_list<std::string_view> lines);

// The checks made on one answer, all of them: each that fails refuses with
// RefuseAndWait, so its message stands below the one before it and none is
// cleared unseen.
class RefusalChecks {
public:
    explicit RefusalChecks(Game& g) : g_(g) {}
    // Refuses with `lines` when `failing`. False when the clock raised an
    // event during the wait: the command must end at once.
    [[nodiscard]] bool pass(bool failing, std::initializer_list<std::string_view> lines) {
        if (!failing) return true;
        failed_ = true;
        return RefuseAndWait(g_, lines);
    }
    // Continue when every check passed, else Redraw.
    NextStep outcome() const { return failed_ ? NextStep::Redraw : NextStep::Continue; }

private:
    Game& g_;
    bool failed_ = false;
};

}  // namespace korvanth
