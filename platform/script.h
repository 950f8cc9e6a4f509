// SPDX-License-Identifier: GPL-3.0-or-later
// The script format, read and written in this one module: what `korvanth
// --script` plays, what `--record` and the soak write, what `--replay`
// watches.
//
//   type TEXT        printable ASCII keys, one after another
//   enter, esc, backspace
//   wait SECONDS     a span with no key, counted from the moment it is reached
//   at SECONDS       the moment (since the start) the next step waits for
//   screen           print the screen as it stands ("@screen" and 25 rows)
//   chronicle        print the game's chronicle as its viewer holds it
//                    ("@chronicle", each entry newest first, "@end")
//   # ...            a comment; the header's "# seed N" and "# speed X" set
//                    the game's seed and pace, a recording's "# screen T HASH",
//                    "# data NAME HASH", "# save NAME HASH" and "# recorded by
//                    korvanth V" are its checkpoints, fingerprints and version
//
// The rule that makes a script exact, kept here once (KeyMayGo, ScriptClock):
// a key is given to the game only when it waits for the player with an empty
// key buffer, one at a time, and a wait's time passes only at such waits. The
// headless Host and the soak's Host play by it through ScriptClock; the
// recording Host holds keys back by it, so what it writes replays the game.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/console/host.h"

namespace korvanth {

// One line of a script.
struct ScriptStep {
    enum Kind { Key, Wait, At, Screen, Chronicle } kind;
    int key = 0;         // Key
    double seconds = 0;  // Wait: a span; At: a moment since the start
};

// Parses a script. On a malformed line returns false and sets `error` to a
// message naming the line.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// What the header's first comment lines say of the game a script plays.
struct ScriptHeader {
    std::optional<std::uint64_t> seed;
    std::optional<double> speed;  // only 0.01 to 1000 is taken
};
ScriptHeader ReadScriptHeader(const std::string& text);

// A file a recording depends on: `kind` is "data" or "save", `name` the
// file's name, `hash` 16 hex digits of the file (or "none": not there).
struct Fingerprint {
    std::string kind, name, hash;
};

struct Checkpoint {
    double at;  // the moment a key was given
    std::uint64_t screen;
};

struct Recording {
    std::vector<ScriptStep> steps;
    std::vector<Checkpoint> checkpoints;  // in order of time
    std::vector<Fingerprint> files;
    std::string version;  // of the program that made it, when it says
};

// Reads a script or a recording. On a malformed line returns false with a
// message naming it.
bool ParseRecording(const std::string& text, Recording& out, std::string& error);

// A hash as the format writes it: 16 hex digits.
std::string HashText(std::uint64_t hash);

// The one rule: a key may go to the game only at this moment, when it waits
// for the player with an empty key buffer (pollInput's `idle`).
constexpr bool KeyMayGo(bool idle) { return idle; }

// Writes the format line by line: each whole line goes to `sink` (without
// its newline) as soon as it is complete. Printable keys in a row gather on
// one "type" line, written when any other line comes or at flush(); with
// `gatherTyping` false each key is a "type" line of its own at once (a trace
// that must survive a crash of the writer).
class ScriptWriter {
public:
    using Sink = std::function<void(const std::string& line)>;
    explicit ScriptWriter(Sink sink, bool gatherTyping = true);

    void key(int key);
    void wait(double seconds);
    void at(double moment);
    void screen();
    void comment(const std::string& text);
    void seed(std::uint64_t seed);
    void speed(double speed);
    void fingerprint(const Fingerprint& file);
    void checkpoint(double at, std::uint64_t screenHash);
    // A line as it is given.
    void line(const std::string& text);
    // Writes the keys gathered so far.
    void flush();

private:
    Sink sink_;
    bool gather_;
    std::string typed_;
};

// The line of a moment, as `at` writes it.
std::string MomentLine(double moment);

// The virtual clock of a scripted game, and the rule above: a Host that
// plays steps (a script's, a bot's) keeps one and hands it its pollInput and
// sleepUntil.
class ScriptClock {
public:
    double now() const { return now_; }
    // The clock itself, for what measures time by it (the headless audio).
    const double& clock() const { return now_; }
    // True while a wait's time runs.
    bool waiting() const { return now_ < waitUntil_; }

    // At a wait for the player with an empty buffer, and only then, takes
    // steps from `next` (a callable returning the next ScriptStep; it throws
    // when there is none) while no wait's time runs, until a key is given or
    // a wait begins. `atIdle` runs first at every such poll. A Screen step is
    // the caller's to show; the clock passes over it.
    template <class Next, class AtIdle>
    void poll(std::vector<Key>& keys, bool idle, Next&& next, AtIdle&& atIdle) {
        if (!KeyMayGo(idle)) return;
        atIdle();
        while (now_ >= waitUntil_)
            if (take(next(), keys)) return;
    }
    template <class Next>
    void poll(std::vector<Key>& keys, bool idle, Next&& next) {
        poll(keys, idle, next, [] {});
    }

    // Where a sleep until `t` ends: at the end of a wait whose time runs, if
    // that is sooner.
    double wake(double t) const { return waitUntil_ > now_ && waitUntil_ < t ? waitUntil_ : t; }
    // Moves the clock to `t`; false when it is not later.
    bool advance(double t) {
        if (!(t > now_)) return false;
        now_ = t;
        return true;
    }

private:
    // One step; true when the poll is over (a key given, a wait begun).
    bool take(const ScriptStep& step, std::vector<Key>& keys);

    double now_ = 0;
    double waitUntil_ = 0;
};

}  // namespace korvanth
