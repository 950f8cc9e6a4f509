// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: starts it on the first key, click or tap,
// carries keys in and frames, tones and the clock out (Module.korvanth, the
// bridge that korvanth_library.js calls), keeps the saves in the browser one
// file at a time (each with its chronicle) and offers them as files, shows
// the weyr's chronicle beside the screen, and the hall of Weyrleaders.
import { KEY_BACKSPACE, KEY_ENTER, KEY_ESC, gameKey, typedKeys } from './keys.js';
import { PageClock } from './clock.js';
import { SaveStore, emscriptenFolder, openIndexedDbBackend, tabChannel } from './save_store.js';
import { controlTakes } from './controls.js';
import { ScreenRenderer } from './renderer.js';
import { NewsRegion, ScreenText } from './screen_text.js';
import { ToneQueue } from './audio.js';
import { FramePacer } from './pacer.js';
import { SAVE_DIR, chronicleFileName, chronicleLetters, chronicleVerdict, saveFileName, saveLetter, savedLetters,
         uploadPlan, uploadVerdict } from './saves.js';
import { ChronicleFeed, ScreenViewer, parseEntries, viewerGameKey, viewerKey } from './chronicle.js';
import { chartSvg, parsePlot } from './chart.js';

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
const entryList = $('chronicle-entries');
const viewerBox = $('viewer');
const chartButton = $('chart-button');
const chartBox = $('chart');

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
// The game's latest frame: while the chronicle's screens stand on the canvas
// it waits here, and comes back whole when they close.
let gameFrame = null;
const viewer = new ScreenViewer();
const pacer = new FramePacer((f) => {
  gameFrame = f;
  if (!viewer.open) renderer.setFrame(f.cells, f.width, f.cursorRow, f.cursorCol, f.cursorVisible);
  screenText.update(f.text);
  chronicleSoon();
}, () => performance.now(), { set: (f, ms) => setTimeout(f, ms), clear: (id) => clearTimeout(id) });
canvas.dataset.view = 'game';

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
  if (!pending || pending.timer !== null || clock.standing || pending.t < 0) return;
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

// The clock stands for `reason` ('hidden', 'chronicle') or goes on; the
// game's sleep and its sound stand with it.
function standClock(reason, stands) {
  if (stands) {
    clock.stand(reason);
    if (pending && pending.timer !== null) {
      clearTimeout(pending.timer);
      pending.timer = null;
    }
  } else {
    clock.go(reason);
  }
  audio.hold(clock.standing);
  armTimer();
}

