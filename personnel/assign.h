// Command 4: the orders screen for individual riders. It sets a rider's duty
// or grounds his dragon, and opens the wing profile and the rider listings
// that help the player choose.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/game.h"
#include "core/screens.h"

namespace korvanth {

// Command 4. Stays open for any number of orders; returns on "13 - RETURN",
// on 999 at a character prompt, or as soon as the clock raises an event.
// Keeps WeyrlingmasterCount and WeyrsecondCount in step with the duty codes
// it stores. Leaves CurrentCharacter and the working digits changed.
void AssignDragonrider(Game& g);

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
