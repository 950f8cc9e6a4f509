// SPDX-License-Identifier: GPL-3.0-or-later
// The save loader, fed any bytes at all: it must refuse what it cannot read
// with a message and never crash, and what it accepts must be a game the
// writer puts back into the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/saveload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvanth;
    std::string text(reinterpret_cast<const char*>(data), size);
    GameState s;
    std::string why = ParseSave(text, s);
    if (!why.empty()) return 0;
    // A loaded game saved again and read back is the same game.
    std::string once = SaveText(s);
    GameState back;
    if (!ParseSave(once, back).empty()) std::abort();
    if (SaveText(back) != once) std::abort();
    return 0;
}
