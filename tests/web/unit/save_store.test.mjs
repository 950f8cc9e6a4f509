// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { SaveStore, keptName } from '../../../web/page/save_store.js';

// The browser's store, shared by the tabs; `hold()` keeps its answers back
// until `release()`, as a slow store would.
class FakeBackend {
  constructor() {
    this.files = new Map();
    this.held = null;
  }
  later(f) {
    if (!this.held) return Promise.resolve().then(f);
    return new Promise((done) => this.held.push(() => done(f())));
  }
  hold() { this.held = []; }
  release() {
    const held = this.held;
    this.held = null;
    for (const f of held) f();
  }
  getAll() { return this.later(() => [...this.files].map(([name, bytes]) => ({ name, bytes: bytes.slice() }))); }
  getMany(names) { return this.later(() => names.map((n) => (this.files.has(n) ? this.files.get(n).slice() : null))); }
  // One transaction: every change, or none when one is refused.
  commit(changes) {
    return this.later(() => {
      if (this.refuse) {
        const why = this.refuse(changes);
        if (why) throw new Error(why);
      }
      this.commits.push(changes.map((c) => c.name));
      for (const { name, bytes } of changes) {
        if (bytes) this.files.set(name, bytes.slice());
        else this.files.delete(name);
      }
    });
  }
  get commits() { return this._commits || (this._commits = []); }
}

// A tab's folder in memory.
class FakeFolder {
  constructor() { this.files = new Map(); }
  list() { return [...this.files.keys()]; }
  read(name) { return this.files.has(name) ? this.files.get(name) : null; }
  write(name, bytes) { this.files.set(name, bytes.slice()); }
  remove(name) { this.files.delete(name); }
}

// BroadcastChannel between the tabs: a message reaches every other tab.
class FakeChannels {
  constructor() { this.ends = []; }
  open() {
    const end = { post: (m) => { for (const e of this.ends) if (e !== end && e.onmessage) this.sent.push(e.onmessage(m)); },
                  onmessage: null };
    this.ends.push(end);
    return end;
  }
  get sent() { return this._sent || (this._sent = []); }
  async settle() {
    while (this.sent.length) await this.sent.shift();
  }
}

const text = (s) => new TextEncoder().encode(s);
const str = (b) => (b ? new TextDecoder().decode(b) : null);

async function tabs(n, backend = new FakeBackend()) {
  const channels = new FakeChannels();
  const out = [];
  for (let i = 0; i < n; ++i) {
    const folder = new FakeFolder();
    const told = [];
    const store = new SaveStore(backend, folder, channels.open(), (names, ours) => told.push([names, ours]));
    await store.load();
    out.push({ folder, store, told });
  }
  return { backend, channels, tabs: out };
}

// The game saves as it does: a temporary file, renamed over the save.
async function gameSaves(tab, name, contents) {
  tab.folder.write(`${name}.tmp`, text(contents));
  await tab.store.fileChanged(`${name}.tmp`);
  tab.folder.files.set(name, tab.folder.files.get(`${name}.tmp`));
  tab.folder.files.delete(`${name}.tmp`);
  await Promise.all([tab.store.fileChanged(`${name}.tmp`), tab.store.fileChanged(name)]);
}

test('saves of two tabs are both kept, and a third tab finds both', async () => {
  const { backend, channels, tabs: [one, two] } = await tabs(2);
  await gameSaves(one, 'vael_a.sav', 'game A');
  await gameSaves(two, 'vael_b.sav', 'game B');
  await channels.settle();
  assert.deepEqual([...backend.files.keys()].sort(), ['vael_a.sav', 'vael_b.sav']);
  // Each tab heard of the other's save and holds it too.
  assert.equal(str(one.folder.read('vael_b.sav')), 'game B');
  assert.equal(str(two.folder.read('vael_a.sav')), 'game A');
  assert.deepEqual(one.told.filter(([, ours]) => !ours).map(([n]) => n), [['vael_b.sav']]);
  const { tabs: [three] } = await tabs(1, backend);
  assert.deepEqual(three.folder.list().sort(), ['vael_a.sav', 'vael_b.sav']);
  // Temporary files never reach the store.
  assert.ok(![...backend.files.keys()].some((n) => n.endsWith('.tmp')));
});

