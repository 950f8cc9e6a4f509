#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The line mode as a blind player meets it, measured.

  bench/lines_play.py play BINARY [DATA_DIR]
      Plays one whole game through `korvanth --lines` in a pseudo-terminal,
      reading nothing but the stream of lines it writes (no screen model):
      the questions, the menu, a command, a save, a Threadfall with one order
      given, and the farewell. Each step waits for what the stream says and
      answers it; the run fails, naming the step, when the stream does not
      say what a player needs to hear.

  bench/lines_play.py measure BINARY RECORDING [DATA_DIR]
      Replays RECORDING in the line mode at its own pace (real time), keeps
      the time of every line written, and prints the lines a minute at the
      menu at rest, during the opening (a separate run of the opening) and
      during each Threadfall, and the bytes a second.
"""
import os
import pty
import re
import select
import shutil
import signal
import sys
import tempfile
import time


class Game:
    """korvanth in a pseudo-terminal; what it wrote, with the time of each byte read."""

    def __init__(self, args, term="dumb"):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ["TERM"] = term
            os.execv(args[0], args)
        self.out = b""
        self.times = []  # (time, length of out then)
        self.start = time.monotonic()

    def pump(self, seconds):
        until = time.monotonic() + seconds
        while True:
            left = until - time.monotonic()
            if left <= 0:
                return True
            r, _, _ = select.select([self.fd], [], [], left)
            if not r:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return False
            if not data:
                return False
            self.out += data
            self.times.append((time.monotonic() - self.start, len(self.out)))

    def text(self):
        return self.out.decode("utf-8", "replace").replace("\r\n", "\n")

    def wait_for(self, pattern, seconds, since=0):
        rx = re.compile(pattern)
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            m = rx.search(self.text(), since)
            if m:
                return m
            if not self.pump(0.05):
                break
        m = rx.search(self.text(), since)
        if not m:
            raise SystemExit(f"the stream never said /{pattern}/; its last lines:\n" + self.text()[-800:])
        return m

    def type(self, keys, gap=0.08):
        for k in keys:
            os.write(self.fd, k.encode())
            self.pump(gap)

    def finish(self, seconds):
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            self.pump(0.05)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                return os.waitstatus_to_exitcode(status)
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        return None


def play(binary, data_dir):
    saves = tempfile.mkdtemp(prefix="korvanth-lines-")
    args = [binary, "--lines", "--mute", "--seed", "36", "--save-dir", saves]
    if data_dir:
        args += ["--data-dir", data_dir]
    g = Game(args)
    steps = []

    def step(name, pattern, keys, seconds=30):
        m = g.wait_for(pattern, seconds, step.at)
        step.at = m.end()
        steps.append((name, round(time.monotonic() - g.start, 1)))
        if keys:
            g.type(keys)

    step.at = 0
    # A prompt stands at the end of its line: the pattern ends the stream.
    step("the first question", r"YOUR NAME: $", "J'xen\r")
    step("the dragon's name", r"DRAGON'S NAME: $", "quilth\r")
    step("the starting time", r"TIME: $", "0\r")
    step("the welcome", r"PRESS ANY KEY TO BEGIN:\n", "x")
    step("the menu", r"8 - DRAGONRIDER CONCLAVE\n+ENTER COMMAND: $", "2\r")
    step("a command: the status board", r"DRAGONWING STATUS:\n(.*\n)+PRESS ANY KEY TO CONTINUE:", "x")
    step("the menu again", r"ENTER COMMAND: $", "9\r")
    step("the save's letter", r"Enter file letter \(A-Z\)\n\? $", "a\r")
    step("back at the menu after the save", r"ENTER COMMAND: $", "")
    if not os.path.exists(os.path.join(saves, "vael_a.sav")):
        raise SystemExit("the save was not written")
    # The menu at rest until the Threadfall comes (seed 36: some 20 s).
    step("a Threadfall", r"Threadfall at [A-Za-z' ]+ Hold\n", "", 120)
    step("the battle's order prompt", r"\nCOMMAND: ", "3\r")
    step("the wing maneuver: raise", r"AUGMENT: ", "1\r")
    step("the wing maneuver: lower", r"DOWNGRADE: ", "2\r")
    step("the new maneuver on the board", r"Downsweep", "")
    step("the end of the fall", r"END OF THREADFALL\n", "", 300)
    step("its continue prompt", r"PRESS ANY KEY TO CONTINUE:", "x")
    step("the menu after the fall", r"ENTER COMMAND: $", "\x1b")
    status = g.finish(10)
    tail = [l for l in g.text().split("\n") if l.strip()][-4:]
    if status != 0:
        raise SystemExit(f"the game ended with status {status}")
    if re.search(r"\x1b", g.text()):
        raise SystemExit("an escape sequence was written")
    for name, at in steps:
        print(f"{at:7.1f} s  {name}")
    print("the farewell's last lines:")
    for l in tail:
        print("    " + l)
    shutil.rmtree(saves, ignore_errors=True)
    print(f"one whole game from the stream alone: {len(g.text().splitlines())} lines, {len(g.out)} bytes, "
          f"{time.monotonic() - g.start:.1f} s")


def lines_between(g, t0, t1):
    """Lines ended (line feeds written) between t0 and t1 seconds of the run."""
    n = 0
    prev = 0
    for t, end in g.times:
        chunk = g.out[prev:end]
        prev = end
        if t0 <= t < t1:
            n += chunk.count(b"\n")
    return n


def key_times(script):
    """The moments (s from the start) at which a recording's keys are given."""
    t = 0.0
    times = []
    for line in script.splitlines():
        words = line.split(" ", 1)
        if words[0] == "wait":
            t += float(words[1])
        elif words[0] == "at":
            t = float(words[1])
        elif words[0] in ("type", "enter", "esc", "backspace"):
            times.append(t)
    return times


