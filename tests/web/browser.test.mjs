// SPDX-License-Identifier: GPL-3.0-or-later
// The web page played in a real browser: Chromium, headless, driven by
// playwright-core. It starts a game as a player would, reads the screen from
// the page's text, runs commands, saves, reloads and loads, checks the
// clock's pace, moves saves between the page and the terminal game both
// ways, plays offline, and ends with the farewell. Screenshots go to
// KORVANTH_ARTEFACTS.
//
// Environment: KORVANTH_SITE (the built page), KORVANTH_BINARY (the terminal
// game, for the saves' round trip), KORVANTH_DATA_DIR, KORVANTH_ARTEFACTS,
// and KORVANTH_CHROMIUM when Chromium is not on PATH. Exits 77, skipped,
// with the reason when something it needs is missing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { accessSync, constants, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync }
  from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.KORVANTH_SITE || '';
const binary = process.env.KORVANTH_BINARY || '';
const artefacts = process.env.KORVANTH_ARTEFACTS || join(tmpdir(), 'korvanth-web-artefacts');

function skip(reason) {
  console.log(`SKIPPED: the browser test needs ${reason}`);
  process.exit(77);
}

function onPath(names) {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      const p = join(dir, name);
      try {
        accessSync(p, constants.X_OK);
        return p;
      } catch (e) {
        // not here
      }
    }
  }
  return null;
}

if (!site || !existsSync(join(site, 'korvanth.wasm'))) {
  skip('the web page built by Emscripten, and none was built (em-config was not found when CMake ran; ' +
       'scripts/install-deps.sh --web installs Emscripten)');
}
const chromiumPath = process.env.KORVANTH_CHROMIUM || onPath(['chromium', 'chromium-browser', 'google-chrome']);
if (!chromiumPath) skip('Chromium, and none is on PATH (scripts/install-deps.sh --browser installs Debian\'s)');
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch (e) {
  skip('playwright-core, which is not installed (scripts/install-deps.sh --browser runs npm ci in tests/web)');
}
const { startServer } = await import(join(here, '..', '..', 'web', 'serve.mjs'));

// ---- Helpers ------------------------------------------------------------------------

let server;
let origin;
let browser;
let context;
let page;
const scratch = mkdtempSync(join(tmpdir(), 'korvanth-web-test-'));
const SEED = 5;  // no event reaches the menu in its first twenty seconds

const screenText = (p = page) => p.$eval('#screen-text', (e) => e.textContent);
const statusText = (p = page) => p.$eval('#status', (e) => e.textContent);

async function waitForScreen(pattern, timeout = 20000, p = page) {
  try {
    await p.waitForFunction((src) => new RegExp(src, 'm').test(document.getElementById('screen-text').textContent),
                            pattern.source, { timeout, polling: 50 });
  } catch (e) {
    throw new Error(`the screen never showed ${pattern} in ${timeout} ms; it shows:\n${await screenText(p)}`);
  }
  return screenText(p);
}

async function waitForStatus(pattern, timeout = 10000, p = page) {
  try {
    await p.waitForFunction((src) => new RegExp(src).test(document.getElementById('status').textContent),
                            pattern.source, { timeout, polling: 50 });
  } catch (e) {
    throw new Error(`the status line never said ${pattern}; it says "${await statusText(p)}"`);
  }
  return statusText(p);
}

async function type(text, p = page) {
  await p.keyboard.type(text, { delay: 15 });
}

async function answer(text, p = page) {
  await type(text, p);
  await p.keyboard.press('Enter');
}

// The game time the screen's date shows, in units (20 a day, 2000 a Turn).
function dateUnits(text) {
  const m = /DAY +(\d+)\. *(\d+)\. *(\d+)/.exec(text.split('\n')[24] || '');
  return m ? Number(m[3]) * 2000 + Number(m[2]) * 20 + Number(m[1]) : null;
}

async function openPage(query = `?seed=${SEED}`, p = page) {
  await p.goto(`${origin}/${query}`);
  await p.waitForSelector('body.ready', { timeout: 20000 });
}

// From the page's start to the first question, as a new player goes.
async function startToFirstQuestion(p = page) {
  await p.keyboard.press('Space');
  await waitForScreen(/PRESS <ESCAPE> TO BEGIN/, 20000, p);
  await p.keyboard.press('Escape');
  await waitForScreen(/^YOUR NAME:/, 20000, p);
}

async function newGameToMenu(p = page, name = "J'xen") {
  await startToFirstQuestion(p);
  await answer(name, p);
  await waitForScreen(/^DRAGON'S NAME:/, 20000, p);
  await answer('quilth', p);
  await waitForScreen(/^TIME:/, 20000, p);
  await answer('0', p);
  const welcome = await waitForScreen(/PRESS ANY KEY TO BEGIN/, 20000, p);
  await p.keyboard.press('x');
  await waitForScreen(/ENTER COMMAND:/, 20000, p);
  return welcome;
}

// Command 9 to letter `letter`; returns the save's bytes as the page holds them.
async function saveAs(letter, p = page) {
  await answer('9', p);
  await waitForScreen(/^SAVE GAME/, 20000, p);
  await answer(letter, p);
  await waitForStatus(new RegExp(`Game ${letter.toUpperCase()} is kept in this browser`), 10000, p);
  await waitForScreen(/ENTER COMMAND:/, 20000, p);
  return storedSave(letter, p);
}

// The save of `letter` as this browser's store holds it (null: none).
const storedSave = (letter, p = page) => storedFile(`vael_${letter}.sav`, p);

// A file of the save folder as this browser's store holds it (null: none).
function storedFile(fileName, p = page) {
  return p.evaluate((name) => new Promise((done, fail) => {
    const open = indexedDB.open('korvanth-saves');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('files').objectStore('files').get(name);
      get.onsuccess = () => done(get.result ? Array.from(get.result.bytes) : null);
      get.onerror = () => fail(get.error);
    };
  }), fileName).then((a) => (a ? Buffer.from(a) : null));
}

async function shot(name, p = page) {
  mkdirSync(artefacts, { recursive: true });
  await p.screenshot({ path: join(artefacts, `${name}.png`) });
}

// The terminal game, headless, on a script; returns its screens.
function terminal(script, saveDir, seed = SEED) {
  const path = join(scratch, 'script.txt');
  writeFileSync(path, script);
  const args = ['--script', path, '--seed', String(seed), '--save-dir', saveDir];
  if (process.env.KORVANTH_DATA_DIR) args.push('--data-dir', process.env.KORVANTH_DATA_DIR);
  const r = spawnSync(binary, args, { encoding: 'utf8' });
  assert.equal(r.status, 0, `korvanth --script failed: ${r.stderr}`);
  return r.stdout.split('@screen\n').slice(1).map((s) => s.replace(/\n$/, ''));
}

// Transitions of the date in the game's own frames over `ms`, as the game
// hands them to the page: [ms, units] pairs. The page draws them on its own
// beat; the game's frames keep the clock's time.
function sampleDate(ms) {
  return page.evaluate((span) => new Promise((done) => {
    const bridge = window.Module.korvanth;
    const present = bridge.present;
    const seen = [];
    let last = null;
    const start = performance.now();
    bridge.present = function (...frame) {
      const m = /DAY +(\d+)\. *(\d+)\. *(\d+)/.exec(frame[5].split('\n')[24] || '');
      const u = m ? Number(m[3]) * 2000 + Number(m[2]) * 20 + Number(m[1]) : null;
      if (u !== null && u !== last) seen.push([performance.now() - start, u]);
      last = u;
      return present.apply(this, frame);
    };
    setTimeout(() => {
      bridge.present = present;
      done(seen);
    }, span);
  }), ms);
}

