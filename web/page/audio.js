// SPDX-License-Identifier: GPL-3.0-or-later
// The game's one voice through Web Audio: square-wave tones queued one after
// another like a PC speaker's, and the bell over them. Browsers open sound
// only after a key or a click, so tones asked for before then are dropped;
// the game keeps its own timeline, so its pace does not change.

export const VOLUME = 0.15;  // of full scale, per voice, as in the terminal
export const BELL_HZ = 880;
export const BELL_SECONDS = 0.12;
const RAMP = 0.002;  // edges this long keep notes from clicking
// A running AudioContext costs CPU even when silent (the browser's audio
// service and the page's audio thread wake a hundred times a second), so it
// sleeps this long after the last sound ends and wakes for the next. Each
// sleep closes the browser's output stream and each waking opens it again
// (5 to 20 ms, by which a tone after a silence starts late). In a Threadfall,
// a tone every two seconds, a second's wait kept the stream open half the
// time; 0.3 s costs the audio service a third of that, while at 0.1 s the
// browser process did twice its work, and a context that never sleeps costs
// most of all (tests/web/bench_idle.mjs --fall).
export const IDLE_SUSPEND_SECONDS = 0.3;

export class ToneQueue {
  // `makeContext` builds an AudioContext; it is called on the first unlock().
  // `timers` stands for setTimeout and clearTimeout (tests pass their own).
  constructor(makeContext, timers = { set: (f, ms) => setTimeout(f, ms), clear: (id) => clearTimeout(id) }) {
    this.makeContext = makeContext;
    this.timers = timers;
    this.ctx = null;
    this.muted = false;
    this.held = false;
    this.unlocked = false;  // the browser let sound start at least once
    this.queueEnd = 0;
    this.voices = new Set();
    this.idleTimer = null;
  }

  available() { return this.makeContext !== null; }

  // From a key or click handler: opens sound, or resumes it.
  unlock() {
    if (!this.makeContext) return;
    if (!this.ctx) {
      try {
        this.ctx = this.makeContext();
      } catch (e) {
        this.makeContext = null;
        return;
      }
    }
    if (this.unlocked) return;
    const ctx = this.ctx;
    const opened = () => {
      if (ctx.state !== 'running' || this.unlocked) return;
      this.unlocked = true;
      this.sleepWhenIdle();
    };
    if (ctx.state === 'running') opened();
    else Promise.resolve(ctx.resume()).then(opened, () => {});
  }

  // Whether a tone asked for now is heard.
  running() { return this.unlocked && !this.held && !this.muted; }

  // Muted, nothing is scheduled at all (and the context sleeps); the game's
  // own timeline keeps its pace.
  setMuted(muted) {
    if (muted && !this.muted) this.stopAll();
    this.muted = muted;
  }

  // While the page is hidden the game's clock stands still, and so does the
  // sound: what is queued plays on when the page comes back.
  hold(held) {
    this.held = held;
    if (!this.unlocked) return;
    if (held) this.ctx.suspend();
    else if (this.soundEnd() > this.ctx.currentTime) {
      this.ctx.resume();
      this.sleepWhenIdle();
    }
  }

  // Wakes the context for a sound; its clock runs on from where it slept,
  // so what is scheduled now plays as soon as it is awake.
  wakeForSound() {
    if (this.ctx.state === 'suspended') this.ctx.resume();
    if (this.idleTimer !== null) {
      this.timers.clear(this.idleTimer);
      this.idleTimer = null;
    }
  }

  sleepWhenIdle() {
    if (this.idleTimer !== null) this.timers.clear(this.idleTimer);
    const quiet = Math.max(0, this.soundEnd() - this.ctx.currentTime) + IDLE_SUSPEND_SECONDS;
    this.idleTimer = this.timers.set(() => {
      this.idleTimer = null;
      if (this.held || this.ctx.state !== 'running') return;
      if (this.soundEnd() > this.ctx.currentTime) this.sleepWhenIdle();
      else this.ctx.suspend();
    }, quiet * 1000);
  }

  soundEnd() {
    let end = this.queueEnd;
    for (const v of this.voices) end = Math.max(end, v.end);
    return end;
  }

  playTone(hz, seconds) {
    if (!this.running() || !(seconds > 0)) return;
    this.wakeForSound();
    const now = this.ctx.currentTime;
    const start = Math.max(this.queueEnd, now);
    const end = start + seconds;
    this.queueEnd = end;
    // The game sounds 30000 Hz for a silent beat, as a PC speaker could; here,
    // as in the terminal, what the output cannot carry is a rest.
    if (hz >= 1 && hz < this.ctx.sampleRate * 0.45) this.voice(hz, start, end);
    this.sleepWhenIdle();
  }

  bell() {
    if (!this.running()) return;
    this.wakeForSound();
    const now = this.ctx.currentTime;
    this.voice(BELL_HZ, now, now + BELL_SECONDS);
    this.sleepWhenIdle();
  }

  stopAll() {
    if (!this.unlocked) return;
    const now = this.ctx.currentTime;
    for (const v of this.voices) {
      v.env.gain.cancelScheduledValues(now);
      v.env.gain.setValueAtTime(v.env.gain.value, now);
      v.env.gain.linearRampToValueAtTime(0, now + RAMP);
      try {
        v.osc.stop(now + RAMP);
      } catch (e) {
        // Already stopped.
      }
    }
    this.voices.clear();
    this.queueEnd = now;
    if (!this.held) this.sleepWhenIdle();
  }

  voice(hz, start, end) {
    const ctx = this.ctx;
    const osc = ctx.createOscillator();
    osc.type = 'square';
    osc.frequency.setValueAtTime(hz, start);
    const env = ctx.createGain();
    const ramp = Math.min(RAMP, (end - start) / 2);
    env.gain.setValueAtTime(0, start);
    env.gain.linearRampToValueAtTime(VOLUME, start + ramp);
    env.gain.setValueAtTime(VOLUME, end - ramp);
    env.gain.linearRampToValueAtTime(0, end);
    osc.connect(env);
    env.connect(ctx.destination);
    const v = { osc, env, end: end + RAMP };
    this.voices.add(v);
    osc.onended = () => {
      this.voices.delete(v);
      osc.disconnect();
      env.disconnect();
    };
    osc.start(start);
    osc.stop(end + RAMP);
  }
}
