// SPDX-License-Identifier: GPL-3.0-or-later
// The save folder kept in the browser, one file at a time. The game writes
// its files into a folder in memory; each file it closes, renames or removes
// there is then written whole to (or removed from) the browser's store on its
// own, so two tabs never wipe each other's files. Files that belong together
// (a save and its chronicle) are gathered while the store is held and go to
// the store in one transaction, so no tab ever reads one without the other.
// A tab tells the others which files changed, and they read those files
// again, together; the whole store is read again whenever the page comes back
// into view.

// Files the game writes on the way to another name are never kept.
export function keptName(name) {
  return name !== '' && !name.startsWith('.') && !name.endsWith('.tmp');
}

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

export class SaveStore {
  // `backend`: getAll() -> [{ name, bytes }], getMany(names) -> [bytes or
  // null], commit([{ name, bytes or null }]) writing and removing them in one
  // transaction, all promises. `folder`: list() -> names, read(name) -> bytes
  // or null, write(name, bytes), remove(name), the game's folder in memory,
  // synchronous. `channel`: post(message) and a `onmessage` the store sets,
  // or null. `changed(names, ours)` is told of the files of this tab's that
  // reached the store (`ours`) and of the files that came from it.
  constructor(backend, folder, channel, changed = () => {}) {
    this.backend = backend;
    this.folder = folder;
    this.channel = channel;
    this.changed = changed;
    // A count of this tab's own changes to each file: a file read from the
    // store while this tab changed it again is not put over the newer one.
    this.generation = new Map();
    this.pending = new Map();  // this tab's changes on their way to the store
    this.applying = false;
    this.queue = Promise.resolve();
    // Who holds the store (names of the holders), and the changes gathered
    // meanwhile: { names (one a change), latest (name -> bytes or null),
    // promise, done, fail }.
    this.holders = new Set();
    this.gathered = null;
    if (channel) channel.onmessage = (message) => this.heard(message);
  }

  // Fills the folder from the store, as the page opens.
  async load() {
    await this.refresh();
  }

  // The store's files into the folder: new and changed ones written, and
  // ones another tab removed taken out (unless this tab changed them since).
  async refresh() {
    const generations = new Map(this.generation);
    const records = await this.backend.getAll();
    const names = new Set();
    const touched = [];
    for (const { name, bytes } of records) {
      if (!keptName(name)) continue;
      names.add(name);
      if (this.busy(name, generations)) continue;
      if (this.put(name, bytes)) touched.push(name);
    }
    for (const name of this.folder.list()) {
      if (!keptName(name) || names.has(name)) continue;
      if (this.busy(name, generations)) continue;
      // Files this tab made and put in the store are there unless another
      // tab removed them; files still on their way to it stay.
      if (this.generation.has(name)) continue;
      if (this.take(name)) touched.push(name);
    }
    if (touched.length) this.changed(touched, false);
  }

  // The game changed file `name` in the folder: the store gets it whole as
  // it stands now, or loses it when it is gone. Resolves once it is kept;
  // while the store is held, once what was gathered with it is. With a
  // `holder`, the change is the first of several that belong together: the
  // store is held for it from this change on, until release(holder). The
  // store's own writes into the folder are no change and hold nothing.
  fileChanged(name, holder = null) {
    if (this.applying || !keptName(name)) return this.queue;
    if (holder !== null) this.hold(holder);
    this.generation.set(name, (this.generation.get(name) || 0) + 1);
    const bytes = this.folder.read(name);
    this.pending.set(name, (this.pending.get(name) || 0) + 1);
    if (this.holders.size) {
      if (!this.gathered) {
        const g = { names: [], latest: new Map() };
        g.promise = new Promise((done, fail) => {
          g.done = done;
          g.fail = fail;
        });
        // A holder may never ask after it; its failure is told by release().
        g.promise.catch(() => {});
        this.gathered = g;
      }
      this.gathered.names.push(name);
      this.gathered.latest.set(name, bytes);
      return this.gathered.promise;
    }
    return this.commit([name], new Map([[name, bytes]]));
  }

  // Holds the store for `holder`: the changes from now on are gathered until
  // every holder has let go, then go to the store together.
  hold(holder) {
    this.holders.add(holder);
  }

  // `holder` lets go; resolves once what was gathered is kept (at once when
  // others still hold the store, or nothing was gathered).
  release(holder) {
    this.holders.delete(holder);
    if (this.holders.size || !this.gathered) return this.queue;
    const g = this.gathered;
    this.gathered = null;
    const kept = this.commit(g.names, g.latest);
    kept.then(g.done, g.fail);
    return kept;
  }

  // Lets go for every holder, as the page goes away or out of view: nothing
  // waits any longer for a file that may never come.
  releaseAll() {
    this.holders.clear();
    return this.release(null);
  }

  holding(holder) { return this.holders.has(holder); }

  // `names` (one a change of this tab's) go to the store as `latest` has them,
  // in one transaction, after the changes before them.
  commit(names, latest) {
    const changes = [...latest].map(([name, bytes]) => ({ name, bytes }));
    const files = [...latest.keys()];
    const done = () => {
      for (const name of names) {
        const left = this.pending.get(name) - 1;
        if (left) this.pending.set(name, left);
        else this.pending.delete(name);
      }
    };
    // The store's writes go in the order the game made them.
    const kept = this.queue.then(() => this.backend.commit(changes))
      .then(() => {
        done();
        if (this.channel) this.channel.post({ names: files });
        this.changed(files, true);
      }, (err) => {
        done();
        throw err;
      });
    // One failed write does not stop the ones after it.
    this.queue = kept.catch(() => {});
    return kept;
  }

  // Resolves when every change so far has reached the store (or failed to).
  settled() { return this.queue; }