// Units a second of the date's transitions. The page hands the date over
// just before each of its beats, twice a second, with every tick due by then
// run, so a frame is never early, only late when the machine is busy (and at
// most a unit behind the clock, by the same part of a unit at every beat):
// the line is drawn through the least late transition near each end of the
// span (ranked by the least squares' line).
function pace(points) {
  const rough = slope(points);
  const first = points[0][0];
  const last = points[points.length - 1][0];
  const edge = (last - first) / 4;
  const lateness = ([t, u]) => t - (u * 1000) / rough;
  const least = (set) => set.reduce((a, p) => (lateness(p) < lateness(a) ? p : a));
  const a = least(points.filter(([t]) => t <= first + edge));
  const b = least(points.filter(([t]) => t >= last - edge));
  return ((b[1] - a[1]) / (b[0] - a[0])) * 1000;
}

// Units a second by least squares through the transitions.
function slope(points) {
  const n = points.length;
  const mx = points.reduce((a, [x]) => a + x, 0) / n;
  const my = points.reduce((a, [, y]) => a + y, 0) / n;
  let sxy = 0;
  let sxx = 0;
  for (const [x, y] of points) {
    sxy += (x - mx) * (y - my);
    sxx += (x - mx) * (x - mx);
  }
  return (sxy / sxx) * 1000;
}

// The opening in the terminal game, in a pseudo-terminal of 100x30 made by
// script(1): seconds from its first output to the first question (without
// sound it shows no title). Null when script(1) is not there.
const shellQuote = (text) => `'${text.replace(/'/g, "'\\''")}'`;
async function terminalOpening() {
  if (spawnSync('sh', ['-c', 'command -v script']).status !== 0) return null;
  const saves = mkdtempSync(join(scratch, 'opening-'));
  const command = `stty cols 100 rows 30; exec ${shellQuote(binary)} --seed ${SEED} --mute --save-dir ${shellQuote(saves)}`;
  const p = spawn('script', ['-qfc', command, '/dev/null'],
                  { env: { ...process.env, TERM: 'xterm-256color' }, stdio: ['pipe', 'pipe', 'ignore'] });
  try {
    return await new Promise((done, fail) => {
      let first = null;
      let out = '';
      const timer = setTimeout(() => fail(new Error(`the terminal game never asked a name: ${JSON.stringify(out.slice(-200))}`)),
                               30000);
      p.stdout.on('data', (d) => {
        const t = performance.now();
        if (first === null) first = t;
        out += d.toString('latin1');
        if (/YOUR NAME/.test(out)) {
          clearTimeout(timer);
          done((t - first) / 1000);
        }
      });
    });
  } finally {
    p.kill('SIGKILL');
  }
}

before(async () => {
  server = await startServer(site, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: chromiumPath,
    // A closed network: without these Chromium keeps reaching for its services.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
  context = await browser.newContext({ viewport: { width: 1000, height: 800 }, acceptDownloads: true });
  page = await watchedPage(context);
});

// Every dialog a page shows is noted; the browser's "leave this page?" is
// answered yes unless a test says otherwise, a question (confirm) as the
// test says, no by default.
const dialogs = [];
const answers = { beforeunload: true, confirm: false };
async function watchedPage(ctx) {
  const p = await ctx.newPage();
  p.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  p.on('dialog', (d) => {
    dialogs.push({ page: p, type: d.type(), message: d.message() });
    (answers[d.type()] ? d.accept() : d.dismiss()).catch(() => {});
  });
  return p;
}
const dialogsOf = (p, type) => dialogs.filter((d) => d.page === p && d.type === type).length;

after(async () => {
  if (browser) await browser.close();
  if (server) {
    server.closeAllConnections();
    server.close();
  }
  rmSync(scratch, { recursive: true, force: true });
});

// ---- The tests ----------------------------------------------------------------------

test('the page reports its size', () => {
  const sizes = {};
  for (const f of ['index.html', 'korvanth.js', 'korvanth.wasm', 'korvanth.data']) sizes[f] = readFileSync(join(site, f)).length;
  console.log(`page sizes in bytes: ${JSON.stringify(sizes)}`);
  assert.ok(sizes['korvanth.wasm'] > 0);
});

test('a first visit fetches each file once, compressed, and a second visit fetches nothing', async () => {
  const fresh = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  try {
    const p = await watchedPage(fresh);
    const requests = [];
    fresh.on('request', (r) => requests.push(r.url()));
    server.resetCounts();
    await openPage(`?seed=${SEED}`, p);
    // The service worker has filled its cache and keeps the page.
    await p.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    await p.evaluate(() => navigator.serviceWorker.ready);
    await p.waitForTimeout(500);
    const first = { wire: server.bytesSent(), bodies: server.bodyBytes };
    const unpacked = ['korvanth.wasm', 'korvanth.js', 'korvanth.data'].reduce((n, f) => n + readFileSync(join(site, f)).length, 0);
    server.resetCounts();
    await p.reload();
    await p.waitForSelector('body.ready', { timeout: 20000 });
    await p.waitForTimeout(1000);
    const second = { wire: server.bytesSent(), bodies: server.bodyBytes };
    console.log(`first visit: ${first.wire} bytes over the wire (${first.bodies} of file bodies; the game's three ` +
                `files alone are ${unpacked} bytes unpacked); second visit: ${second.wire} bytes over the wire ` +
                `(${second.bodies} of file bodies)`);
    assert.ok(first.wire <= 400 * 1000, `a first visit took ${first.wire} bytes`);
    assert.ok(first.bodies < unpacked, 'the files came compressed');
    assert.equal(second.bodies, 0, 'a second visit fetched files');
    assert.ok(second.wire <= 2000, `a second visit took ${second.wire} bytes`);
  } finally {
    await fresh.close();
  }
});

test('the opening lasts as long as in the terminal', async () => {
  await openPage();
  // The game's own frames: from the first to the one after the dissolve.
  await page.evaluate(() => {
    const bridge = window.Module.korvanth;
    const present = bridge.present;
    window.openingTimes = { first: null, last: null };
    bridge.present = function (...frame) {
      const t = performance.now();
      if (window.openingTimes.first === null) window.openingTimes.first = t;
      if (window.openingTimes.last === null && /PRESS <ESCAPE> TO BEGIN|YOUR NAME/.test(frame[5])) {
        window.openingTimes.last = t;
        bridge.present = present;
      }
      return present.apply(this, frame);
    };
  });
  await page.keyboard.press('Space');
  await waitForScreen(/PRESS <ESCAPE> TO BEGIN/);
  const { first, last } = await page.evaluate(() => window.openingTimes);
  const inPage = (last - first) / 1000;
  // The terminal's quickest of three runs: a busy machine only slows it.
  let inTerminal = null;
  for (let i = 0; i < 3; ++i) {
    const t = await terminalOpening();
    if (t !== null && (inTerminal === null || t < inTerminal)) inTerminal = t;
  }
  console.log(`the opening: ${inPage.toFixed(3)} s in the page, ` +
              (inTerminal === null ? 'the terminal not measured (no script(1))' : `${inTerminal.toFixed(3)} s in the terminal`));
  if (inTerminal !== null) {
    assert.ok(Math.abs(inPage - inTerminal) <= inTerminal * 0.05,
              `the opening took ${inPage.toFixed(3)} s in the page and ${inTerminal.toFixed(3)} s in the terminal`);
  }
});

test('a new game: the questions, the menu and a command, as the terminal game shows them', async () => {
  await openPage();
  const welcome = await newGameToMenu();
  const dir = mkdtempSync(join(scratch, 'new-'));
  const [tWelcome, tBoard] = terminal("type J'xen\nenter\ntype quilth\nenter\ntype 0\nenter\nscreen\n" +
                                      'type x\nwait 1\ntype 2\nenter\nwait 0.2\nscreen\n', dir);
  assert.equal(welcome, tWelcome);
  const menu = (await screenText()).split('\n');
  assert.equal(menu.length, 25);
  assert.equal(menu[0], "         ZAROZODU' ZOVEZUR IVUZ");
  assert.equal(menu[3], '1 - CHARACTER PROFILE');
  assert.equal(menu[17], '8 - DRAGONRIDER CONCLAVE');
  assert.match(menu[24], /^ {7}DAY +\d+\. *\d+\. *0 TENTH PASS$/);
  await shot('menu');

  // The keypad's digits are digits, whatever Num Lock says.
  await page.keyboard.press('Numpad2');
  await page.keyboard.press('NumpadEnter');
  const board = await waitForScreen(/^DRAGONWING STATUS:/);
  const names = (s) => s.split('\n').slice(5, 15).map((r) => r.slice(0, 8));
  assert.deepEqual(names(board), names(tBoard));
  await shot('status-board');
  await page.keyboard.press('x');
  await waitForScreen(/ENTER COMMAND:/);
});

// ---- What a screen reader hears -------------------------------------------------------
// The live region (#screen-news) gets what the game announces; the rules are
// the line mode's (platform/screen_news.h). A recorder keeps each addition
// with its time; ARIA snapshots show the region as the accessibility tree
// holds it, over time.

// From now on, every announcement with its time (ms) in window.heard.
async function recordNews(p = page) {
  await p.evaluate(() => {
    window.heard = [];
    if (window.newsWatch) window.newsWatch.disconnect();
    window.newsWatch = new MutationObserver((records) => {
      for (const r of records) {
        for (const n of r.addedNodes) {
          window.heard.push({ t: performance.now(), text: Array.from(n.children).map((c) => c.textContent).join('\n') });
        }
      }
    });
    window.newsWatch.observe(document.getElementById('screen-news'), { childList: true });
  });
}

const news = (p = page) => p.evaluate(() => window.heard.map((n) => n.text));
const region = (p = page) => p.locator('#screen-news').ariaSnapshot();

async function waitForNews(pattern, timeout = 20000, p = page) {
  try {
    await p.waitForFunction((src) => window.heard.some((n) => new RegExp(src, 'm').test(n.text)), pattern.source,
                            { timeout, polling: 50 });
  } catch (e) {
    throw new Error(`nothing announced ${pattern} in ${timeout} ms; announced:\n${(await news(p)).join('\n--\n')}`);
  }
}

// At most one announcement a second, by the game's clock; the observer
// that notes them may run a frame late.
async function assertPaced(p = page) {
  const times = await p.evaluate(() => window.heard.map((n) => n.t));
  for (let i = 1; i < times.length; ++i) {
    assert.ok(times[i] - times[i - 1] >= 950, `two announcements ${Math.round(times[i] - times[i - 1])} ms apart`);
  }
}

// The region's snapshots every `every` ms until `done()` holds or `ms` pass.
async function snapshotsUntil(done, ms, every = 250, p = page) {
  const seen = [];
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const s = await region(p);
    if (seen[seen.length - 1] !== s) seen.push(s);
    if (await done()) break;
    await p.waitForTimeout(every);
  }
  return seen;
}

