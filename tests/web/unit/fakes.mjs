// SPDX-License-Identifier: GPL-3.0-or-later
// A clock and timers that the tests move by hand.
export class FakeTime {
  // `early`: how many ms before their time the timers fire, as browser timers
  // may by performance.now().
  constructor(early = 0) {
    this.early = early;
    this.now = 0;
    this.timers = new Map();
    this.nextId = 1;
    this.api = { set: (f, ms) => this.set(f, ms), clear: (id) => this.timers.delete(id) };
  }
  set(f, ms) {
    const id = this.nextId++;
    this.timers.set(id, { at: this.now + ms - this.early, f });
    return id;
  }
  // Moves to `t` ms, running each timer that falls due on the way, in order.
  advance(t) {
    for (;;) {
      let first = null;
      for (const [id, tm] of this.timers) if (tm.at <= t && (!first || tm.at < first[1].at)) first = [id, tm];
      if (!first) break;
      this.timers.delete(first[0]);
      this.now = Math.max(this.now, first[1].at);
      first[1].f();
    }
    this.now = t;
  }
}