test('one letter saved from two tabs leaves one whole save, the later one, everywhere', async () => {
  const { backend, channels, tabs: [one, two] } = await tabs(2);
  const a = 'x'.repeat(5000);
  const b = 'y'.repeat(3000);
  await Promise.all([gameSaves(one, 'vael_c.sav', a), gameSaves(two, 'vael_c.sav', b)]);
  await channels.settle();
  assert.equal(str(backend.files.get('vael_c.sav')), b);
  assert.equal(str(one.folder.read('vael_c.sav')), b);
  assert.equal(str(two.folder.read('vael_c.sav')), b);
});

test('a file read from the store never overwrites a newer change of this tab', async () => {
  const { backend, channels, tabs: [one, two] } = await tabs(2);
  await gameSaves(two, 'vael_d.sav', 'from two');
  // Tab one hears of it, but saves D itself before the store answers.
  backend.hold();
  const heard = one.store.heard({ name: 'vael_d.sav' });
  one.folder.write('vael_d.sav', text('from one'));
  const kept = one.store.fileChanged('vael_d.sav');
  backend.release();
  await Promise.all([heard, kept]);
  await channels.settle();
  assert.equal(str(one.folder.read('vael_d.sav')), 'from one');
  assert.equal(str(backend.files.get('vael_d.sav')), 'from one');
  assert.equal(str(two.folder.read('vael_d.sav')), 'from one');

  // A refresh while a change is on its way keeps the change too.
  backend.hold();
  one.folder.write('vael_d.sav', text('newer'));
  const again = one.store.fileChanged('vael_d.sav');
  const refreshed = one.store.refresh();
  backend.release();
  await Promise.all([again, refreshed]);
  assert.equal(str(one.folder.read('vael_d.sav')), 'newer');
});

test('a refresh brings what other tabs changed while this one was away, removals too', async () => {
  const backend = new FakeBackend();
  backend.files.set('vael_e.sav', text('old'));
  backend.files.set('vael_f.sav', text('gone soon'));
  const { tabs: [one] } = await tabs(1, backend);
  backend.files.set('vael_e.sav', text('new'));
  backend.files.delete('vael_f.sav');
  backend.files.set('vael_g.sav', text('G'));
  await one.store.refresh();
  assert.deepEqual(one.folder.list().sort(), ['vael_e.sav', 'vael_g.sav']);
  assert.equal(str(one.folder.read('vael_e.sav')), 'new');
  // Writing what came from the store is not a change of this tab's.
  assert.ok(one.told.every(([, ours]) => !ours));
});

test('a failed write is reported and the writes after it still go', async () => {
  const backend = new FakeBackend();
  const { tabs: [one] } = await tabs(1, backend);
  backend.refuse = (changes) => (changes.some((c) => c.name === 'vael_h.sav') ? 'quota' : null);
  one.folder.write('vael_h.sav', text('H'));
  await assert.rejects(one.store.fileChanged('vael_h.sav'), /quota/);
  one.folder.write('vael_i.sav', text('I'));
  await one.store.fileChanged('vael_i.sav');
  assert.equal(str(backend.files.get('vael_i.sav')), 'I');
});

// The game's save, then its chronicle a banner later, the store held between.
async function gameSavesWithChronicle(tab, letter, save, chronicle, between) {
  tab.store.hold('game-save');
  tab.folder.write(`vael_${letter}.sav`, text(save));
  const saved = tab.store.fileChanged(`vael_${letter}.sav`);
  await between();
  tab.folder.write(`vael_${letter}.chr`, text(chronicle));
  const chronicled = tab.store.fileChanged(`vael_${letter}.chr`);
  await Promise.all([saved, chronicled, tab.store.release('game-save')]);
}

test('a save and its chronicle reach the store in one, and the other tabs take them together', async () => {
  const backend = new FakeBackend();
  backend.files.set('vael_a.sav', text('old save'));
  backend.files.set('vael_a.chr', text('old chronicle'));
  const { channels, tabs: [one, two] } = await tabs(2, backend);
  backend.commits.length = 0;
  one.told.length = 0;
  two.told.length = 0;
  await gameSavesWithChronicle(one, 'a', 'new save', 'new chronicle', async () => {
    // A tab that reads the store meanwhile finds the old pair, whole.
    await two.store.refresh();
    assert.equal(str(two.folder.read('vael_a.sav')), 'old save');
    assert.equal(str(two.folder.read('vael_a.chr')), 'old chronicle');
  });
  await channels.settle();
  assert.deepEqual(backend.commits, [['vael_a.sav', 'vael_a.chr']]);
  assert.equal(str(backend.files.get('vael_a.chr')), 'new chronicle');
  assert.equal(str(two.folder.read('vael_a.sav')), 'new save');
  assert.equal(str(two.folder.read('vael_a.chr')), 'new chronicle');
  assert.deepEqual(two.told, [[['vael_a.sav', 'vael_a.chr'], false]]);
  assert.deepEqual(one.told, [[['vael_a.sav', 'vael_a.chr'], true]]);
});

