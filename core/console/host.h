// SPDX-License-Identifier: GPL-3.0-or-later
// The only door between the game and the outside world. Everything above
// core/console sees a Console; only the console talks to a Host.
#pragma once

#include <string>
#include <vector>

namespace korvanth {

class Screen;

// Keys as the game sees them: printable characters 32..126 as themselves,
// plus these. Anything else a keyboard can send is dropped by the Host.
using Key = int;
constexpr Key kKeyBackspace = 8;
constexpr Key kKeyEnter = 13;
constexpr Key kKeyEsc = 27;

// One voice like a PC speaker, fed with timed tones.
class Audio {
public:
    virtual ~Audio() = default;
    // Appends a tone of `hz` (0 = a rest) lasting `seconds` behind whatever
    // is queued; it starts when the queue before it has played out.
    virtual void playTone(double hz, double seconds) = 0;
    // Silences the voice at once and drops everything queued.
    virtual void stopAll() = 0;
    // A short beep (the bell character), heard over any tone that plays.
    virtual void bell() = 0;
};

// Where the player sees the cursor: at the prompt while the game waits for
// a key, hidden otherwise. Rows and columns of the screen, from 1.
struct Caret {
    int row = 1;
    int col = 1;
    bool visible = false;
    bool operator==(const Caret&) const = default;
};

class Host {
public:
    virtual ~Host() = default;
    // Shows the model screen. The Host may diff it against what it showed last.
    virtual void present(const Screen& screen) = 0;
    // Where the cursor stands from the next present on. The console calls it
    // before presenting; a Host that shows no cursor leaves it alone.
    virtual void placeCaret(const Caret&) {}
    // Appends the keys typed since the last call; never blocks. `idle` is true
    // when the game waits for the player and its key buffer is empty: a scripted
    // Host hands over its next key only then, so no key is lost to a flush.
    virtual void pollInput(std::vector<Key>& keys, bool idle) = 0;
    // Seconds on a monotonic clock (virtual when headless). It does not advance
    // while the game cannot be shown (a terminal too small), so the game clock
    // stands still meanwhile.
    virtual double now() = 0;
    // Sleeps until now() reaches `t`; returns early when input arrives.
    // `t` may be infinity: wait for input alone.
    virtual void sleepUntil(double t) = 0;
    // The game awaits its clock's ticks alone until `t`: every tick due by
    // the time it wakes then runs at once, blind to keys typed after it was
    // due, so the game plays the same however late it wakes. A Host that
    // shows a ticking screen only now and then may name a later moment to
    // sleep until, its next chance to show it (a key still ends the sleep at
    // once); the rest wake at `t`.
    virtual double tickWake(double t) { return t; }
    virtual Audio& audio() = 0;
    // True when a real sound device is open.
    virtual bool audioAvailable() = 0;
    // Runs an outside program with fixed arguments, no shell, and waits for it.
    // Returns false when it could not be run at all, as a front end that runs
    // no programs always does.
    virtual bool runProgram(const std::string& /*path*/, const std::vector<std::string>& /*args*/) { return false; }
    // Keeps `screen` in view for `seconds` of real time, so a short message
    // can be read before the next screen replaces it; a key typed meanwhile
    // cuts it short and stays for the game to read. The time does not count
    // on now(): the game clock stands still. A Host that shows no screen in
    // real time (headless, scripted) does nothing.
    virtual void linger(const Screen& /*screen*/, double /*seconds*/) {}
    // The program is about to end with the screen as it stands (the farewell).
    // A front end that shows every screen as it comes need do nothing more.
    virtual void finish(const Screen& /*screen*/) {}
};

// Thrown by a Host when the session must end at once (a signal, the end of a
// script). The run of the game (RunGame) catches it; the status is the
// program's exit status.
struct HostQuit {
    int status;
};

}  // namespace korvanth
