// SPDX-License-Identifier: GPL-3.0-or-later
// The page's one beat: the cursor and blinking text change on it, and the
// frames that only tick a number over wait for it, so an idle screen is drawn
// once a beat however many things move on it.
export const BEAT_MS = 500;

// Milliseconds from `t` to the next beat (a whole one when `t` is on a beat).
export function untilNextBeat(t) {
  return BEAT_MS - (t % BEAT_MS);
}

export function beatOf(t) {
  return Math.floor(t / BEAT_MS);
}
