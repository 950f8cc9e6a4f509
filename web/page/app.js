// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: starts it on the first key, click or tap,
// carries keys in and frames, tones and the clock out (Module.korvanth, the
// bridge that korvanth_library.js calls), keeps the saves in the browser one
// file at a time and offers them as files, and shows the hall of
// Weyrleaders.
import { KEY_BACKSPACE, KEY_ENTER, KEY_ESC, gameKey, typedKeys } from './keys.js';
import { PageClock } from './clock.js';
import { SaveStore, emscriptenFolder, openIndexedDbBackend, tabChannel } from './save_store.js';
import { controlTakes } from './controls.js';
import { ScreenRenderer } from './renderer.js';
import { NewsRegion, ScreenText } from './screen_text.js';
import { ToneQueue } from './audio.js';
import { FramePacer } from './pacer.js';
import { SAVE_DIR, saveFileName, saveLetter, savedLetters, uploadVerdict } from './saves.js';

const $ = (id) => document.getElementById(id);
const screenBox = $('screen');
const canvas = $('screen-canvas');
const gate = $('gate');
const statusLine = $('status');
const muteButton = $('mute');
const letterSelect = $('save-letter');
const downloadButton = $('download');
const uploadInput = $('upload');
const helpLine = $('help');
const replacedButton = $('download-replaced');
const hallButton = $('hall-button');
const hallBox = $('hall');
const typeIn = $('type-in');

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

// The status line says what the page did last. A word about a file stands
// until the player next answers the game (Enter), which then shows what it
// has to say for itself.
let statusUntilAnswer = false;
function say(text, untilAnswer = false) {
  statusLine.textContent = text;
  statusUntilAnswer = untilAnswer;
}
function answered() {
  if (statusUntilAnswer) say('');
}
if (notes.length) say(notes.join(' '));

// ---- Screen ---------------------------------------------------------------------

const renderer = new ScreenRenderer(canvas);
const screenText = new ScreenText($('screen-text'));
const screenNews = new NewsRegion($('screen-news'));
const pacer = new FramePacer((f) => {
  renderer.setFrame(f.cells, f.width, f.cursorRow, f.cursorCol, f.cursorVisible);
  screenText.update(f.text);
}, () => performance.now(), { set: (f, ms) => setTimeout(f, ms), clear: (id) => clearTimeout(id) });

// The screen takes what the layout leaves it (style.css), whole cells in
// device pixels.
const screenArea = $('screen-area');
function fit() {
  renderer.resize(Math.max(160, screenArea.clientWidth), Math.max(100, screenArea.clientHeight),
                  window.devicePixelRatio || 1);
}
window.addEventListener('resize', fit);
// A touch screen: the on-screen keys show, and the layout follows them.
const touch = navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches);
if (touch) document.body.classList.add('touch');
fit();

// ---- Clock --------------------------------------------------------------------
// Seconds since the page opened, standing still while the page is hidden:
// nobody can read the game then, as in a terminal too small to show it.

const clock = new PageClock(() => performance.now(), document.hidden);
const now = () => clock.now();

let pending = null;  // the game's sleep: { t, wakeUp, timer }
function armTimer() {
  if (!pending || pending.timer !== null || clock.hidden || pending.t < 0) return;
  const ms = clock.delayTo(pending.t);
  pending.timer = setTimeout(() => {
    if (!pending) return;
    pending.timer = null;
    // Ran early by the clock: wait the rest.
    if (clock.real() < pending.t) {
      armTimer();
      return;
    }
    clock.woke(pending.t);
    wake();
  }, Math.ceil(ms));
}
// Ends the game's sleep (its time came, a key, the page's return).
function wake() {
  if (!pending) return;
  const { wakeUp, timer } = pending;
  if (timer !== null) clearTimeout(timer);
  pending = null;
  wakeUp();
}

const audio = new ToneQueue(typeof AudioContext === 'function' ? () => new AudioContext() : null);

document.addEventListener('visibilitychange', () => {
  if (document.hidden && !clock.hidden) {
    clock.hide();
    if (pending && pending.timer !== null) {
      clearTimeout(pending.timer);
      pending.timer = null;
    }
    audio.hold(true);
  } else if (!document.hidden && clock.hidden) {
    clock.show();
    audio.hold(false);
    armTimer();
  }
  // Another tab may have saved meanwhile.
  if (!document.hidden && store) store.refresh().catch(() => {});
});

// ---- Keys ---------------------------------------------------------------------

const keys = [];
let started = false;
let finished = false;
let ready = false;
let startAsked = false;

function setMuted(muted) {
  audio.setMuted(muted);
  muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
  muteButton.textContent = muted ? 'Sound: off' : 'Sound: on';
}
setMuted(params.get('mute') === '1');

// After a control has done its work the keyboard is the game's again.
function backToScreen() {
  if (document.activeElement !== typeIn) screenBox.focus();
}