const count = (text, what) => text.split(what).length - 1;

test('the live region announces a new screen, not the ticking date', async () => {
  const live = await page.$eval('#screen-news', (e) => [e.getAttribute('role'), e.getAttribute('aria-live'),
                                                        e.getAttribute('aria-relevant')]);
  assert.deepEqual(live, ['log', 'polite', 'additions']);
  assert.equal(await page.$eval('#screen-text', (e) => e.getAttribute('aria-live')), null);
  await recordNews();
  await page.waitForTimeout(1100);  // what the last command gathered is due
  await recordNews();
  const date = dateUnits(await screenText());
  await page.waitForFunction((t) => {
    const m = /DAY +(\d+)\. *(\d+)\. *(\d+)/.exec(document.getElementById('screen-text').textContent.split('\n')[24]);
    return m && Number(m[3]) * 2000 + Number(m[2]) * 20 + Number(m[1]) !== t;
  }, date, { timeout: 5000, polling: 50 });
  assert.deepEqual(await news(), []);  // the date moved, unannounced
  await page.keyboard.press('2');
  await page.keyboard.press('Enter');
  await waitForNews(/DRAGONWING STATUS:/);
  await page.keyboard.press('x');
  await waitForScreen(/ENTER COMMAND:/);
});

test('keys are never lost to the page\'s controls', async () => {
  const focused = () => page.evaluate(() => document.activeElement.id);
  const command2 = async () => {
    await page.keyboard.press('2');
    await page.keyboard.press('Enter');
    await waitForScreen(/^DRAGONWING STATUS:/);
    assert.equal(await focused(), 'screen');
    await page.keyboard.press('x');
    await waitForScreen(/ENTER COMMAND:/);
  };
  const muted = () => page.$eval('#mute', (e) => e.getAttribute('aria-pressed'));
  // Tab onto the sound button: "2 Enter" is still command 2, the sound as it was.
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'mute');
  await command2();
  assert.equal(await muted(), 'false');
  // Space is the button's, and the keyboard comes straight back.
  await page.focus('#mute');
  await page.keyboard.press('Space');
  assert.equal(await muted(), 'true');
  assert.equal(await focused(), 'screen');
  await page.keyboard.press('F8');
  // A letter chosen in the list of saved games, by mouse or by keys.
  await page.selectOption('#save-letter', 'c');
  assert.equal(await focused(), 'screen');
  await command2();
  await page.focus('#save-letter');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.$eval('#save-letter', (e) => e.value), 'd');
  await command2();
  // A click on a control hands the keyboard back too.
  await page.click('#download');
  await command2();
});

test('the clock runs at 12 units a second, scaled by the speed parameter', async () => {
  await page.waitForTimeout(1000);  // the catching up after the last key is over
  const points = await sampleDate(9000);
  assert.ok(points.length >= 16, `only ${points.length} date changes in 9 s`);
  const rate = pace(points);
  if (Math.abs(rate - 12) > 12 * 0.01) console.log(`the date's transitions: ${JSON.stringify(points.map(([t, u]) => [Math.round(t), u]))}`);
  assert.ok(Math.abs(rate - 12) <= 12 * 0.01, `the date moved ${rate.toFixed(3)} units a second, not 12`);
  console.log(`pace at speed 1: ${rate.toFixed(3)} units a second (${slope(points).toFixed(3)} by least squares)`);
});