  // Another tab changed `message.names` (a page of an earlier build says
  // `message.name`): read them again from the store, together.
  async heard(message) {
    const said = message && Array.isArray(message.names) ? message.names : [message && message.name];
    const names = said.filter((n) => typeof n === 'string' && keptName(n) && !n.includes('/'));
    if (!names.length) return;
    const generations = new Map(this.generation);
    const found = await this.backend.getMany(names);
    const touched = [];
    names.forEach((name, i) => {
      if (this.busy(name, generations)) return;  // changed here since: ours is newer
      if (found[i] ? this.put(name, found[i]) : this.take(name)) touched.push(name);
    });
    if (touched.length) this.changed(touched, false);
  }

  // Whether this tab changed `name` since `generations` was taken, or has a
  // change of it still on the way to the store.
  busy(name, generations) {
    return this.pending.has(name) || (this.generation.get(name) || 0) !== (generations.get(name) || 0);
  }

  put(name, bytes) {
    if (sameBytes(this.folder.read(name), bytes)) return false;
    this.applying = true;
    try {
      this.folder.write(name, bytes);
    } finally {
      this.applying = false;
    }
    return true;
  }

  take(name) {
    if (this.folder.read(name) === null) return false;
    this.applying = true;
    try {
      this.folder.remove(name);
    } finally {
      this.applying = false;
    }
    return true;
  }
}

// ---- The browser's side --------------------------------------------------------

const DB_NAME = 'korvanth-saves';
const FILES = 'files';
const META = 'meta';

function request(r) {
  return new Promise((done, fail) => {
    r.onsuccess = () => done(r.result);
    r.onerror = () => fail(r.error);
  });
}

function finished(tx) {
  return new Promise((done, fail) => {
    tx.oncomplete = () => done();
    tx.onerror = () => fail(tx.error);
    tx.onabort = () => fail(tx.error || new Error('the store refused the change'));
  });
}

// IndexedDB, one record a file: { name, bytes }.
export async function openIndexedDbBackend(idb = indexedDB) {
  const open = idb.open(DB_NAME, 1);
  open.onupgradeneeded = () => {
    open.result.createObjectStore(FILES, { keyPath: 'name' });
    open.result.createObjectStore(META);
  };
  const db = await request(open);
  const backend = {
    async getAll() {
      const tx = db.transaction(FILES, 'readonly');
      return (await request(tx.objectStore(FILES).getAll())).map((r) => ({ name: r.name, bytes: r.bytes }));
    },
    async getMany(names) {
      const tx = db.transaction(FILES, 'readonly');
      const store = tx.objectStore(FILES);
      const found = await Promise.all(names.map((name) => request(store.get(name))));
      return found.map((r) => (r ? r.bytes : null));
    },
    async commit(changes) {
      const tx = db.transaction(FILES, 'readwrite');
      const store = tx.objectStore(FILES);
      for (const { name, bytes } of changes) {
        if (bytes) store.put({ name, bytes });
        else store.delete(name);
      }
      await finished(tx);
    },
  };
  await adoptOldFolder(idb, db);
  return backend;
}

// Earlier builds of the page kept the folder in Emscripten's IDBFS database
// ("/saves"): its files come over once, each unless a file of its name is
// already kept.
async function adoptOldFolder(idb, db) {
  const meta = db.transaction(META, 'readonly');
  if (await request(meta.objectStore(META).get('adopted'))) return;
  let files = [];
  const known = typeof idb.databases === 'function' ? await idb.databases().catch(() => null) : null;
  if (!known || known.some((d) => d.name === '/saves')) {
    const old = await request(idb.open('/saves')).catch(() => null);
    if (old && old.objectStoreNames.contains('FILE_DATA')) {
      const tx = old.transaction('FILE_DATA', 'readonly');
      const store = tx.objectStore('FILE_DATA');
      const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
      keys.forEach((key, i) => {
        const v = values[i];
        const name = typeof key === 'string' && key.startsWith('/saves/') ? key.slice('/saves/'.length) : '';
        if (keptName(name) && !name.includes('/') && v && v.contents) files.push({ name, bytes: new Uint8Array(v.contents) });
      });
    }
    if (old) old.close();
  }
  const tx = db.transaction([FILES, META], 'readwrite');
  const store = tx.objectStore(FILES);
  for (const f of files) {
    const have = await request(store.getKey(f.name));
    if (have === undefined) store.put(f);
  }
  tx.objectStore(META).put(true, 'adopted');
  await finished(tx);
}

// The game's folder in Emscripten's file system.
export function emscriptenFolder(FS, dir) {
  const path = (name) => `${dir}/${name}`;
  return {
    list() {
      try {
        return FS.readdir(dir).filter((n) => n !== '.' && n !== '..' && FS.isFile(FS.stat(path(n)).mode));
      } catch (e) {
        return [];
      }
    },
    read(name) {
      try {
        return FS.readFile(path(name));
      } catch (e) {
        return null;
      }
    },
    write(name, bytes) {
      // Whole into a file beside it, then renamed over it, as the game saves.
      FS.writeFile(path(`${name}.tmp`), bytes);
      FS.rename(path(`${name}.tmp`), path(name));
    },
    remove(name) { FS.unlink(path(name)); },
  };
}

// The other tabs of this page, by BroadcastChannel where there is one.
export function tabChannel(name = 'korvanth-saves') {
  if (typeof BroadcastChannel !== 'function') return null;
  const bc = new BroadcastChannel(name);
  const channel = { post: (m) => bc.postMessage(m), onmessage: null };
  bc.onmessage = (e) => { if (channel.onmessage) channel.onmessage(e.data); };
  return channel;
}
