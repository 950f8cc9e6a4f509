// SPDX-License-Identifier: GPL-3.0-or-later
// Asking the terminal for a larger window: the window-size request of xterm
// (CSI 8 ; rows ; columns t), which xterm, the VTE terminals (GNOME Terminal,
// Tilix, Terminator...), rxvt, Konsole, mlterm and PuTTY may honour. A
// terminal that does not know it would ignore it at best, so it is sent only
// to those whose name says they may.
#pragma once

#include <string>

namespace korvanth {

// Whether the terminal named `term` may understand the request. `tmux` and
// `sty` are $TMUX and $STY: a multiplexer stands between the game and the
// window and does not pass the request on, whatever TERM says.
bool MayResizeWindow(const char* term, const char* tmux, const char* sty);

// The request for a window of `rows` by `cols` characters.
std::string WindowSizeRequest(int rows, int cols);

}  // namespace korvanth
