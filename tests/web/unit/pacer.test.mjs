// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { BEAT_MS, untilNextBeat } from '../../../web/page/beat.js';
import { BEAT_SOON_MS, FramePacer, TYPING_MS } from '../../../web/page/pacer.js';
import { FakeTime } from './fakes.mjs';

// A 40-column frame whose bottom row holds the date at `day`, with `menu` on row 1.
function frame(day, { menu = 'ENTER COMMAND:', colour = 0x07, cursorCol = 1 } = {}) {
  const cells = new Uint8Array(25 * 40 * 2);
  for (let i = 1; i < cells.length; i += 2) cells[i] = colour;
  const rows = Array(25).fill('');
  rows[0] = menu;
  rows[24] = `       DAY ${String(day).padStart(2)}. 0. 0 TENTH PASS`;
  rows.forEach((text, r) => { for (let c = 0; c < text.length; ++c) cells[(r * 40 + c) * 2] = text.charCodeAt(c); });
  return { cells, width: 40, cursorRow: 1, cursorCol, cursorVisible: false, text: rows.join('\n') };
}

function setUp(early = 0) {
  const time = new FakeTime(early);
  const shown = [];
  const pacer = new FramePacer((f) => shown.push([time.now, f]), () => time.now, time.api);
  return { time, shown, pacer };
}

test('a ticking date is drawn once a beat, the latest frame each time', () => {
  const { time, shown, pacer } = setUp();
  pacer.offer(frame(1));
  for (let day = 2; day <= 13; ++day) {
    time.advance(time.now + 80);
    pacer.offer(frame(day));
  }
  time.advance(2000);
  assert.deepEqual(shown.map(([t]) => t), [0, BEAT_MS, 2 * BEAT_MS]);
  assert.deepEqual(shown.map(([, f]) => /DAY +(\d+)/.exec(f.text)[1]), ['1', '7', '13']);
});

test('a timer that fires a little early still draws for the beat it waited for', () => {
  const { time, shown, pacer } = setUp(0.3);
  pacer.offer(frame(1));
  time.advance(100);
  pacer.offer(frame(2));
  time.advance(520);
  pacer.offer(frame(3));  // the first wake of the new beat: this beat has had its drawing
  time.advance(980);
  assert.deepEqual(shown.map(([t]) => Math.round(t)), [0, 500]);
});

test('a ticking date that comes just before a beat waits for it, to be drawn with the blink', () => {
  // The game wakes twice a second, shortly before each beat.
  const { time, shown, pacer } = setUp();
  pacer.offer(frame(1));
  for (let beat = 1; beat <= 4; ++beat) {
    time.advance(beat * BEAT_MS - 10);
    pacer.offer(frame(beat + 1));
  }
  time.advance(5 * BEAT_MS);
  assert.deepEqual(shown.map(([t]) => t), [0, BEAT_MS, 2 * BEAT_MS, 3 * BEAT_MS, 4 * BEAT_MS]);
  assert.deepEqual(shown.map(([, f]) => /DAY +(\d+)/.exec(f.text)[1]), ['1', '2', '3', '4', '5']);
  // Earlier in a beat with no drawing yet it goes out at once, as before.
  time.advance(5 * BEAT_MS + 100);
  pacer.offer(frame(6));
  time.advance(7 * BEAT_MS - BEAT_SOON_MS - 1);
  pacer.offer(frame(7));
  assert.deepEqual(shown.slice(5).map(([t]) => t), [5 * BEAT_MS + 100, 7 * BEAT_MS - BEAT_SOON_MS - 1]);
});

test('anything new is drawn at once, and takes the place of a waiting tick', () => {
  const { time, shown, pacer } = setUp();
  pacer.offer(frame(1));
  time.advance(100);
  pacer.offer(frame(2));
  time.advance(150);
  pacer.offer(frame(2, { menu: 'Visitors come to the weyr.' }));
  assert.deepEqual(shown.map(([t]) => t), [0, 150]);
  time.advance(1000);
  assert.equal(shown.length, 2);  // the overtaken tick is not drawn after it
  for (const changed of [frame(2, { colour: 0x1f }), frame(2, { cursorCol: 5 })]) {
    time.advance(time.now + 10);
    pacer.offer(changed);
    assert.equal(shown.at(-1)[1], changed);
  }
});

test('while the player types, every frame is drawn at once', () => {
  const { time, shown, pacer } = setUp();
  pacer.offer(frame(1));
  time.advance(100);
  pacer.offer(frame(2));
  pacer.keyTyped();
  assert.equal(shown.length, 2);  // the waiting tick goes out before the key's answer
  time.advance(150);
  pacer.offer(frame(3));
  assert.equal(shown.length, 3);
  time.advance(100 + TYPING_MS);
  pacer.offer(frame(4));
  time.advance(time.now + 50);
  pacer.offer(frame(5));
  assert.equal(shown.length, 4);
});

test('the beat', () => {
  assert.equal(BEAT_MS, 500);
  for (const [t, want] of [[0, 500], [1, 499], [499, 1], [500, 500], [1250, 250]]) assert.equal(untilNextBeat(t), want, t);
});
