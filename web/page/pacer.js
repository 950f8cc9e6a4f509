// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the game's frames reach the screen when. Every frame that shows
// something new is drawn at the next chance; a frame in which only numbers
// tick over in place (the date at the bottom, a dozen times a second at the
// menu) waits for the page's next beat when one was drawn in this beat
// already, since each drawing costs the browser far more than the game's
// whole tick. The cursor blinks on the same beat, so an idle menu is drawn
// twice a second; a ticking frame that comes just before a beat (the game
// sleeps until then, web/page/clock.js) waits for it too, to be drawn with
// the cursor's blink rather than just before it. While the player types,
// every frame is drawn at once.
import { beatOf, untilNextBeat } from './beat.js';
import { rowChange, splitRows } from './screen_text.js';

export const TYPING_MS = 1000;
// How soon before a beat a ticking frame waits for it.
export const BEAT_SOON_MS = 25;

// True when `next` differs from `shown` only by rows whose digits tick over
// in place, with the same width, cursor and colours elsewhere.
export function onlyTicking(shown, next) {
  if (!shown || shown.width !== next.width || shown.cursorRow !== next.cursorRow ||
      shown.cursorCol !== next.cursorCol || shown.cursorVisible !== next.cursorVisible) return false;
  const before = splitRows(shown.text);
  const after = splitRows(next.text);
  const rowBytes = next.width * 2;
  let ticking = false;
  for (let r = 0; r < before.length; ++r) {
    const change = rowChange(before[r], after[r]);
    if (change === 'new') return false;
    if (change === 'quiet') {
      ticking = true;
      continue;
    }
    for (let i = r * rowBytes; i < (r + 1) * rowBytes; ++i) if (shown.cells[i] !== next.cells[i]) return false;
  }
  return ticking;
}

export class FramePacer {
  // `show(frame)` draws a frame; `clock()` gives milliseconds; `timers` holds
  // set(fn, ms) and clear(id).
  constructor(show, clock, timers) {
    this.show = show;
    this.clock = clock;
    this.timers = timers;
    this.shown = null;
    this.shownAt = -Infinity;
    this.keyAt = -Infinity;
    this.pending = null;
    this.timer = null;
  }

  keyTyped() {
    this.keyAt = this.clock();
    this.flush();
  }

  // `frame` holds cells (a copy the pacer may keep), width, cursorRow,
  // cursorCol, cursorVisible and text.
  offer(frame) {
    const t = this.clock();
    const waits = beatOf(t) === beatOf(this.shownAt) || untilNextBeat(t) <= BEAT_SOON_MS;
    if (waits && t - this.keyAt >= TYPING_MS && onlyTicking(this.shown, frame)) {
      this.pending = frame;
      if (this.timer === null) {
        const beat = t + untilNextBeat(t);
        this.timer = this.timers.set(() => {
          this.timer = null;
          // Drawn for the beat it waited for, even if the timer ran a little early.
          if (this.pending) this.draw(this.pending, beat);
        }, beat - t);
      }
      return;
    }
    this.draw(frame);
  }

  flush() {
    if (this.pending) this.draw(this.pending);
  }

  draw(frame, at = -Infinity) {
    if (this.timer !== null) {
      this.timers.clear(this.timer);
      this.timer = null;
    }
    this.pending = null;
    this.shown = frame;
    this.shownAt = Math.max(this.clock(), at);
    this.show(frame);
  }
}
