// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { BELL_HZ, IDLE_SUSPEND_SECONDS, ToneQueue } from '../../../web/page/audio.js';
import { FakeTime } from './fakes.mjs';

// An AudioContext that records what is scheduled; its clock follows the fake time while running.
class FakeContext {
  constructor(time, state = 'running') {
    this.time = time;
    this.state = state;
    this.base = 0;
    this.since = time.now;
    this.oscillators = [];
    this.calls = [];
    this.destination = {};
    this.sampleRate = 44100;
  }
  get currentTime() { return this.state === 'running' ? this.base + (this.time.now - this.since) / 1000 : this.base; }
  resume() {
    this.calls.push('resume');
    if (this.state !== 'running') {
      this.since = this.time.now;
      this.state = 'running';
    }
    return Promise.resolve();
  }
  suspend() {
    this.calls.push('suspend');
    if (this.state === 'running') {
      this.base = this.currentTime;
      this.state = 'suspended';
    }
    return Promise.resolve();
  }
  createOscillator() {
    const o = { type: '', frequency: { setValueAtTime: (v) => { o.hz = v; } }, connect() {}, disconnect() {},
                start: (t) => { o.startAt = t; }, stop: (t) => { o.stopAt = t; } };
    this.oscillators.push(o);
    return o;
  }
  createGain() {
    const param = { value: 0, setValueAtTime() {}, linearRampToValueAtTime() {}, cancelScheduledValues() {} };
    return { gain: param, connect() {}, disconnect() {} };
  }
}

function setUp(state = 'running') {
  const time = new FakeTime();
  let ctx = null;
  const q = new ToneQueue(() => (ctx = new FakeContext(time, state)), time.api);
  return { time, q, ctx: () => ctx };
}

test('nothing sounds before the first key, and tones then follow one another', async () => {
  const { q, ctx } = setUp();
  q.playTone(440, 1);
  assert.equal(ctx(), null);
  q.unlock();
  await Promise.resolve();
  q.playTone(440, 0.5);
  q.playTone(0, 0.25);  // a rest: time passes, nothing plays
  q.playTone(30000, 0.25);  // beyond what the output carries: a rest too
  q.playTone(880, 0.5);
  assert.deepEqual(ctx().oscillators.map((o) => [o.type, o.hz, o.startAt]), [['square', 440, 0], ['square', 880, 1]]);
  assert.ok(Math.abs(ctx().oscillators[1].stopAt - 1.5) < 0.01);
});

test('stopping silences what plays and drops what waits', async () => {
  const { time, q, ctx } = setUp();
  q.unlock();
  await Promise.resolve();
  q.playTone(440, 100);
  q.playTone(660, 1);
  time.advance(500);
  q.stopAll();
  for (const o of ctx().oscillators) assert.ok(o.stopAt <= 0.51, `stopped at ${o.stopAt}`);
  q.playTone(220, 0.1);
  assert.ok(Math.abs(ctx().oscillators.at(-1).startAt - 0.5) < 1e-9);
  q.bell();
  assert.equal(ctx().oscillators.at(-1).hz, BELL_HZ);
});

test('muted, nothing is scheduled', async () => {
  const { q, ctx } = setUp();
  q.unlock();
  await Promise.resolve();
  q.setMuted(true);
  q.playTone(440, 1);
  q.bell();
  assert.equal(ctx().oscillators.length, 0);
  q.setMuted(false);
  q.playTone(440, 1);
  assert.equal(ctx().oscillators.length, 1);
});

test('the context sleeps when the sound is over and wakes for the next', async () => {
  const { time, q, ctx } = setUp();
  q.unlock();
  await Promise.resolve();
  q.playTone(440, 2);
  time.advance(2000 + IDLE_SUSPEND_SECONDS * 1000 - 10);
  assert.equal(ctx().state, 'running');
  time.advance(2000 + IDLE_SUSPEND_SECONDS * 1000 + 10);
  assert.equal(ctx().state, 'suspended');
  q.playTone(330, 0.5);
  assert.equal(ctx().state, 'running');
  assert.ok(ctx().oscillators.at(-1).startAt >= 2);
});

test('tones closer together than the wait share one waking; a longer silence sleeps once', async () => {
  const { time, q, ctx } = setUp();
  q.unlock();
  await Promise.resolve();
  const gap = IDLE_SUSPEND_SECONDS * 1000 - 20;
  let at = 0;
  for (let i = 0; i < 12; ++i) {  // a sweep, then tones with silences just shorter than the wait
    q.playTone(400 - i * 10, 0.055);
    at += i < 6 ? 55 : 55 + gap;
    time.advance(at);
  }
  assert.deepEqual(ctx().calls, []);
  time.advance(at + IDLE_SUSPEND_SECONDS * 1000 + 10);
  q.playTone(400, 0.055);
  assert.deepEqual(ctx().calls, ['suspend', 'resume']);
  assert.equal(ctx().oscillators.length, 13);
});

test('a hidden page holds the sound, and gives back only what is still to play', async () => {
  const { time, q, ctx } = setUp();
  q.unlock();
  await Promise.resolve();
  q.playTone(440, 5);
  time.advance(1000);
  q.hold(true);
  assert.equal(ctx().state, 'suspended');
  q.playTone(880, 1);  // the game's clock stands still meanwhile; nothing new is asked
  time.advance(60000);
  q.hold(false);
  assert.equal(ctx().state, 'running');
  assert.equal(ctx().oscillators.length, 1);
  time.advance(66000);
  assert.equal(ctx().state, 'suspended');
  q.hold(true);
  q.hold(false);
  assert.equal(ctx().state, 'suspended');  // nothing left to play
});

test('a browser that keeps sound locked leaves the game silent', async () => {
  let made = null;
  const locked = new ToneQueue(() => (made = { state: 'suspended', resume: () => Promise.reject(new Error('no')) }));
  locked.unlock();
  await Promise.resolve();
  await Promise.resolve();
  assert.notEqual(made, null);
  assert.equal(locked.running(), false);
  locked.playTone(440, 1);  // dropped, without a call on the context
});