test('the clock stands still while the page is hidden, and goes on from there', async () => {
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(600);  // what was drawn before has reached the screen
  const frozen = dateUnits(await screenText());
  await page.waitForTimeout(2000);
  assert.equal(dateUnits(await screenText()), frozen);
  await setHidden(false);
  const points = await sampleDate(2000);
  assert.ok(points.length > 0, 'the date moves again');
  // From where it stood, not ahead by the time spent hidden (24 units).
  assert.ok(points[0][1] - frozen <= 12, `went on at ${points[0][1]} from ${frozen}`);
});

test('a save kept in the browser survives a reload and loads again', async () => {
  await saveAs('a');
  const saved = dateUnits(await screenText());
  // The word about the save goes with the next answer.
  await answer('2');
  await waitForScreen(/^DRAGONWING STATUS:/);
  assert.equal(await statusText(), '');
  await page.keyboard.press('x');
  await waitForScreen(/ENTER COMMAND:/);

  // Downloaded, it is the terminal game's own file: the terminal loads it.
  await page.selectOption('#save-letter', 'a');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'vael_a.sav');
  const dir = mkdtempSync(join(scratch, 'down-'));
  await download.saveAs(join(dir, 'vael_a.sav'));
  const bytes = readFileSync(join(dir, 'vael_a.sav'));
  assert.ok(bytes.includes('\r\n'), 'a save has CRLF lines');
  const [, tMenu] = terminal('type RELOAD\nenter\ntype a\nenter\nscreen\ntype x\nwait 0.01\nscreen\n', dir);
  const loadedInTerminal = dateUnits(tMenu);
  assert.ok(loadedInTerminal !== null && Math.abs(loadedInTerminal - saved) <= 12,
            `the terminal loaded the save at ${loadedInTerminal}, the page showed ${saved}`);

  const asked = dialogsOf(page, 'beforeunload');
  await page.reload();
  assert.equal(dialogsOf(page, 'beforeunload'), asked + 1, 'a game is under way: the page asks before it goes');
  await page.waitForSelector('body.ready', { timeout: 20000 });
  assert.match(await page.$eval('#help', (e) => e.textContent), /Press any key to start/);
  await startToFirstQuestion();
  assert.doesNotMatch(await page.$eval('#help', (e) => e.textContent), /Press any key/);
  await answer('RELOAD');
  await waitForScreen(/^LOAD GAME/);
  await answer('a');
  await waitForScreen(/LOADING VAEL_A\.SAV/);
  await page.keyboard.press('x');
  const loaded = dateUnits(await waitForScreen(/ENTER COMMAND:/));
  // A load is no save: the status line says nothing of keeping one.
  assert.doesNotMatch(await statusText(), /kept/);
  // The terminal's reading came a few ticks after its load; the page's may come sooner.
  assert.ok(loaded >= loadedInTerminal - 1 && loaded <= loadedInTerminal + 24,
            `loaded at ${loaded}, saved at ${loadedInTerminal}`);
});

test('a save of the terminal game uploads and loads in the page', async () => {
  const dir = mkdtempSync(join(scratch, 'up-'));
  terminal("type T'rvak\nenter\ntype zeroth\nenter\ntype 10\nenter\ntype x\nwait 1\ntype 9\nenter\ntype b\nenter\n" +
           'wait 1\n', dir, 9);
  const file = join(dir, 'vael_b.sav');
  assert.ok(existsSync(file));
  await page.setInputFiles('#upload', file);
  await waitForStatus(/vael_b\.sav is saved game B/);
  await answer('10');
  await waitForScreen(/^LOAD GAME/);
  await answer('b');
  // Straight back to the menu, in the Turn that game was started at.
  const menu = await waitForScreen(/^ {7}DAY +\d+\. *\d+\.10 TENTH PASS$/);
  assert.match(menu, /ENTER COMMAND:/);

  const bad = join(dir, 'vael_c.sav');
  writeFileSync(bad, Buffer.from([0, 1, 2, 3]));
  await page.setInputFiles('#upload', bad);
  await waitForStatus(/vael_c\.sav was not taken: the file is not text/);
});

test('a damaged upload is refused by the game\'s loader and the save it would replace stays as it was', async () => {
  const good = await storedSave('b');
  assert.ok(good, 'B is kept');
  const lines = good.toString('latin1').split('\r\n');
  const dir = mkdtempSync(join(scratch, 'damaged-'));
  // A name where a number belongs, deep in the file: the loader names its line.
  const damagedLine = 40;
  lines[damagedLine - 1] = 'Rothgar';
  writeFileSync(join(dir, 'vael_b.sav'), Buffer.from(lines.join('\r\n'), 'latin1'));
  const questions = dialogsOf(page, 'confirm');
  await page.setInputFiles('#upload', join(dir, 'vael_b.sav'));
  const said = await waitForStatus(/was not taken/);
  assert.match(said, new RegExp(`vael_b\\.sav was not taken: the game cannot load it \\(.* ON LINE ${damagedLine}\\)`));
  assert.equal(dialogsOf(page, 'confirm'), questions, 'a refused file asks no question');
  assert.deepEqual(await storedSave('b'), good);
  assert.deepEqual(Buffer.from(await page.evaluate(() => Array.from(window.Module.FS.readFile('/saves/vael_b.sav')))), good);
  // The word about the upload goes once the game answers for itself.
  await answer('10');
  await waitForScreen(/^LOAD GAME/);
  await answer('q');
  await waitForScreen(/NO SAVED GAME VAEL_Q\.SAV/);
  assert.equal(await statusText(), '');
  await waitForScreen(/ENTER COMMAND:/);

  // A good file in its place says so, and the one it replaced can be had back.
  const other = mkdtempSync(join(scratch, 'other-'));
  terminal("type M'rith\nenter\ntype zeroth\nenter\ntype 20\nenter\ntype x\nwait 1\ntype 9\nenter\ntype b\nenter\n" +
           'wait 1\n', other, 13);
  answers.confirm = true;
  await page.setInputFiles('#upload', join(other, 'vael_b.sav'));
  await waitForStatus(/vael_b\.sav is saved game B in place of the one before/);
  answers.confirm = false;
  assert.equal(dialogsOf(page, 'confirm'), questions + 1);
  assert.deepEqual(await storedSave('b'), readFileSync(join(other, 'vael_b.sav')));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-replaced')]);
  const back = join(other, 'replaced.sav');
  await download.saveAs(back);
  assert.deepEqual(readFileSync(back), good);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
});

// ---- The weyr's chronicle ------------------------------------------------------------

// The canvas as it is drawn, but for the cell of the cursor, which blinks on
// the page's beat: a checksum of its pixels once the next frame is drawn.
function canvasPicture(p) {
  return p.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => {
    const c = document.getElementById('screen-canvas');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const cellW = c.width / Number(c.dataset.columns);
    const cellH = c.height / 25;
    const [row, col] = c.dataset.cursor === 'hidden' ? [0, 0] : c.dataset.cursor.split(',').map(Number);
    let sum = 0;
    for (let y = 0; y < c.height; ++y) {
      const underCursor = row > 0 && y >= (row - 1) * cellH && y < row * cellH;
      for (let x = 0; x < c.width; ++x) {
        if (underCursor && x >= (col - 1) * cellW && x < col * cellW) continue;
        const i = (y * c.width + x) * 4;
        sum = (Math.imul(sum, 31) + data[i] + (data[i + 1] << 8) + (data[i + 2] << 16)) >>> 0;
      }
    }
    done(sum);
  }))));
}

