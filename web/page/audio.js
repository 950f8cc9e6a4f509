// The game's one voice through Web Audio: square-wave tones queued one after
// another like a PC speaker's, and the bell over them. Browsers open sound
// only after a key or a click, so tones asked for before then are dropped;
// the game keeps its own timeline, so its pace does not change.

export const VOLUME = 0.15;  // of full scale, per voice, as in the terminal
export const BELL_HZ = 880;
export const BELL_SECONDS = 0.12;
const RAMP = 0.002;  // edges this long keep notes from clicking

export class ToneQueue {
  // `makeContext` builds an AudioContext; it is called on the first unlock().
  constructor(makeContext) {
    this.makeContext = makeContext;
    this.ctx = null;
    this.master = null;
    this.muted = false;
    this.queueEnd = 0;
    this.voices = new Set();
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
      this.master = this.ctx.createGain();
      this.master.gain.value = this.muted ? 0 : 1;
      this.master.connect(this.ctx.destination);
    }
    if (this.ctx.state === 'suspended' && !this.held) this.ctx.resume();
  }

  running() { return this.ctx !== null && this.ctx.state === 'running'; }

  setMuted(muted) {
    this.muted = muted;
    if (this.master) this.master.gain.setValueAtTime(muted ? 0 : 1, this.ctx.currentTime);
  }

  // While the page is hidden the game's clock stands still, and so does the
  // sound: what is queued plays on when the page comes back.
  hold(held) {
    this.held = held;
    if (!this.ctx) return;
    if (held && this.ctx.state === 'running') this.ctx.suspend();
    if (!held && this.ctx.state === 'suspended') this.ctx.resume();
  }

  playTone(hz, seconds) {
    if (!this.running() || !(seconds > 0)) return;
    const now = this.ctx.currentTime;
    const start = Math.max(this.queueEnd, now);
    const end = start + seconds;
    this.queueEnd = end;
    if (hz > 0) this.voice(hz, start, end);
  }

  bell() {
    if (!this.running()) return;
    const now = this.ctx.currentTime;
    this.voice(BELL_HZ, now, now + BELL_SECONDS);
  }

  stopAll() {
    if (!this.ctx) return;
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
    this.queueEnd = now;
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
    env.connect(this.master);
    const v = { osc, env };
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
