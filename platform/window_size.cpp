// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_size.h"

#include <string_view>

namespace korvanth {

bool MayResizeWindow(const char* term, const char* tmux, const char* sty) {
    if ((tmux && *tmux) || (sty && *sty) || !term) return false;
    const std::string_view name(term);
    // The families whose terminals act on the request; "xterm" also covers
    // the many that call themselves xterm-256color (VTE, Konsole, mintty).
    for (std::string_view family : {"xterm", "vte", "gnome", "konsole", "rxvt", "mlterm", "putty"}) {
        if (name.substr(0, family.size()) == family) return true;
    }
    return false;
}

std::string WindowSizeRequest(int rows, int cols) {
    return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
}

}  // namespace korvanth