muteButton.addEventListener('click', () => {
  audio.unlock();
  setMuted(!audio.muted);
  backToScreen();
});

// A key for the game, from the keyboard, the on-screen keys or the entry
// that raises a touch device's keyboard.
function sendKey(k) {
  audio.unlock();
  if (finished) {
    if (k === KEY_ENTER) location.reload();
    return;
  }
  if (!started) {
    requestStart();
    return;
  }
  if (keys.length < MAX_QUEUED_KEYS) keys.push(k);
  if (k === KEY_ENTER) answered();
  pacer.keyTyped();
  clock.keyed();
  wake();
}

document.addEventListener('keydown', (e) => {
  if (e.key === 'F8' && !e.ctrlKey && !e.altKey && !e.metaKey) {
    e.preventDefault();
    audio.unlock();
    setMuted(!audio.muted);
    return;
  }
  const k = gameKey({
    key: e.key, code: e.code, ctrlKey: e.ctrlKey, altKey: e.altKey, metaKey: e.metaKey,
    isComposing: e.isComposing, altGraph: e.getModifierState && e.getModifierState('AltGraph'),
  });
  const target = e.target instanceof HTMLElement ? e.target : null;
  if (target === typeIn) {
    // Characters come with the entry's input events (a touch keyboard sends
    // no key for them); the keys that type nothing come here.
    if (k === KEY_ENTER || k === KEY_BACKSPACE || k === KEY_ESC) {
      e.preventDefault();
      sendKey(k);
    }
    return;
  }
  const takes = controlTakes(target, e.key);
  if (takes === 'control') return;
  if (takes === 'screen') {
    // A key the control has no use for is the game's, and the keyboard
    // goes back to the screen with it.
    if (k === KEY_ESC) {
      e.preventDefault();
      screenBox.focus();
      return;
    }
    if (k === null) return;
    screenBox.focus();
  }
  if (k === null) return;
  e.preventDefault();
  sendKey(k);
});

// A keyboard that composes words (as many phones' do) hands them over when
// the word is done; emptying the entry in the middle would confuse it.
function typedIn() {
  const text = typeIn.value;
  typeIn.value = '';
  for (const k of typedKeys(text)) sendKey(k);
}
typeIn.addEventListener('input', (e) => {
  if (!e.isComposing) typedIn();
});
typeIn.addEventListener('compositionend', typedIn);

screenBox.addEventListener('pointerdown', () => {
  audio.unlock();
  if (document.activeElement !== typeIn) screenBox.focus();
  if (!started) requestStart();
});
// A click on the page's empty parts, or the end of a control's use, hands
// the keyboard back to the screen.
document.addEventListener('pointerup', (e) => {
  if (controlTakes(e.target instanceof HTMLElement ? e.target : null, '') === null) backToScreen();
});

// The on-screen keys of a touch device. They never take the focus, so the
// device's keyboard stays up while they are used.
for (const button of document.querySelectorAll('#keys button[data-key]')) {
  button.addEventListener('pointerdown', (e) => e.preventDefault());
  button.addEventListener('click', () => sendKey(Number(button.dataset.key)));
}
$('raise-keyboard').addEventListener('pointerdown', (e) => e.preventDefault());
$('raise-keyboard').addEventListener('click', () => {
  if (document.activeElement === typeIn) {
    typeIn.blur();
    screenBox.focus();
  } else {
    typeIn.focus();
  }
});
typeIn.addEventListener('focus', () => document.body.classList.add('typing'));
typeIn.addEventListener('blur', () => document.body.classList.remove('typing'));

function requestStart() {
  startAsked = true;
  if (ready && !started) {
    started = true;
    gate.hidden = true;
    helpLine.textContent = helpLine.dataset.playing;
    backToScreen();
    Module.callMain(args);
  }
}

// Leaving or reloading asks first while a game is under way, since nothing
// is saved on the way out; the title, the first questions and the farewell
// leave at once.
window.addEventListener('beforeunload', (e) => {
  if (!gameUnderWay()) return;
  e.preventDefault();
  e.returnValue = '';
});

function gameUnderWay() {
  return started && !finished && ready && Module._korvanth_game_under_way() !== 0;
}

// ---- Saves --------------------------------------------------------------------

let store = null;

function listSaves() {
  try {
    return savedLetters(Module.FS.readdir(SAVE_DIR));
  } catch (e) {
    return [];
  }
}

