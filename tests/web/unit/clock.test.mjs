// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MOST_OWED, PageClock } from '../../../web/page/clock.js';

// The game's pause as the console makes it (until = now + length; sleep
// while now < until) on a page whose timers run `late` ms late and never
// sooner than `least` ms: returns the real seconds `n` pauses took.
function pauses(n, seconds, { least = 4, late = 0.3 } = {}) {
  let ms = 0;
  const clock = new PageClock(() => ms);
  for (let i = 0; i < n; ++i) {
    const until = clock.now() + seconds;
    while (clock.now() < until) {
      if (clock.grant(until)) continue;
      ms += Math.max(least, Math.ceil(clock.delayTo(until))) + late;
      clock.woke(until);
    }
  }
  return ms / 1000;
}

test('short pauses keep their due times though the timers cannot', () => {
  // The opening's sweep: 160 pauses of 2 ms are 0.32 s, not 160 timers of 4 ms.
  const sweep = pauses(160, 0.002);
  assert.ok(Math.abs(sweep - 0.32) <= 0.32 * 0.05, `the sweep took ${sweep} s`);
  // Pauses longer than a timer's least take their own length, late by one timer's lateness at most.
  const long = pauses(20, 0.05);
  assert.ok(long >= 1 && long <= 1 + 0.001, `20 pauses of 50 ms took ${long} s`);
});

test('the clock never runs backwards, and a key or a stall puts it back on the real time', () => {
  let ms = 1000;
  const clock = new PageClock(() => ms);
  let last = clock.now();
  const step = (f) => {
    f();
    assert.ok(clock.now() >= last, 'ran backwards');
    last = clock.now();
  };
  step(() => { ms += 7; clock.woke(1.002); });  // 5 ms late
  assert.ok(Math.abs(clock.now() - 1.002) < 1e-9);
  step(() => assert.ok(clock.grant(1.004)));
  assert.ok(Math.abs(clock.now() - 1.004) < 1e-9);
  step(() => assert.ok(!clock.grant(1.0071)));
  step(() => clock.keyed());
  assert.ok(Math.abs(clock.now() - clock.real()) < 1e-12);
  // A long stall is time lost, not made up.
  step(() => { ms += 2000; clock.woke(clock.real() - 2); });
  assert.ok(Math.abs(clock.real() - clock.now() - MOST_OWED) < 1e-9);
});

test('the clock stands still while the page is hidden', () => {
  let ms = 0;
  const clock = new PageClock(() => ms, true);
  ms = 5000;
  assert.equal(clock.now(), 0);
  clock.show();
  ms = 6000;
  assert.equal(clock.now(), 1);
  clock.hide();
  ms = 9000;
  assert.equal(clock.now(), 1);
});

test('a wait for ticks sleeps on to just before the next beat, never less than asked', async () => {
  const { BEAT_MS } = await import('../../../web/page/beat.js');
  const { BEFORE_BEAT_MS } = await import('../../../web/page/clock.js');
  let ms = 12345;  // the page's milliseconds; the clock counts from its own start
  const clock = new PageClock(() => ms);
  ms += 700;
  clock.woke(clock.real() - 0.003);  // the clock lags the real time by 3 ms
  const onPage = (t) => ms + (t - clock.now()) * 1000;
  for (const ahead of [0, 0.001, 0.05, 0.083, 0.2, 0.49, 0.5, 1.3]) {
    const t = clock.now() + ahead;
    const wake = clock.tickWake(t);
    assert.ok(wake >= t, `${ahead}: ${wake} before ${t}`);
    // BEFORE_BEAT_MS before a beat of the page's milliseconds, within one beat of t.
    const beat = onPage(wake) + BEFORE_BEAT_MS;
    assert.ok(Math.abs(beat - Math.round(beat / BEAT_MS) * BEAT_MS) < 1e-6, `${ahead}: ${beat} is no beat`);
    assert.ok(wake - t < BEAT_MS / 1000, `${ahead}: ${wake - t} s late`);
  }
  // Already just before a beat: no later.
  const t = clock.now() + (BEAT_MS - ((ms + BEFORE_BEAT_MS) % BEAT_MS)) / 1000;
  assert.ok(Math.abs(clock.tickWake(t) - t) < 1e-9);
});

test('the clock stands while any reason holds it, and goes on only when none does', () => {
  let ms = 0;
  const clock = new PageClock(() => ms);
  ms = 1000;
  clock.stand('chronicle');  // the chronicle's screens over the game's
  ms = 2000;
  clock.hide();  // and then the page hidden
  ms = 3000;
  clock.go('chronicle');  // closed while hidden: still standing
  assert.ok(clock.standing && clock.hidden);
  ms = 4000;
  assert.equal(clock.now(), 1);
  clock.show();
  assert.ok(!clock.standing);
  ms = 5000;
  assert.equal(clock.now(), 2);
  // A reason given twice is let go once; one never given changes nothing.
  clock.stand('chronicle');
  clock.stand('chronicle');
  clock.go('hidden');
  ms = 6000;
  clock.go('chronicle');
  ms = 7000;
  assert.equal(clock.now(), 3);
});