document.addEventListener('visibilitychange', () => {
  if (document.hidden && !clock.hidden) {
    standClock('hidden', true);
    // A page out of view may be closed without a word: a save's file waits
    // no longer for its chronicle.
    if (store) store.releaseAll().catch(() => {});
  } else if (!document.hidden && clock.hidden) {
    standClock('hidden', false);
  }
  // Another tab may have saved meanwhile.
  if (!document.hidden && store) store.refresh().catch(() => {});
});
window.addEventListener('pagehide', () => {
  if (store) store.releaseAll().catch(() => {});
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
  // While the chronicle's screens are shown no key reaches the game.
  if (viewer.open) {
    const action = viewerGameKey(k);
    if (action) viewerAct(action);
    return;
  }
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
  if (viewer.open && target !== typeIn) {
    // The chronicle's screens take the keys, and none reaches the game; Tab
    // and what a control keeps (Space on a button) stay the page's.
    if (controlTakes(target, e.key) === 'control') return;
    const action = viewerKey(e.key);
    if (action) {
      e.preventDefault();
      viewerAct(action);
    } else if (k !== null) {
      e.preventDefault();
    }
    return;
  }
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
  let names = [];
  try {
    names = Module.FS.readdir(SAVE_DIR);
  } catch (e) {
    // no folder: no chronicles
  }
  // The game keeps a chronicle beside every save it writes; a save without
  // one (brought without its .chr) begins its chronicle afresh at a load.
  const told = new Set(chronicleLetters(names));
  for (const option of letterSelect.options) {
    const l = option.value;
    option.textContent = !have.has(l) ? l.toUpperCase()
                                      : told.has(l) ? `${l.toUpperCase()} (saved)` : `${l.toUpperCase()} (saved, no chronicle)`;
  }
}

function pathOf(fileName) {
  for (const name of Module.FS.readdir(SAVE_DIR)) if (name.toLowerCase() === fileName) return `${SAVE_DIR}/${name}`;
  return null;
}
const savePath = (letter) => pathOf(saveFileName(letter));
const chroniclePath = (letter) => pathOf(chronicleFileName(letter));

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

// The save as it is, byte for byte, and its chronicle after it as a file of
// its own, for the terminal game to find beside the save.
downloadButton.addEventListener('click', () => {
  const letter = letterSelect.value;
  const path = ready ? savePath(letter) : null;
  backToScreen();
  if (!path) {
    say(`There is no saved game ${letter.toUpperCase()} in this browser.`, true);
    return;
  }
  offerFile(Module.FS.readFile(path), saveFileName(letter));
  const chronicle = chroniclePath(letter);
  if (chronicle) offerFile(Module.FS.readFile(chronicle), chronicleFileName(letter));
  say(`Game ${letter.toUpperCase()} downloaded as ${saveFileName(letter)}` +
      (chronicle ? `, with its chronicle ${chronicleFileName(letter)} (keep the two side by side).` : '.'), true);
});

// The saves and chronicles an upload took the place of, kept until the page
// closes: letter -> { save, chronicle }, the bytes of each or null.
const replaced = new Map();
function showReplaced() {
  const letters = [...replaced.keys()].sort();
  replacedButton.hidden = letters.length === 0;
  replacedButton.textContent = `Download the replaced ${letters.map((l) => l.toUpperCase()).join(', ')}`;
}
replacedButton.addEventListener('click', () => {
  backToScreen();
  for (const [letter, { save, chronicle }] of replaced) {
    if (save) offerFile(save, `vael_${letter} (replaced).sav`);
    if (chronicle) offerFile(chronicle, `vael_${letter} (replaced).chr`);
  }
});

// The game's own loader reads a file before it may take a save's place,
// and its own reader a chronicle before it goes beside one.
function askTheGame(check, bytes) {
  const at = Module._malloc(Math.max(1, bytes.length));
  if (!at) return 'it is too large to read here';
  try {
    Module.HEAPU8.set(bytes, at);
    return Module.UTF8ToString(check(at, bytes.length));
  } finally {
    Module._free(at);
  }
}
const loaderCheck = (bytes) => askTheGame(Module._korvanth_check_save, bytes);
const chronicleCheck = (bytes) => askTheGame(Module._korvanth_check_chronicle, bytes);

// As the game saves: whole into a temporary file, then renamed over the old
// (which goes first when only the case of its name differs).
function writeSaveFile(name, old, bytes) {
  if (old && old !== `${SAVE_DIR}/${name}`) Module.FS.unlink(old);
  Module.FS.writeFile(`${SAVE_DIR}/${name}.tmp`, bytes);
  Module.FS.rename(`${SAVE_DIR}/${name}.tmp`, `${SAVE_DIR}/${name}`);
}

// An upload: a save, its chronicle with it, or both. A save alone leaves no
// chronicle of another game beside it; a chronicle alone goes beside the
// save of its letter. Whatever changes goes to the browser's store in one.
uploadInput.addEventListener('change', async () => {
  const files = uploadInput.files ? [...uploadInput.files] : [];
  uploadInput.value = '';
  backToScreen();
  if (!files.length || !ready) return;
  const plan = uploadPlan(files.map((f) => f.name), letterSelect.value);
  const names = files.map((f) => f.name).join(' and ');
  if (plan.problem) {
    say(`${names} ${files.length === 1 ? 'was' : 'were'} not taken: ${plan.problem}.`, true);
    return;
  }
  const { letter } = plan;
  const L = letter.toUpperCase();
  const saveFile = plan.save === null ? null : files[plan.save];
  const chronicleFile = plan.chronicle === null ? null : files[plan.chronicle];
  const saveBytes = saveFile ? new Uint8Array(await saveFile.arrayBuffer()) : null;
  let chronicleBytes = chronicleFile ? new Uint8Array(await chronicleFile.arrayBuffer()) : null;
  if (saveBytes) {
    const problem = uploadVerdict(saveBytes, loaderCheck);
    if (problem) {
      say(`${saveFile.name} was not taken: ${problem}. Saved game ${L} is as it was.`, true);
      return;
    }
  }
  const chronicleProblem = chronicleBytes ? chronicleVerdict(chronicleBytes, chronicleCheck) : null;
  if (chronicleProblem) chronicleBytes = null;
  const oldSave = savePath(letter);
  const oldChronicle = chroniclePath(letter);
  if (!saveBytes) {
    if (chronicleProblem) {
      say(`${chronicleFile.name} was not taken: ${chronicleProblem}. The chronicle of game ${L} is as it was.`, true);
      return;
    }
    if (!oldSave) {
      say(`${chronicleFile.name} was not taken: there is no saved game ${L} in this browser for it to go with. ` +
          'Upload it together with its save.', true);
      return;
    }
    if (oldChronicle && !window.confirm(`Replace the chronicle of saved game ${L} with ${chronicleFile.name}?`)) return;
  } else if (oldSave && !window.confirm(`Replace saved game ${L} with ${names}?`)) {
    return;
  }
  // What this upload takes the place of, as the last one's did before it.
  const was = {
    save: oldSave && saveBytes ? Module.FS.readFile(oldSave) : null,
    chronicle: oldChronicle && (saveBytes || chronicleBytes) ? Module.FS.readFile(oldChronicle) : null,
  };
  if (was.save || was.chronicle) {
    replaced.set(letter, was);
    showReplaced();
  }
  if (store) store.hold('upload');
  try {
    if (saveBytes) writeSaveFile(saveFileName(letter), oldSave, saveBytes);
    if (chronicleBytes) writeSaveFile(chronicleFileName(letter), oldChronicle, chronicleBytes);
    else if (oldChronicle) Module.FS.unlink(oldChronicle);  // the chronicle of the game replaced
  } finally {
    if (store) store.release('upload');
  }
  letterSelect.value = letter;
  refreshLetters();
  const kept = store ? store.settled() : Promise.resolve();
  const load = 'load it with command 10 (or RELOAD at the first question)';
  let said;
  if (!saveBytes) {
    said = `${chronicleFile.name} is the chronicle of saved game ${L}` + (oldChronicle ? ' in place of the one before' : '') +
           ': it is read when the game is next loaded.';
  } else {
    said = `${saveFile.name} is saved game ${L}` +
           (oldSave ? ' in place of the one before, which "Download the replaced" gives back until this page closes' : '');
    if (chronicleBytes) said += `, with its chronicle ${chronicleFile.name}`;
    if (chronicleProblem) said += `; its chronicle ${chronicleFile.name} was not taken (${chronicleProblem}), so the ` +
                                  'chronicle begins afresh at the load';
    said += `: ${load}.`;
  }
  kept.then(() => say(said, true),
            (err) => say(`${names} could not be kept in this browser (${err}).`, true));
});

// ---- The weyr's chronicle -------------------------------------------------------
// A list beside the screen, plain text for a screen reader to read at its own
// pace (never the live region's). It is read again from the game only when
// its generation grew, and only as a frame of the game is drawn. An entry's
// screens stand on the canvas while the game's clock stands and its keys are
// the viewer's; closing puts the game's own frame back.

const feed = new ChronicleFeed();
let chronicleGeneration = -1;
let chronicleAsked = false;

// After the frame, once the game has handed the page its thread back.
function chronicleSoon() {
  if (chronicleAsked || !ready) return;
  chronicleAsked = true;
  queueMicrotask(() => {
    chronicleAsked = false;
    refreshChronicle();
  });
}

function refreshChronicle() {
  const generation = Module._korvanth_chronicle_generation();
  if (generation === chronicleGeneration) return;
  chronicleGeneration = generation;
  const { epoch, from } = feed.ask();
  const { reset, added } = feed.take(parseEntries(Module.UTF8ToString(Module._korvanth_chronicle_entries(epoch, from))));
  if (reset) entryList.textContent = '';
  // Newest first.
  const items = document.createDocumentFragment();
  for (let i = added.length - 1; i >= 0; --i) items.appendChild(entryItem(added[i]));
  entryList.insertBefore(items, entryList.firstChild);
  $('chronicle-empty').hidden = feed.count > 0;
  if (!chartBox.hidden) drawChart();
}

function entryItem(e) {
  const li = document.createElement('li');
  const date = document.createElement('span');
  date.className = 'entry-date';
  date.textContent = e.date;
  const summary = document.createElement('span');
  summary.className = 'entry-summary';
  summary.textContent = e.summary;
  li.append(date, ' ', summary);
  if (e.screens > 0) {
    const show = document.createElement('button');
    show.type = 'button';
    show.className = 'entry-screens';
    show.textContent = e.screens === 1 ? 'Show its screen' : `Show its ${e.screens} screens`;
    show.dataset.index = String(e.index);
    show.dataset.screens = String(e.screens);
    show.entry = e;
    li.append(' ', show);
  }
  return li;
}

entryList.addEventListener('click', (ev) => {
  const button = ev.target instanceof Element ? ev.target.closest('button.entry-screens') : null;
  if (button && button.entry) openViewer(button.entry);
});

const screenLabel = screenBox.getAttribute('aria-label');

function openViewer(entry) {
  if (!ready || !viewer.show(entry)) return;
  if (!showViewerPage()) {
    viewer.close();
    return;
  }
  standClock('chronicle', true);
  viewerBox.hidden = false;
  canvas.dataset.view = 'chronicle';
  document.body.classList.add('viewing');
  screenBox.setAttribute('aria-label', 'A screen of the weyr\'s chronicle; the game stands meanwhile');
  viewerBox.focus();
}

// Draws the viewer's screen on the canvas; false when the game has no such
// screen (the chronicle was replaced meanwhile).
function showViewerPage() {
  const { index, date, summary, screens } = viewer.entry;
  const width = Module._korvanth_chronicle_screen(feed.epoch, index, viewer.page);
  if (!width) return false;
  const at = Module._korvanth_chronicle_screen_cells();
  renderer.setFrame(Module.HEAPU8.slice(at, at + width * 25 * 2), width, 1, 1, false);
  $('viewer-caption').textContent = `${viewer.where()} of ${date}: ${summary}. The game stands until you go back to it (Esc).`;
  $('viewer-text').textContent = Module.UTF8ToString(Module._korvanth_chronicle_screen_text());
  $('viewer-previous').disabled = viewer.page === 0;
  $('viewer-next').disabled = viewer.page >= screens - 1;
  return true;
}

function closeViewer() {
  viewer.close();
  viewerBox.hidden = true;
  canvas.dataset.view = 'game';
  document.body.classList.remove('viewing');
  screenBox.setAttribute('aria-label', screenLabel);
  if (gameFrame) renderer.setFrame(gameFrame.cells, gameFrame.width, gameFrame.cursorRow, gameFrame.cursorCol, gameFrame.cursorVisible);
  standClock('chronicle', false);
  screenBox.focus();
}

function viewerAct(action) {
  const done = viewer.act(action);
  if (done === 'closed') closeViewer();
  else if (done === 'page' && !showViewerPage()) closeViewer();
}

$('viewer-previous').addEventListener('click', () => viewerAct('previous'));
$('viewer-next').addEventListener('click', () => viewerAct('next'));
$('viewer-close').addEventListener('click', () => viewerAct('close'));

// The pictures, as the terminal's --plot draws them.
function drawChart() {
  const plot = parsePlot(Module.UTF8ToString(Module._korvanth_chronicle_plot()));
  const body = $('chart-body');
  if (plot.nothing !== null) {
    body.textContent = '';
    const p = document.createElement('p');
    p.textContent = plot.nothing;
    body.appendChild(p);
  } else {
    body.innerHTML = chartSvg(plot);
  }
}
// A box under or over the screen that its button opens and closes (the
// chart, the hall): `fill()` gives it what it shows as it opens.
function toggledBox(box, button, closeButton, fill) {
  const close = () => {
    box.hidden = true;
    button.setAttribute('aria-expanded', 'false');
  };
  closeButton.addEventListener('click', () => {
    close();
    backToScreen();
  });
  button.addEventListener('click', () => {
    backToScreen();
    if (!box.hidden) {
      close();
      return;
    }
    if (!ready) return;
    fill();
    box.hidden = false;
    button.setAttribute('aria-expanded', 'true');
  });
}
toggledBox(chartBox, chartButton, $('chart-close'), drawChart);

// ---- The hall of Weyrleaders --------------------------------------------------------

toggledBox(hallBox, hallButton, $('hall-close'), () => {
  hallBox.querySelector('pre').textContent = Module.UTF8ToString(Module._korvanth_hall_text());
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
    if (store) store.releaseAll().catch(() => {});
    chronicleSoon();
  },
  // The game saved and wrote the chronicle beside the save: the two go to
  // the browser's store together.
  chronicleSaved() {
    if (store) store.release('game-save').catch(() => {});
  },
  savesChanged(name) {
    if (!store) {
      // The browser gave no store (a private window may not): the game's
      // files last as long as the page.
      if (saveLetter(name)) say('This browser keeps no saves for the page: download your game to keep it.');
      return;
    }
    // A save the game wrote waits for its chronicle, which follows it once
    // the save's banner is over (chronicleSaved).
    const save = saveLetter(name) && /\.sav$/i.test(name) && !store.holding('upload');
    store.fileChanged(name, save ? 'game-save' : null).catch((err) => {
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
    if (store) store.releaseAll().catch(() => {});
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
