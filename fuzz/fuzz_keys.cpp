// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's key decoder, fed any mix of characters, keys curses named
// and ends of input: it hands the game only keys the game knows, never more
// than a call can explain, and an end of input leaves nothing half-read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/key_decoder.h"

namespace {

bool Known(korvanth::Key k) {
    using namespace korvanth;
    return (k >= 32 && k <= 126) || k == kKeyEnter || k == kKeyBackspace || k == kKeyEsc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvanth;
    KeyDecoder decoder;
    std::vector<Key> keys;
    std::size_t i = 0;
    auto byte = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        std::size_t before = keys.size();
        std::uint8_t op = byte();
        switch (op % 8) {
            case 5: {
                // Any wide character at all, as curses may hand one over.
                char32_t c = 0;
                for (int b = 0; b < 4; ++b) c = c << 8 | byte();
                decoder.character(c, keys);
                break;
            }
            case 6: {
                static const Key kNamed[] = {kKeyEnter, kKeyBackspace, 0, 0x19a};
                decoder.namedKey(kNamed[byte() % 4], keys);
                break;
            }
            case 7: {
                decoder.endOfInput(keys);
                // Whatever came before, the next plain letter is that letter.
                KeyDecoder after = decoder;
                std::vector<Key> probe;
                after.character(U'a', probe);
                if (probe.size() != 1 || probe[0] != 'a') std::abort();
                break;
            }
            default: decoder.character(static_cast<char32_t>(byte()), keys); break;
        }
        if (keys.size() - before > 2) std::abort();
    }
    for (Key k : keys)
        if (!Known(k)) std::abort();
    return 0;
}
