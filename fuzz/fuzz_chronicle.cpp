// SPDX-License-Identifier: GPL-3.0-or-later
// The chronicle's reader, fed any bytes at all: it must refuse what it cannot
// read with a reason and never crash, and what it accepts must come back the
// same when written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chronicle/chronicle_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvanth;
    std::string text(reinterpret_cast<const char*>(data), size);
    ChronicleData d;
    if (!ParseChronicle(text, d).empty()) return 0;
    std::string once = ChronicleText(d);
    ChronicleData back;
    if (!ParseChronicle(once, back).empty()) std::abort();
    if (!(back == d)) std::abort();
    return 0;
}
