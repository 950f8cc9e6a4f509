// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: starts it on the first key or click, carries
// keys in and frames, tones and the clock out (Module.korvanth, the bridge
// that korvanth_library.js calls), keeps the saves in IndexedDB and offers
// them as files.
import { gameKey } from './keys.js';
import { ScreenRenderer } from './renderer.js';
import { ScreenText } from './screen_text.js';
import { ToneQueue } from './audio.js';
import { FramePacer } from './pacer.js';
import { SAVE_DIR, saveFileName, saveLetter, savedLetters, uploadProblem } from './saves.js';

const $ = (id) => document.getElementById(id);
const screenBox = $('screen');
const canvas = $('screen-canvas');
const gate = $('gate');
const statusLine = $('status');
const muteButton = $('mute');
const letterSelect = $('save-letter');
const downloadButton = $('download');
const uploadInput = $('upload');

const MAX_QUEUED_KEYS = 256;

// ---- Parameters ---------------------------------------------------------------

const params = new URLSearchParams(location.search);
const args = [];
const notes = [];
if (params.has('speed')) {
  const x = Number(params.get('speed'));
  if (params.get('speed') !== '' && Number.isFinite(x) && x >= 0.01 && x <= 1000) args.push('--speed', String(x));
  else notes.push(`speed=${params.get('speed')} was ignored: it takes a number from 0.01 to 1000.`);
}
if (params.has('seed')) {
  if (/^\d{1,19}$/.test(params.get('seed'))) args.push('--seed', params.get('seed'));
  else notes.push(`seed=${params.get('seed')} was ignored: it takes a whole number.`);
}

function say(text) { statusLine.textContent = text; }
if (notes.length) say(notes.join(' '));

// ---- Screen ---------------------------------------------------------------------

const renderer = new ScreenRenderer(canvas);
const screenText = new ScreenText($('screen-text'));
const pacer = new FramePacer((f) => {
  renderer.setFrame(f.cells, f.width, f.cursorRow, f.cursorCol, f.cursorVisible);
  screenText.update(f.text);
}, () => performance.now(), { set: (f, ms) => setTimeout(f, ms), clear: (id) => clearTimeout(id) });

function fit() {
  const reserved = $('below').getBoundingClientRect().height + 24;
  renderer.resize(Math.max(160, window.innerWidth - 16), Math.max(100, window.innerHeight - reserved),
                  window.devicePixelRatio || 1);
}
window.addEventListener('resize', fit);
fit();

// ---- Clock --------------------------------------------------------------------
// Seconds since the page opened, standing still while the page is hidden:
// nobody can read the game then, as in a terminal too small to show it.

let pausedMs = 0;
let hiddenSince = document.hidden ? performance.now() : null;
function now() {
  const t = performance.now();
  return (t - pausedMs - (hiddenSince === null ? 0 : t - hiddenSince)) / 1000;
}

let pending = null;  // the game's sleep: { t, wakeUp, timer }
function armTimer() {
  if (!pending || pending.timer !== null || hiddenSince !== null || pending.t < 0) return;
  const ms = Math.max(0, (pending.t - now()) * 1000);
  pending.timer = setTimeout(() => {
    if (pending) pending.timer = null;
    wake();
  }, Math.ceil(ms));
}
function wake() {
  if (!pending) return;
  const { wakeUp, timer } = pending;
  if (timer !== null) clearTimeout(timer);
  pending = null;
  wakeUp();
}

const audio = new ToneQueue(typeof AudioContext === 'function' ? () => new AudioContext() : null);

document.addEventListener('visibilitychange', () => {
  if (document.hidden && hiddenSince === null) {
    hiddenSince = performance.now();
    if (pending && pending.timer !== null) {
      clearTimeout(pending.timer);
      pending.timer = null;
    }
    audio.hold(true);
  } else if (!document.hidden && hiddenSince !== null) {
    pausedMs += performance.now() - hiddenSince;
    hiddenSince = null;
    audio.hold(false);
    armTimer();
  }
});

