// SPDX-License-Identifier: GPL-3.0-or-later
// The script reader, fed any bytes: a malformed line is refused with a
// message naming it, and what it accepts holds only keys the game can take
// and spans of time it can wait.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvanth;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ParseScript(text, steps, error)) {
        if (error.rfind("script line ", 0) != 0) std::abort();
        return 0;
    }
    for (const ScriptStep& s : steps) {
        switch (s.kind) {
            case ScriptStep::Key:
                if (!((s.key >= 32 && s.key <= 126) || s.key == kKeyEnter || s.key == kKeyEsc ||
                      s.key == kKeyBackspace))
                    std::abort();
                break;
            case ScriptStep::Wait:
            case ScriptStep::At:
                if (!std::isfinite(s.seconds) || s.seconds < 0) std::abort();
                break;
            case ScriptStep::Screen:
            case ScriptStep::Chronicle: break;
        }
    }
    return 0;
}