const panelText = (p) => p.$eval('#chronicle-entries', (e) => e.innerText);
const viewerCaption = (p) => p.$eval('#viewer-caption', (e) => e.textContent);
const viewerText = (p) => p.$eval('#viewer-text', (e) => e.textContent);

async function waitForEntry(pattern, p, timeout = 10000) {
  try {
    await p.waitForFunction((src) => new RegExp(src).test(document.getElementById('chronicle-entries').innerText),
                            pattern.source, { timeout, polling: 100 });
  } catch (e) {
    throw new Error(`the chronicle never listed ${pattern}; it lists:\n${await panelText(p)}`);
  }
}

test('the chronicle: entries as text beside the screen, their screens on the canvas while the game stands, ' +
     'kept and moved with the save', async () => {
  const ctx = await browser.newContext({ viewport: { width: 1000, height: 800 }, acceptDownloads: true });
  try {
    const p = await watchedPage(ctx);
    await openPage(`?seed=${SEED}`, p);
    // Beside the screen on a wide page, and nowhere inside a live region.
    const place = await p.evaluate(() => {
      const panel = document.getElementById('chronicle');
      let live = false;
      for (let e = panel; e; e = e.parentElement) {
        if (e.hasAttribute('aria-live') || ['log', 'status', 'alert'].includes(e.getAttribute('role'))) live = true;
      }
      const a = panel.getBoundingClientRect();
      const b = document.getElementById('screen-canvas').getBoundingClientRect();
      return { live, liveWithin: panel.querySelector('[aria-live], [role=log], [role=status]') !== null,
               beside: a.left >= b.right && a.top < b.bottom };
    });
    assert.deepEqual(place, { live: false, liveWithin: false, beside: true });
    await newGameToMenu(p);
    await shot('chronicle-empty', p);

    // A command that changes the weyr: a rider of Wing 1 put off duty.
    await answer('4', p);
    await waitForScreen(/^ASSIGN DRAGONRIDER:/, 20000, p);
    await answer('5', p);
    await waitForScreen(/ENTER CHARACTER NUMBER/, 20000, p);
    await answer('11', p);
    await waitForScreen(/^ORDERS:\s*$/, 20000, p);
    await answer('13', p);
    await waitForScreen(/ENTER COMMAND:/, 20000, p);
    await waitForEntry(/Assign: .+ off duty/, p);
    const item = p.locator('#chronicle-entries li').first();
    assert.match(await item.innerText(), /^DAY \d+\.\d+\.\d+ TENTH PASS\s+Assign: \S+ off duty\s+Show its 3 screens$/);
    assert.match(await p.locator('#chronicle').ariaSnapshot(),
                 /- list:\n\s+- listitem:\n\s+- text: "DAY [^"]+ Assign: \S+ off duty"\n\s+- button "Show its 3 screens"/);

    // Its screens on the canvas, one after another; the game's clock stands
    // and no key reaches the game meanwhile.
    const menu = await canvasPicture(p);
    await item.getByRole('button', { name: 'Show its 3 screens' }).click();
    assert.equal(await p.$eval('#screen-canvas', (c) => c.dataset.view), 'chronicle');
    assert.equal(await p.$eval('#screen-canvas', (c) => c.dataset.cursor), 'hidden');
    assert.match(await viewerCaption(p), /^Screen 1 of 3 of DAY .*: Assign: \S+ off duty\./);
    assert.match(await viewerText(p), /^ASSIGN DRAGONRIDER:\n[^]*\nORDERS: 5$/m);
    assert.notEqual(await canvasPicture(p), menu, 'the canvas still shows the game');
    await shot('chronicle-screen', p);
    await p.waitForTimeout(600);  // what the game drew before has reached the page's text
    const date = dateUnits(await screenText(p));
    await type('2', p);
    await p.keyboard.press('Space');
    await p.waitForTimeout(1500);
    assert.equal(dateUnits(await screenText(p)), date, 'the clock ran under the chronicle');
    assert.match(await screenText(p), /ENTER COMMAND: *$/m, 'a key reached the game');
    const pages = [];
    for (const key of ['ArrowRight', 'End', 'ArrowLeft', 'Home']) {
      await p.keyboard.press(key);
      pages.push((await viewerCaption(p)).slice(0, 'Screen 1 of 3'.length));
    }
    assert.deepEqual(pages, ['Screen 2 of 3', 'Screen 3 of 3', 'Screen 2 of 3', 'Screen 1 of 3']);
    await p.click('#viewer-next');
    assert.match(await viewerText(p), /FOR LIST: 11$/m);
    await p.click('#viewer-previous');
    assert.match(await viewerCaption(p), /^Screen 1 of 3/);
    await p.keyboard.press('Escape');
    assert.equal(await p.$eval('#screen-canvas', (c) => c.dataset.view), 'game');
    assert.ok(await p.$eval('#viewer', (e) => e.hidden));
    assert.equal(await p.evaluate(() => document.activeElement.id), 'screen');
    // The game goes on from where it stood, not ahead by the time it stood.
    const after = dateUnits(await waitForScreen(/ENTER COMMAND:/, 20000, p));
    assert.ok(after - date <= 12, `went on at ${after} from ${date}`);

    // Closed, the game's own screen is back exactly: with the page hidden the
    // clock stands, so nothing of the game moves in between.
    const setHidden = (hidden) => p.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await p.waitForTimeout(600);
    const still = await canvasPicture(p);
    await item.getByRole('button').click();
    await p.keyboard.press('End');
    assert.notEqual(await canvasPicture(p), still);
    await p.click('#viewer-close');
    assert.equal(await canvasPicture(p), still, 'closing the chronicle did not put the game\'s screen back');
    await setHidden(false);
    await answer('2', p);
    await waitForScreen(/^DRAGONWING STATUS:/, 20000, p);
    await p.keyboard.press('x');
    await waitForScreen(/ENTER COMMAND:/, 20000, p);

    // The chart of the standing, as --plot draws it.
    await p.click('#chart-button');
    const chart = await p.$eval('#chart-body', (e) => e.innerHTML);
    assert.match(chart, /^<svg /);
    for (const title of ['Dragonriders present', 'Morale of the wings', 'Turns from the start of the Pass']) {
      assert.ok(chart.includes(title), `the chart has no ${title}`);
    }
    await shot('chronicle-chart', p);
    await p.click('#chart-close');

    // Saved, the chronicle is kept beside the save in the browser's store,
    // and a reload and a load bring it back.
    await saveAs('a', p);
    const kept = await storedFile('vael_a.chr', p);
    assert.ok(kept, 'no chronicle was kept with the save');
    assert.match(kept.toString('latin1'), /^KORVANTH CHRONICLE 1\n[^]*summary Assign: \S+ off duty\n[^]*end\n$/);
    assert.equal(await p.$eval('#save-letter option[value="a"]', (e) => e.textContent), 'A (saved)');
    await p.reload();
    await p.waitForSelector('body.ready', { timeout: 20000 });
    assert.deepEqual(await storedFile('vael_a.chr', p), kept);
    await startToFirstQuestion(p);
    assert.equal(await p.locator('#chronicle-entries li').count(), 0);
    await answer('RELOAD', p);
    await waitForScreen(/^LOAD GAME/, 20000, p);
    await answer('a', p);
    await waitForScreen(/LOADING VAEL_A\.SAV/, 20000, p);
    await p.keyboard.press('x');
    await waitForScreen(/ENTER COMMAND:/, 20000, p);
    await waitForEntry(/Assign: .+ off duty/, p);
    assert.doesNotMatch(await panelText(p), /begins afresh/);

    // Downloaded, the save as it was and its chronicle beside it, which the
    // terminal game reads.
    const downloads = [];
    p.on('download', (d) => downloads.push(d));
    await p.selectOption('#save-letter', 'a');
    await p.click('#download');
    await p.waitForFunction(() => /downloaded as vael_a\.sav, with its chronicle vael_a\.chr/.test(
      document.getElementById('status').textContent), null, { timeout: 5000 });
    const until = Date.now() + 5000;
    while (downloads.length < 2 && Date.now() < until) await p.waitForTimeout(50);
    assert.deepEqual(downloads.map((d) => d.suggestedFilename()), ['vael_a.sav', 'vael_a.chr']);
    const dir = mkdtempSync(join(scratch, 'chronicle-down-'));
    await downloads[0].saveAs(join(dir, 'vael_a.sav'));
    await downloads[1].saveAs(join(dir, 'vael_a.chr'));
    assert.deepEqual(readFileSync(join(dir, 'vael_a.sav')), await storedSave('a', p));
    assert.deepEqual(readFileSync(join(dir, 'vael_a.chr')), await storedFile('vael_a.chr', p));
    const listed = spawnSync(binary, ['--chronicle', 'a', '--save-dir', dir], { encoding: 'utf8' });
    assert.equal(listed.status, 0, listed.stderr);
    assert.match(listed.stdout, /^DAY \d+\.\d+\.\d+ TENTH PASS  Assign: \S+ off duty\n  -- screen 1 of 3 --\n  \|ASSIGN DRAGONRIDER:/m);

    // Uploaded from the terminal, a save with its chronicle; then the same
    // save with a damaged chronicle, which is refused while the save is taken.
    const up = mkdtempSync(join(scratch, 'chronicle-up-'));
    terminal("type T'rvak\nenter\ntype zeroth\nenter\ntype 10\nenter\ntype x\nwait 1\ntype 4\nenter\ntype 5\nenter\n" +
             'type 21\nenter\ntype 13\nenter\nwait 0.5\ntype 9\nenter\ntype b\nenter\nwait 1\n', up, 9);
    const terminalChronicle = readFileSync(join(up, 'vael_b.chr'));
    assert.match(terminalChronicle.toString('latin1'), /summary Assign: \S+ off duty/);
    await p.setInputFiles('#upload', [join(up, 'vael_b.sav'), join(up, 'vael_b.chr')]);
    await waitForStatus(/vael_b\.sav is saved game B, with its chronicle vael_b\.chr: load it/, 10000, p);
    assert.deepEqual(await storedFile('vael_b.chr', p), terminalChronicle);
    assert.deepEqual(await storedSave('b', p), readFileSync(join(up, 'vael_b.sav')));
    await answer('10', p);
    await waitForScreen(/^LOAD GAME/, 20000, p);
    await answer('b', p);
    await waitForScreen(/ENTER COMMAND:/, 20000, p);
    await waitForEntry(/Assign: .+ off duty/, p);
    assert.equal(await p.locator('#chronicle-entries li').count(), 1, await panelText(p));

    const damaged = join(up, 'damaged', 'vael_b.chr');
    mkdirSync(dirname(damaged));
    writeFileSync(damaged, terminalChronicle.toString('latin1').replace(/\nend\n$/, '\n'));
    answers.confirm = true;
    await p.setInputFiles('#upload', [join(up, 'vael_b.sav'), damaged]);
    await waitForStatus(/vael_b\.sav is saved game B in place of the one before.*; its chronicle vael_b\.chr was not taken \(the game cannot read it \(it was not written to its end\)\)/, 10000, p);
    answers.confirm = false;
    assert.equal(await storedFile('vael_b.chr', p), null, 'the chronicle of the save replaced stayed beside the new one');
    // What it replaced comes back as a pair.
    downloads.length = 0;
    await p.click('#download-replaced');
    const due = Date.now() + 5000;
    while (downloads.length < 2 && Date.now() < due) await p.waitForTimeout(50);
    assert.deepEqual(downloads.map((d) => d.suggestedFilename()), ['vael_b (replaced).sav', 'vael_b (replaced).chr']);
    await downloads[1].saveAs(join(up, 'replaced.chr'));
    assert.deepEqual(readFileSync(join(up, 'replaced.chr')), terminalChronicle);
    await answer('10', p);
    await waitForScreen(/^LOAD GAME/, 20000, p);
    await answer('b', p);
    await waitForScreen(/ENTER COMMAND:/, 20000, p);
    await waitForEntry(/The chronicle begins afresh: no VAEL_B\.CHR was kept with this save/, p);
    assert.equal(await p.$eval('#save-letter option[value="b"]', (e) => e.textContent), 'B (saved, no chronicle)');
    await shot('chronicle', p);
  } finally {
    await ctx.close();
  }
});