// ---- Keys ---------------------------------------------------------------------

const keys = [];
let started = false;
let finished = false;
let ready = false;
let startAsked = false;

function isControl(target) {
  return target instanceof HTMLElement && target.closest('button, input, select, textarea, a') !== null;
}

function setMuted(muted) {
  audio.setMuted(muted);
  muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
  muteButton.textContent = muted ? 'Sound: off' : 'Sound: on';
}
setMuted(params.get('mute') === '1');
muteButton.addEventListener('click', () => {
  audio.unlock();
  setMuted(!audio.muted);
  screenBox.focus();
});

document.addEventListener('keydown', (e) => {
  if (e.key === 'F8' && !e.ctrlKey && !e.altKey && !e.metaKey) {
    e.preventDefault();
    audio.unlock();
    setMuted(!audio.muted);
    return;
  }
  if (isControl(e.target)) {
    // Esc on a control goes back to the game's screen, not to the game.
    if (e.key === 'Escape') {
      e.preventDefault();
      screenBox.focus();
    }
    return;
  }
  if (finished) {
    if (e.key === 'Enter') location.reload();
    return;
  }
  const k = gameKey({
    key: e.key, code: e.code, ctrlKey: e.ctrlKey, altKey: e.altKey, metaKey: e.metaKey,
    isComposing: e.isComposing, altGraph: e.getModifierState && e.getModifierState('AltGraph'),
  });
  if (k === null) return;
  e.preventDefault();
  audio.unlock();
  if (!started) {
    requestStart();
    return;
  }
  if (keys.length < MAX_QUEUED_KEYS) keys.push(k);
  pacer.keyTyped();
  wake();
});

screenBox.addEventListener('pointerdown', () => {
  audio.unlock();
  screenBox.focus();
  if (!started) requestStart();
});
// The screen keeps the keyboard: a click on the page's empty parts, or the end
// of a control's use, hands focus back to it.
document.addEventListener('pointerup', (e) => {
  if (!isControl(e.target)) screenBox.focus();
});

function requestStart() {
  startAsked = true;
  if (ready && !started) {
    started = true;
    gate.hidden = true;
    screenBox.focus();
    Module.callMain(args);
  }
}

// ---- Saves --------------------------------------------------------------------

let syncing = false;
let syncAgain = false;
let changedSaves = new Set();

// Writes the save folder back to IndexedDB; `done` words the success when
// given, else the letters of the saves that changed are named.
let doneMessage = null;
function persist(done = null) {
  if (done) doneMessage = done;
  if (syncing) {
    syncAgain = true;
    return;
  }
  syncing = true;
  const letters = [...changedSaves];
  const message = doneMessage;
  changedSaves = new Set();
  doneMessage = null;
  Module.FS.syncfs(false, (err) => {
    syncing = false;
    if (err) say(`Your saves could not be kept in this browser (${err}); download them to keep them.`);
    else if (message) say(message);
    else if (letters.length) say(`Game ${letters.join(', ').toUpperCase()} is kept in this browser.`);
    refreshLetters();
    if (syncAgain) {
      syncAgain = false;
      persist();
    }
  });
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
}

let persistTimer = null;
function schedulePersist() {
  if (persistTimer === null) persistTimer = setTimeout(() => {
    persistTimer = null;
    persist();
  }, 0);
}

function listSaves() {
  try {
    return savedLetters(Module.FS.readdir(SAVE_DIR));
  } catch (e) {
    return [];
  }
}

function refreshLetters() {
  const have = new Set(listSaves());
  for (const option of letterSelect.options) {
    const l = option.value;
    option.textContent = have.has(l) ? `${l.toUpperCase()} (saved)` : l.toUpperCase();
  }
}

function savePath(letter) {
  for (const name of Module.FS.readdir(SAVE_DIR)) if (name.toLowerCase() === saveFileName(letter)) return `${SAVE_DIR}/${name}`;
  return null;
}