test('a save that takes another\'s place takes its chronicle away in the same change', async () => {
  const backend = new FakeBackend();
  backend.files.set('vael_b.sav', text('theirs'));
  backend.files.set('vael_b.chr', text('their chronicle'));
  const { channels, tabs: [one, two] } = await tabs(2, backend);
  backend.commits.length = 0;
  one.store.hold('upload');
  one.folder.write('vael_b.sav', text('uploaded'));
  const saved = one.store.fileChanged('vael_b.sav');
  one.folder.remove('vael_b.chr');
  const removed = one.store.fileChanged('vael_b.chr');
  await Promise.all([saved, removed, one.store.release('upload')]);
  await channels.settle();
  assert.deepEqual(backend.commits, [['vael_b.sav', 'vael_b.chr']]);
  assert.ok(!backend.files.has('vael_b.chr'));
  assert.equal(str(two.folder.read('vael_b.sav')), 'uploaded');
  assert.equal(two.folder.read('vael_b.chr'), null);
});

test('what the store itself writes into the folder holds nothing, though the folder reports it as a change', async () => {
  const backend = new FakeBackend();
  backend.files.set('vael_d.sav', text('from another tab'));
  const folder = new FakeFolder();
  const store = new SaveStore(backend, folder, null);
  // As the page's folder does: every write is reported, a save's as the first of a pair.
  const write = folder.write.bind(folder);
  folder.write = (name, bytes) => {
    write(name, bytes);
    store.fileChanged(name, name.endsWith('.sav') ? 'game-save' : null);
  };
  await store.load();
  assert.equal(str(folder.read('vael_d.sav')), 'from another tab');
  assert.ok(!store.holding('game-save'), 'a save read from the store waits for a chronicle');
  // The game's own save does wait, until its chronicle is written.
  folder.write('vael_d.sav', text('the game\'s'));
  assert.ok(store.holding('game-save'));
  folder.write('vael_d.chr', text('its chronicle'));
  await store.release('game-save');
  assert.deepEqual(backend.commits, [['vael_d.sav', 'vael_d.chr']]);
});

test('what waits for a holder goes when every holder lets go, and a refused change is told to each file', async () => {
  const { backend, tabs: [one] } = await tabs(1);
  one.store.hold('game-save');
  one.store.hold('upload');
  one.folder.write('vael_c.sav', text('C'));
  const waiting = one.store.fileChanged('vael_c.sav');
  await one.store.release('upload');
  assert.ok(!backend.files.has('vael_c.sav'), 'went while another still held the store');
  // The page goes out of view: the save waits no longer for its chronicle.
  await one.store.releaseAll();
  await waiting;
  assert.equal(str(backend.files.get('vael_c.sav')), 'C');
  assert.ok(!one.store.holding('game-save'));

  backend.refuse = () => 'quota';
  one.store.hold('game-save');
  one.folder.write('vael_c.sav', text('C2'));
  const save = one.store.fileChanged('vael_c.sav');
  one.folder.write('vael_c.chr', text('its chronicle'));
  const chronicle = one.store.fileChanged('vael_c.chr');
  await assert.rejects(one.store.release('game-save'), /quota/);
  await assert.rejects(save, /quota/);
  await assert.rejects(chronicle, /quota/);
  assert.equal(str(backend.files.get('vael_c.sav')), 'C', 'a refused change leaves the store as it was');
  // Nothing is left waiting: the next change goes at once.
  backend.refuse = null;
  await one.store.fileChanged('vael_c.chr');
  assert.equal(str(backend.files.get('vael_c.chr')), 'its chronicle');
});

test('the names that are kept', () => {
  for (const [name, kept] of [['vael_a.sav', true], ['weyrleaders.txt', true], ['VAELNAME.DAT', true],
                              ['vael_a.sav.tmp', false], ['', false], ['.hidden', false]]) {
    assert.equal(keptName(name), kept, name);
  }
});