test('the screen reader hears the opening once: its title, no sweeps, a name typed never', async () => {
  await openPage();
  await recordNews();
  await page.keyboard.press('Space');
  const snapshots = await snapshotsUntil(async () => /PRESS <ESCAPE> TO BEGIN/.test(await screenText()), 20000);
  await page.waitForTimeout(1100);  // what was gathered last is due
  snapshots.push(await region());
  const heard = (await news()).join('\n');
  console.log(`the opening: ${(await news()).length} announcements, ${snapshots.length} states of the region`);
  assert.equal(count(heard, 'EMBERWRIGHT GAMEWORK'), 1, heard);
  assert.equal(count(heard, 'PRESENTS'), 1, heard);
  assert.ok(!heard.includes('\u2588'), 'a sweep of blocks was announced');
  assert.ok((await news()).length <= 4, heard);
  const last = snapshots[snapshots.length - 1];
  assert.match(last, /paragraph: EMBERWRIGHT GAMEWORK/);
  assert.match(last, /paragraph: "?PRESS <ESCAPE> TO BEGIN:/);
  assert.equal(count(heard, 'PRESS <ESCAPE> TO BEGIN:'), 1, heard);
  await assertPaced();

  // A name being typed: the question is announced, the typing never.
  await page.keyboard.press('Escape');
  await waitForNews(/YOUR NAME:/);
  await page.waitForTimeout(1100);
  const asked = await region();
  const before = (await news()).length;
  await page.keyboard.type("J'xen", { delay: 150 });
  await page.waitForTimeout(1500);
  assert.equal((await news()).length, before, (await news()).slice(before).join('\n--\n'));
  assert.equal(await region(), asked);
  await page.keyboard.press('Enter');
  await waitForNews(/DRAGON'S NAME:/);
  assert.ok(!(await news()).join('\n').includes("J'xen"));
  await answer('quilth');
  await waitForScreen(/^TIME:/);
  await answer('0');
  await waitForScreen(/PRESS ANY KEY TO BEGIN/);
  await page.keyboard.press('x');
  await waitForNews(/ENTER COMMAND:/);
  await assertPaced();
});

test('the menu at rest for 20 s announces nothing', async () => {
  await page.waitForTimeout(1100);
  const atRest = await region();
  const before = (await news()).length;
  const date = dateUnits(await screenText());
  await page.waitForTimeout(20000);
  assert.ok(dateUnits(await screenText()) > date, 'the clock ran');
  assert.equal((await news()).length, before, (await news()).slice(before).join('\n--\n'));
  assert.equal(await region(), atRest);
});

test('a hatching\'s counts are announced as they change', async () => {
  // Seed 6 lays a clutch first; at five times the pace it comes in seconds.
  await openPage('?seed=6&speed=5');
  await newGameToMenu();
  await recordNews();
  await waitForScreen(/lays a clutch/, 60000);
  await page.keyboard.press('x');
  await waitForScreen(/Hatching at/, 60000);
  const snapshots = await snapshotsUntil(async () => /End of Hatching/.test(await screenText()), 60000);
  await page.waitForTimeout(1100);
  snapshots.push(await region());
  const heard = (await news()).join('\n');
  const eggs = new Set([...heard.matchAll(/(\d+) +molted eggs? begins? to rock/g)].map((m) => m[1]));
  assert.ok(eggs.size >= 2, `the egg count was announced as ${[...eggs]}:\n${heard}`);
  assert.match(heard, /candidates? presented for Impression/);
  assert.ok(snapshots.some((s) => /paragraph: .*molted egg/.test(s)), snapshots.join('\n'));
  assert.match(snapshots[snapshots.length - 1], /paragraph: End of Hatching/);
  await assertPaced();
  await page.keyboard.press('x');
  await waitForScreen(/ENTER COMMAND:/);
});

test('a Threadfall\'s counts are announced, its flashing name once', async () => {
  // Seed 36 meets Thread first; at five times the pace the fall runs some 15 s.
  await openPage('?seed=36&speed=5');
  await newGameToMenu();
  await recordNews();
  await waitForScreen(/Threadfall at/, 60000);
  const snapshots = await snapshotsUntil(async () => /END OF THREADFALL/.test(await screenText()), 120000, 500);
  await page.waitForTimeout(1100);
  const heard = (await news()).join('\n');
  assert.equal((heard.match(/^THREADFALL$/gm) || []).length, 1, heard);
  const levels = new Set([...heard.matchAll(/LEVEL 3 - (\d+)/g)].map((m) => m[1]));
  assert.ok(levels.size >= 3, `the Thread at level 3 was announced as ${[...levels]}:\n${heard}`);
  assert.match(heard, /of Wing \d/);
  assert.ok(snapshots.some((s) => /paragraph: .*LEVEL 3 - \d+/.test(s)), snapshots.join('\n'));
  console.log(`a Threadfall: ${(await news()).length} announcements`);
  await assertPaced();
});

test('the speed parameter scales the pace', async () => {
  await openPage(`?seed=${SEED}&speed=3`);
  await newGameToMenu();
  await page.waitForTimeout(1000);  // the catching up after the last key is over
  const points = await sampleDate(4000);
  const rate = pace(points);
  assert.ok(Math.abs(rate - 36) <= 36 * 0.01, `at speed 3 the date moved ${rate.toFixed(3)} units a second`);
  console.log(`pace at speed 3: ${rate.toFixed(3)} units a second (${slope(points).toFixed(3)} by least squares)`);
});

test('F8 mutes and unmutes', async () => {
  const pressed = () => page.$eval('#mute', (e) => e.getAttribute('aria-pressed'));
  assert.equal(await pressed(), 'false');
  await page.keyboard.press('F8');
  assert.equal(await pressed(), 'true');
  await page.keyboard.press('F8');
  assert.equal(await pressed(), 'false');
});

test('saves of two tabs never remove each other, and one letter saved from two tabs is one whole save', async () => {
  const tabs = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  try {
    const [one, two] = [await watchedPage(tabs), await watchedPage(tabs)];
    await Promise.all([openPage(`?seed=${SEED}`, one), openPage('?seed=7', two)]);
    await Promise.all([newGameToMenu(one, "J'xen"), newGameToMenu(two, "T'vora")]);
    const a = await saveAs('a', one);
    const b = await saveAs('b', two);
    // The first tab's list knows of the second tab's save.
    await one.waitForFunction(() => /B \(saved\)/.test(document.querySelector('#save-letter option[value="b"]').textContent),
                              null, { timeout: 5000 });
    // One letter from both: the later save, whole, everywhere.
    await saveAs('c', one);
    const c = await saveAs('c', two);
    const three = await watchedPage(tabs);
    await openPage(`?seed=${SEED}`, three);
    assert.deepEqual(await storedSave('a', three), a);
    assert.deepEqual(await storedSave('b', three), b);
    assert.deepEqual(await storedSave('c', three), c);
    assert.equal(c.toString('latin1').split('\r\n').length - 1, 807, 'a whole save');
    assert.deepEqual(Buffer.from(await one.evaluate(() => Array.from(window.Module.FS.readFile('/saves/vael_c.sav')))), c);
    await startToFirstQuestion(three);
    for (const [letter, who] of [['a', "J'xen"], ['b', "T'vora"]]) {
      await answer('RELOAD', three);
      await waitForScreen(/^LOAD GAME/, 20000, three);
      await answer(letter, three);
      await waitForScreen(new RegExp(`LOADING VAEL_${letter.toUpperCase()}\\.SAV`), 20000, three);
      assert.doesNotMatch(await screenText(three), /DAMAGED/);
      assert.equal((await storedSave(letter, three)).toString('latin1').split('\r\n')[0], who);
      await three.keyboard.press('x');
      await waitForScreen(/ENTER COMMAND:/, 20000, three);
      if (letter === 'a') {
        // Back to the first question by the farewell and a new page.
        await three.keyboard.press('Escape');
        await waitForStatus(/The game has ended/, 10000, three);
        await openPage(`?seed=${SEED}`, three);
        await startToFirstQuestion(three);
      }
    }
  } finally {
    await tabs.close();
  }
});

test('leaving the page asks first only while a game is under way', async () => {
  const p = await watchedPage(context);
  try {
    await openPage(`?seed=${SEED}`, p);
    const reloadAsks = async () => {
      const before = dialogsOf(p, 'beforeunload');
      await p.reload();
      await p.waitForSelector('body.ready', { timeout: 20000 });
      return dialogsOf(p, 'beforeunload') > before;
    };
    await p.keyboard.press('Space');
    await waitForScreen(/PRESS <ESCAPE> TO BEGIN/, 20000, p);
    assert.ok(!(await reloadAsks()), 'asked at the title');
    await startToFirstQuestion(p);
    assert.ok(!(await reloadAsks()), 'asked at the first question');
    await newGameToMenu(p);
    // Under way: asked, and a "stay" keeps the game where it was.
    answers.beforeunload = false;
    const before = dialogsOf(p, 'beforeunload');
    await p.evaluate(() => setTimeout(() => location.reload(), 0));
    await p.waitForFunction(() => true, null, { timeout: 1000 });
    await p.waitForTimeout(500);
    answers.beforeunload = true;
    assert.equal(dialogsOf(p, 'beforeunload'), before + 1, 'not asked at the menu');
    assert.match(await screenText(p), /ENTER COMMAND:/);
    await p.keyboard.press('Escape');
    await waitForStatus(/The game has ended/, 10000, p);
    assert.ok(!(await reloadAsks()), 'asked at the farewell');
  } finally {
    await p.close();
  }
});

// A phone, by touch alone: the page fits it whole, and the on-screen keys and
// the device's keyboard play the game.
async function phone(width, height) {
  const ctx = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const p = await watchedPage(ctx);
  await openPage(`?seed=${SEED}`, p);
  return { ctx, p };
}

async function assertFits(p, what) {
  const fit = await p.evaluate(() => {
    const inside = (e) => {
      const r = e.getBoundingClientRect();
      return r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
    };
    const keys = [...document.querySelectorAll('#keys button')];
    return {
      scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight, innerWidth, innerHeight],
      zoom: window.visualViewport ? window.visualViewport.scale : 1,
      screen: inside(document.getElementById('screen-canvas')),
      keys: keys.every(inside),
      smallest: Math.min(...keys.map((k) => Math.min(k.getBoundingClientRect().width, k.getBoundingClientRect().height))),
      cell: [document.getElementById('screen-canvas').width / 40, document.getElementById('screen-canvas').height / 25],
      cssWidth: document.getElementById('screen-canvas').getBoundingClientRect().width,
    };
  });
  const [sw, sh, w, h] = fit.scroll;
  assert.ok(sw <= w && sh <= h, `${what}: the page scrolls (${sw}x${sh} in ${w}x${h})`);
  assert.equal(fit.zoom, 1, `${what}: zoomed`);
  assert.ok(fit.screen, `${what}: the screen is not all in view`);
  assert.ok(fit.keys, `${what}: a key is out of view`);
  assert.ok(fit.smallest >= 40, `${what}: a key is ${fit.smallest} px across`);
  // Whole device pixels a cell: the text stays crisp.
  assert.ok(Number.isInteger(fit.cell[0]) && Number.isInteger(fit.cell[1]), `${what}: cells of ${fit.cell}`);
  return fit;
}

test('a phone plays by touch: the on-screen keys and its own keyboard, from the title to the farewell', async () => {
  const { ctx, p } = await phone(390, 844);
  try {
    const key = (name) => p.getByRole('button', { name, exact: true });
    for (const name of ['Esc', 'Enter', 'Backspace', 'Keyboard', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9']) {
      assert.equal(await key(name).count(), 1, `no key named ${name}`);
    }
    await p.tap('#screen');
    await waitForScreen(/PRESS <ESCAPE> TO BEGIN/, 20000, p);
    await assertFits(p, 'portrait');
    await shot('phone-portrait-title', p);
    await key('Esc').tap();
    await waitForScreen(/^YOUR NAME:/, 20000, p);
    // The device's keyboard: a focused entry whose characters go to the game.
    await key('Keyboard').tap();
    assert.equal(await p.evaluate(() => document.activeElement.id), 'type-in');
    await p.keyboard.insertText("J'xenn");
    await key('Backspace').tap();
    assert.equal(await p.$eval('#type-in', (e) => e.value), '');
    assert.equal(await p.evaluate(() => document.activeElement.id), 'type-in', 'a key took the keyboard away');
    await waitForScreen(/^YOUR NAME: ?J'xen$/, 5000, p);
    await key('Enter').tap();
    await waitForScreen(/^DRAGON'S NAME:/, 20000, p);
    await p.keyboard.insertText('quilth');
    await key('Enter').tap();
    await waitForScreen(/^TIME:/, 20000, p);
    await key('Keyboard').tap();  // the keyboard goes down again
    assert.equal(await p.evaluate(() => document.activeElement.id), 'screen');
    await key('0').tap();
    await key('Enter').tap();
    await waitForScreen(/PRESS ANY KEY TO BEGIN/, 20000, p);
    await key('1').tap();
    await waitForScreen(/ENTER COMMAND:/, 20000, p);
    await assertFits(p, 'portrait at the menu');
    await shot('phone-portrait', p);
    await key('2').tap();
    await key('Enter').tap();
    await waitForScreen(/^DRAGONWING STATUS:/, 20000, p);
    await key('0').tap();
    await waitForScreen(/ENTER COMMAND:/, 20000, p);
    await key('Esc').tap();
    await waitForStatus(/The game has ended/, 10000, p);
    await shot('phone-portrait-farewell', p);
  } finally {
    await ctx.close();
  }

  const side = await phone(844, 390);
  try {
    await side.p.tap('#screen');
    await waitForScreen(/PRESS <ESCAPE> TO BEGIN/, 20000, side.p);
    await side.p.getByRole('button', { name: 'Esc', exact: true }).tap();
    await waitForScreen(/^YOUR NAME:/, 20000, side.p);
    const fit = await assertFits(side.p, 'landscape');
    console.log(`phone screens: landscape ${fit.cssWidth.toFixed(0)} CSS px wide, cells of ${fit.cell.join('x')} device px`);
    await shot('phone-landscape', side.p);
  } finally {
    await side.ctx.close();
  }
});

test('once loaded, the page plays offline, its saves with it', async () => {
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
                             null, { timeout: 20000 });
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
  server = null;
  await page.reload();
  await page.waitForSelector('body.ready', { timeout: 20000 });
  await startToFirstQuestion();
  await answer('RELOAD');
  await waitForScreen(/^LOAD GAME/);
  await answer('b');
  await waitForScreen(/LOADING VAEL_B\.SAV/);
  await page.keyboard.press('x');
  await waitForScreen(/ENTER COMMAND:/);
});

test('Esc ends the game with the farewell on 80 columns, no cursor under it, and the hall keeps the game', async () => {
  await page.keyboard.press('Escape');
  await waitForStatus(/The game has ended/);
  assert.equal(await page.$eval('#screen-canvas', (c) => c.dataset.columns), '80');
  const rows = (await screenText()).split('\n');
  assert.equal(rows.length, 25);
  assert.ok(rows.some((r) => r.trim().length > 0), 'the farewell shows a ballad');
  assert.equal(await page.$eval('#screen-canvas', (c) => c.dataset.cursor), 'hidden');
  await shot('farewell');
  // The hall, as the terminal's --records prints it from the same file.
  await page.click('#hall-button');
  const hall = await page.$eval('#hall pre', (e) => e.textContent);
  const dir = mkdtempSync(join(scratch, 'hall-'));
  writeFileSync(join(dir, 'weyrleaders.txt'), Buffer.from(await page.evaluate(
    () => Array.from(window.Module.FS.readFile('/saves/weyrleaders.txt')))));
  const r = spawnSync(binary, ['--records', '--save-dir', dir], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  assert.equal(hall, r.stdout);
  assert.match(hall, /M'rith/);  // the game loaded last, from the upload
  await shot('hall');
  await page.click('#hall-close');
  assert.ok(await page.$eval('#hall', (e) => e.hidden));
});