downloadButton.addEventListener('click', () => {
  const letter = letterSelect.value;
  const path = ready ? savePath(letter) : null;
  if (!path) {
    say(`There is no saved game ${letter.toUpperCase()} in this browser.`);
    screenBox.focus();
    return;
  }
  const bytes = Module.FS.readFile(path);
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = saveFileName(letter);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  say(`Game ${letter.toUpperCase()} downloaded as ${saveFileName(letter)}.`);
  screenBox.focus();
});

uploadInput.addEventListener('change', async () => {
  const file = uploadInput.files && uploadInput.files[0];
  uploadInput.value = '';
  screenBox.focus();
  if (!file || !ready) return;
  const letter = saveLetter(file.name) || letterSelect.value;
  const bytes = new Uint8Array(await file.arrayBuffer());
  const problem = uploadProblem(bytes);
  if (problem) {
    say(`${file.name} was not taken: ${problem}.`);
    return;
  }
  const name = saveFileName(letter);
  if (savePath(letter) && !window.confirm(`Replace saved game ${letter.toUpperCase()} with ${file.name}?`)) return;
  // As the game saves: whole into a temporary file, then renamed over the old.
  const old = savePath(letter);
  if (old && old !== `${SAVE_DIR}/${name}`) Module.FS.unlink(old);
  Module.FS.writeFile(`${SAVE_DIR}/${name}.tmp`, bytes);
  Module.FS.rename(`${SAVE_DIR}/${name}.tmp`, `${SAVE_DIR}/${name}`);
  letterSelect.value = letter;
  persist(`${file.name} is saved game ${letter.toUpperCase()}: load it with command 10 (or RELOAD at the first question).`);
});

window.addEventListener('pagehide', () => {
  if (ready) persist();
});

// ---- The game -----------------------------------------------------------------

const bridge = {
  present(cells, width, cursorRow, cursorCol, cursorVisible, text) {
    // The cells are a view of the game's memory, which the next frame reuses.
    pacer.offer({ cells: cells.slice(), width, cursorRow, cursorCol, cursorVisible, text });
  },
  takeKey() { return keys.length ? keys.shift() : -1; },
  keysWaiting() { return keys.length > 0; },
  now,
  waitUntil(t, wakeUp) {
    pending = { t, wakeUp, timer: null };
    armTimer();
  },
  tone(hz, seconds) { audio.playTone(hz, seconds); },
  stopAll() { audio.stopAll(); },
  bell() { audio.bell(); },
  audioAvailable() { return audio.available(); },
  finished() {
    finished = true;
    document.body.classList.add('finished');
    say('The game has ended. Press Enter to play again.');
  },
  savesChanged(path) {
    const letter = saveLetter(path.slice(path.lastIndexOf('/') + 1));
    if (letter) changedSaves.add(letter);
    schedulePersist();
  },
  savesLoaded(err) {
    if (err) say(`Saved games could not be read from this browser (${err}).`);
  },
};

window.Module = {
  korvanth: bridge,
  noInitialRun: true,
  print: (text) => console.log(text),
  printErr: (text) => {
    console.warn(text);
    if (text.startsWith('korvanth: ')) say(text.slice('korvanth: '.length));
  },
  onRuntimeInitialized() {
    ready = true;
    refreshLetters();
    document.body.classList.add('ready');
    if (startAsked) requestStart();
  },
  onAbort(what) {
    say(`The game stopped on an internal error (${what}). Reload the page to play again; your saves are kept.`);
  },
};

for (let i = 0; i < 26; ++i) {
  const l = String.fromCharCode(97 + i);
  const option = document.createElement('option');
  option.value = l;
  option.textContent = l.toUpperCase();
  letterSelect.appendChild(option);
}

const script = document.createElement('script');
script.src = 'korvanth.js';
script.onerror = () => say('korvanth.js could not be loaded.');
document.body.appendChild(script);

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {
    // Without a service worker the page still plays; it needs the network to load.
  });
}

screenBox.focus();
