// SPDX-License-Identifier: GPL-3.0-or-later
// The page's clock, in seconds since the page opened. It stands still while
// the page is hidden (nobody can read the game then, as in a terminal too
// small to show it) and while the chronicle's screens stand over the game's
// (as the terminal's clock does under its F1 viewer), and it keeps the game's waits to their due times: a
// browser's timer runs late, by 4 ms at the least when timers follow each
// other, so the clock reads the time the wait was due when it wakes, and a
// wait that falls due by the real time before the next timer could run ends
// at once. Several short pauses in a row then run together inside one timer,
// as the clock's ticks catch up, and a sweep of 160 pauses of 2 ms lasts
// 0.32 s, not 160 timers.
import { BEAT_MS } from './beat.js';

// The most the clock lags the real time to hide a late timer (a few
// milliseconds each, the 4 ms of a repeated timer among them); a longer
// stall is time lost, as in the terminal. When the clock catches up, the
// game's time steps forward by what it lagged, so this is kept small.
export const MOST_OWED = 0.02;

// How long before the page's beat a wait for the clock's ticks ends, so the
// date they tick on is handed over in time to be drawn on the beat.
export const BEFORE_BEAT_MS = 10;

export class PageClock {
  // `ms()` reads milliseconds (performance.now); `hidden`: whether the page
  // starts hidden.
  constructor(ms, hidden = false) {
    this.ms = ms;
    this.pausedMs = 0;
    this.reasons = new Set();  // why the clock stands: 'hidden', 'chronicle'
    this.standingSince = null;
    this.owed = 0;  // seconds the clock reads behind the real time
    if (hidden) this.stand('hidden');
  }

  get hidden() { return this.reasons.has('hidden'); }
  // Whether the clock stands, for any reason.
  get standing() { return this.standingSince !== null; }

  // The clock stands for `reason` until go(reason); it goes on once no reason
  // is left.
  stand(reason) {
    if (this.reasons.has(reason)) return;
    this.reasons.add(reason);
    if (this.standingSince === null) this.standingSince = this.ms();
  }

  go(reason) {
    if (!this.reasons.delete(reason) || this.reasons.size) return;
    this.pausedMs += this.ms() - this.standingSince;
    this.standingSince = null;
  }

  hide() { this.stand('hidden'); }
  show() { this.go('hidden'); }

  // The real time, less the time the clock stood.
  real() {
    const t = this.ms();
    return (t - this.pausedMs - (this.standingSince === null ? 0 : t - this.standingSince)) / 1000;
  }

  now() { return this.real() - this.owed; }

  // Whether a wait until `t` is due by the real time; when it is, the clock
  // reads at least `t` from now on.
  grant(t) {
    const r = this.real();
    if (!(t <= r)) return false;
    this.owed = Math.min(this.owed, r - t);
    return true;
  }

  // When a wait for the clock's ticks alone, due at `t`, ends instead: just
  // before the page's next beat (web/page/beat.js), on which a ticking date
  // is drawn, and never before `t`. Every tick due meanwhile runs on waking.
  tickWake(t) {
    const at = this.ms() + (t - this.now()) * 1000;  // `t` on the page's milliseconds
    const x = at + BEFORE_BEAT_MS;
    const toBeat = (BEAT_MS - (((x % BEAT_MS) + BEAT_MS) % BEAT_MS)) % BEAT_MS;
    return t + toBeat / 1000;
  }

  // Milliseconds a timer waits for `t`.
  delayTo(t) { return Math.max(0, (t - this.real()) * 1000); }

  // A timer for a wait until `t` ran: the clock reads `t`, however late the
  // timer was (up to MOST_OWED).
  woke(t) {
    this.owed = Math.min(MOST_OWED, Math.max(0, this.real() - t));
  }

  // A key ended a wait early: the clock reads the real time again.
  keyed() { this.owed = 0; }
}
