// SPDX-License-Identifier: GPL-3.0-or-later
// The vocabulary of the orders screen (command 4), shared by its duty orders
// and its listings: the order numbers, the duty codes they store (the codes
// themselves stand in core/state.h), the duty menu and the screen's prompt.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/game.h"

namespace korvanth {

// Orders 0..8 set a duty; these are the rest of the menu.
constexpr int kOrderGround = 9;
constexpr int kOrderUnground = 10;
constexpr int kOrderWingProfile = 11;
constexpr int kOrderDetail = 12;
constexpr int kOrderReturn = 13;

// What a prompt of the orders screen got.
struct OrderAnswer {
    bool event = false;  // the clock raised an event: nothing was read
    bool empty = false;  // an empty line
    // The number typed, to the nearest whole number; empty when it is too
    // large for a 16-bit value.
    std::optional<std::int16_t> number;
};

// The prompt of the orders screen and its listings: clears the message area,
// prints `prompt` at row 22, runs the clock and, unless an event came due,
// reads a line.
OrderAnswer AskOrder(Game& g, std::string_view prompt);

// The eleven menu lines of orders 0..10, one a line from the cursor on.
void PrintDutyMenu(Game& g);

// The duty code (digit 5) that orders 0..8 store: 0 regular duty is 1,
// 1 Weyrsecond is 9, 8 restricted to the weyr is 0, 2..7 themselves.
std::int16_t DutyCodeForOrder(int order);

}  // namespace korvanth