def measure(binary, recording, data_dir):
    extra = ["--data-dir", data_dir] if data_dir else []
    # The opening, from a run of its own: the replay skips it.
    saves = tempfile.mkdtemp(prefix="korvanth-lines-")
    g = Game([binary, "--lines", "--mute", "--seed", "5", "--save-dir", saves] + extra)
    g.wait_for(r"YOUR NAME: $", 30)
    opening = g.text()[: g.text().rfind("\n", 0, g.text().find("YOUR NAME"))]
    t_question = g.times[-1][0]
    g.type("\x1b")
    g.finish(10)
    opening_lines = [l for l in opening.split("\n")]
    print(f"opening: {opening.count(chr(10))} lines in {t_question:.1f} s to the first question "
          f"({sum(1 for l in opening_lines if l.strip())} not empty)")

    g = Game([binary, "--lines", "--mute", "--replay", recording, "--save-dir", saves] + extra)
    status = g.finish(3600)
    text = g.text()
    total = g.times[-1][0] if g.times else 0
    if os.environ.get("KORVANTH_TRANSCRIPT"):
        with open(os.environ["KORVANTH_TRANSCRIPT"], "w") as f:
            prev = 0
            for t, end in g.times:
                f.write(f"{t:8.3f} {g.out[prev:end].decode('utf-8', 'replace')!r}\n")
                prev = end
    print(f"replay: status {status}, {len(g.out)} bytes in {total:.1f} s: {len(g.out) / max(total, 1e-9):.1f} bytes a second, "
          f"{text.count(chr(10))} lines, {60 * text.count(chr(10)) / max(total, 1e-9):.1f} a minute overall")
    # The phases, found in the stream: the fall from its first line to its end.
    def time_of(offset):
        for t, end in g.times:
            if end > offset:
                return t
        return total

    falls = []
    raw = g.out.decode("utf-8", "replace")
    for m in re.finditer(r"Threadfall at [^\r\n]*", raw):
        end = raw.find("END OF THREADFALL", m.start())
        if end < 0:
            continue
        falls.append((time_of(len(raw[: m.start()].encode())), time_of(len(raw[:end].encode()))))
    for t0, t1 in falls:
        n = lines_between(g, t0, t1)
        print(f"a Threadfall: {n} lines in {t1 - t0:.1f} s: {60 * n / max(t1 - t0, 1e-9):.1f} lines a minute")
    # At rest: from each menu prompt left standing to the next key of the
    # recording or the next screen (an event). The date ticks all the while;
    # nothing of it may be written.
    keys = key_times(open(recording).read())
    chunks = []
    prev = 0
    for t, end in g.times:
        chunks.append((t, g.out[prev:end].decode("utf-8", "replace")))
        prev = end
    rest = 0.0
    rest_lines = 0
    for i, (t0, chunk) in enumerate(chunks):
        if not chunk.endswith("ENTER COMMAND: "):
            continue
        t1 = next((k for k in keys if k > t0 + 0.01), total)
        for t, later in chunks[i + 1:]:
            if t >= t1 - 0.01:
                break
            # A new screen (an event) begins with the prompt's line ended and
            # an empty line; the player's typing stands on the prompt's line.
            # Either ends the rest. Anything else ends the prompt's line and
            # is a line told at rest, which the date ticking must never be.
            if later.startswith("\r\n\r\n") or not later.startswith("\r\n"):
                t1 = t
                break
            rest_lines += later.count("\n")
        rest += max(0.0, min(t1, total) - t0)
    print(f"the menu at rest: {rest_lines} lines in {rest:.1f} s: {60 * rest_lines / max(rest, 1e-9):.2f} lines a minute")
    shutil.rmtree(saves, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "play":
        play(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    elif len(sys.argv) >= 4 and sys.argv[1] == "measure":
        measure(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    else:
        print(__doc__)
        sys.exit(2)
