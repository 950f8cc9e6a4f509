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
  get(name) { return this.later(() => (this.files.has(name) ? this.files.get(name).slice() : null)); }
  put(name, bytes) { return this.later(() => { this.files.set(name, bytes.slice()); }); }
  remove(name) { return this.later(() => { this.files.delete(name); }); }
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
  const put = backend.put.bind(backend);
  backend.put = (name, bytes) => (name === 'vael_h.sav' ? Promise.reject(new Error('quota')) : put(name, bytes));
  one.folder.write('vael_h.sav', text('H'));
  await assert.rejects(one.store.fileChanged('vael_h.sav'), /quota/);
  one.folder.write('vael_i.sav', text('I'));
  await one.store.fileChanged('vael_i.sav');
  assert.equal(str(backend.files.get('vael_i.sav')), 'I');
});

test('the names that are kept', () => {
  for (const [name, kept] of [['vael_a.sav', true], ['weyrleaders.txt', true], ['VAELNAME.DAT', true],
                              ['vael_a.sav.tmp', false], ['', false], ['.hidden', false]]) {
    assert.equal(keptName(name), kept, name);
  }
});
