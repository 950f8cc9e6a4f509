// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminfo_strings.h"

#include <string>

// Looks up the current terminal's terminfo capabilities and packs them as ready strings, flags and
// callable builders. Output() collects what tputs emits in a string instead of sending it to the
// screen. terminfo must already be set up, and CanPlaceCursor() has to hold before the cup builder
// is used.
#define NCURSES_NOMACROS 1
#include <curses.h>
// Last: <term.h> defines a macro for every capability (bell, lines, tab, ...).
#include <term.h>

namespace korvanth {

namespace {

// tputs hands its callback only the character, so the destination is a global that Output() sets
// around the call.
std::string* gSink = nullptr;

int Sink(int c) {
    gSink->push_back(static_cast<char>(c));
    return c;
}

const char* Capability(const char* name) {
    const char* s = tigetstr(name);
    // tigetstr gives -1 for a name that is no string capability and null for an absent one; both
    // become null.
    return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// A string as the terminal takes it: tputs applies or drops the padding.
std::string Output(const char* s) {
    std::string out;
    if (!s) return out;
    gSink = &out;
    tputs(s, 1, &Sink);
    gSink = nullptr;
    return out;
}

std::function<std::string(int)> OneArgument(const char* name) {
    const char* cap = Capability(name);
    // An empty function marks a missing capability, so test it before calling.
    if (!cap) return {};
    return [cap](int n) { return Output(tiparm(cap, n)); };
}

}  // namespace

TermStrings LoadTermStrings(bool utf8, ColourDepth depth) {
    TermStrings s;
    const char* cup = Capability("cup");
    s.cup = [cup](int row, int col) { return Output(tiparm(cup, row, col)); };
    s.hpa = OneArgument("hpa");
    s.cuf = OneArgument("cuf");
    s.cub = OneArgument("cub");
    s.cuu = OneArgument("cuu");
    s.cud = OneArgument("cud");
    if (depth != ColourDepth::Mono) {
        s.setaf = OneArgument("setaf");
        s.setab = OneArgument("setab");
    }
    s.sgr0 = Output(Capability("sgr0"));
    s.bold = Output(Capability("bold"));
    s.rev = Output(Capability("rev"));
    if (!utf8) {
        s.smacs = Output(Capability("smacs"));
        s.rmacs = Output(Capability("rmacs"));
        s.enacs = Output(Capability("enacs"));
    }
    s.civis = Output(Capability("civis"));
    s.cnorm = Output(Capability("cnorm"));
    s.autoMargin = tigetflag("am") > 0;
    s.eatsNewline = tigetflag("xenl") > 0;
    s.utf8 = utf8;
    return s;
}

char AcsCharacter(char name) {
    const char* acsc = Capability("acsc");
    if (!acsc || !Capability("smacs")) return 0;
    // acsc is a run of name and glyph pairs: in "qDx3", x skips the first pair and yields 3.
    for (const char* p = acsc; p[0] && p[1]; p += 2)
        if (p[0] == name) return p[1];
    return 0;
}

bool CanPlaceCursor() { return Capability("cup") != nullptr; }

}  // namespace korvanth