function refreshLetters() {
  if (!ready) return;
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

// What the game wrote or another tab brought: the list of letters, and a
// word when this tab's game saved.
function filesChanged(names, ours) {
  refreshLetters();
  if (!ours) return;
  const letters = names.map(saveLetter).filter((l) => l !== null);
  if (letters.length) say(`Game ${letters.join(', ').toUpperCase()} is kept in this browser.`, true);
}

function offerFile(bytes, fileName) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = fileName;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

letterSelect.addEventListener('change', backToScreen);

downloadButton.addEventListener('click', () => {
  const letter = letterSelect.value;
  const path = ready ? savePath(letter) : null;
  backToScreen();
  if (!path) {
    say(`There is no saved game ${letter.toUpperCase()} in this browser.`, true);
    return;
  }
  offerFile(Module.FS.readFile(path), saveFileName(letter));
  say(`Game ${letter.toUpperCase()} downloaded as ${saveFileName(letter)}.`, true);
});

// The saves an upload took the place of, kept until the page closes.
const replaced = new Map();
function showReplaced() {
  const letters = [...replaced.keys()].sort();
  replacedButton.hidden = letters.length === 0;
  replacedButton.textContent = `Download the replaced ${letters.map((l) => l.toUpperCase()).join(', ')}`;
}
replacedButton.addEventListener('click', () => {
  backToScreen();
  for (const [letter, bytes] of replaced) offerFile(bytes, `vael_${letter} (replaced).sav`);
});

// The game's own loader reads a file before it may take a save's place.
function loaderCheck(bytes) {
  const at = Module._malloc(Math.max(1, bytes.length));
  try {
    Module.HEAPU8.set(bytes, at);
    return Module.UTF8ToString(Module._korvanth_check_save(at, bytes.length));
  } finally {
    Module._free(at);
  }
}

uploadInput.addEventListener('change', async () => {
  const file = uploadInput.files && uploadInput.files[0];
  uploadInput.value = '';
  backToScreen();
  if (!file || !ready) return;
  const letter = saveLetter(file.name) || letterSelect.value;
  const bytes = new Uint8Array(await file.arrayBuffer());
  const problem = uploadVerdict(bytes, loaderCheck);
  if (problem) {
    say(`${file.name} was not taken: ${problem}. Saved game ${letter.toUpperCase()} is as it was.`, true);
    return;
  }
  const name = saveFileName(letter);
  const old = savePath(letter);
  if (old && !window.confirm(`Replace saved game ${letter.toUpperCase()} with ${file.name}?`)) return;
  if (old) {
    replaced.set(letter, Module.FS.readFile(old));
    showReplaced();
  }
  // As the game saves: whole into a temporary file, then renamed over the old.
  if (old && old !== `${SAVE_DIR}/${name}`) Module.FS.unlink(old);
  Module.FS.writeFile(`${SAVE_DIR}/${name}.tmp`, bytes);
  Module.FS.rename(`${SAVE_DIR}/${name}.tmp`, `${SAVE_DIR}/${name}`);
  letterSelect.value = letter;
  const kept = store ? store.settled() : Promise.resolve();
  const load = 'load it with command 10 (or RELOAD at the first question)';
  kept.then(() => {
    say(old ? `${file.name} is saved game ${letter.toUpperCase()} in place of the one before, which "Download the replaced" ` +
              `gives back until this page closes: ${load}.`
            : `${file.name} is saved game ${letter.toUpperCase()}: ${load}.`, true);
  }, (err) => say(`${file.name} could not be kept in this browser (${err}).`, true));
});

// ---- The hall of Weyrleaders --------------------------------------------------------

function closeHall() {
  hallBox.hidden = true;
  hallButton.setAttribute('aria-expanded', 'false');
}
$('hall-close').addEventListener('click', () => {
  closeHall();
  backToScreen();
});
hallButton.addEventListener('click', () => {
  backToScreen();
  if (!hallBox.hidden) {
    closeHall();
    return;
  }
  if (!ready) return;
  hallBox.querySelector('pre').textContent = Module.UTF8ToString(Module._korvanth_hall_text());
  hallBox.hidden = false;
  hallButton.setAttribute('aria-expanded', 'true');
});

// ---- The game -----------------------------------------------------------------

const bridge = {
  present(cells, width, cursorRow, cursorCol, cursorVisible, text) {
    // The cells are a view of the game's memory, which the next frame reuses.
    pacer.offer({ cells: cells.slice(), width, cursorRow, cursorCol, cursorVisible, text });
  },
  // What a screen reader is told (platform/screen_news.h decides it).
  announce(text) { screenNews.say(text); },
  takeKey() { return keys.length ? keys.shift() : -1; },
  keysWaiting() { return keys.length > 0; },
  now,
  grant(t) { return clock.grant(t); },
  tickWake(t) { return clock.tickWake(t); },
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
  savesChanged(name) {
    if (!store) {
      // The browser gave no store (a private window may not): the game's
      // files last as long as the page.
      if (saveLetter(name)) say('This browser keeps no saves for the page: download your game to keep it.');
      return;
    }
    store.fileChanged(name).catch((err) => {
      say(`Your saves could not be kept in this browser (${err}); download them to keep them.`);
    });
  },
  loadSaves(FS, dir, done) {
    openIndexedDbBackend()
      .then((backend) => {
        store = new SaveStore(backend, emscriptenFolder(FS, dir), tabChannel(), filesChanged);
        return store.load();
      })
      .catch((err) => say(`Saved games could not be read from this browser (${err}).`))
      .finally(done);
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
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
