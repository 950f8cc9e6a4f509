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
import { spawnSync } from 'node:child_process';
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

const screenText = () => page.$eval('#screen-text', (e) => e.textContent);

async function waitForScreen(pattern, timeout = 20000) {
  try {
    await page.waitForFunction((src) => new RegExp(src, 'm').test(document.getElementById('screen-text').textContent),
                               pattern.source, { timeout, polling: 50 });
  } catch (e) {
    throw new Error(`the screen never showed ${pattern} in ${timeout} ms; it shows:\n${await screenText()}`);
  }
  return screenText();
}

async function waitForStatus(pattern, timeout = 10000) {
  await page.waitForFunction((src) => new RegExp(src).test(document.getElementById('status').textContent),
                             pattern.source, { timeout, polling: 50 });
  return page.$eval('#status', (e) => e.textContent);
}

async function type(text) {
  await page.keyboard.type(text, { delay: 15 });
}

async function answer(text) {
  await type(text);
  await page.keyboard.press('Enter');
}

// The game time the screen's date shows, in units (20 a day, 2000 a Turn).
function dateUnits(text) {
  const m = /DAY +(\d+)\. *(\d+)\. *(\d+)/.exec(text.split('\n')[24] || '');
  return m ? Number(m[3]) * 2000 + Number(m[2]) * 20 + Number(m[1]) : null;
}

async function openPage(query = `?seed=${SEED}`) {
  await page.goto(`${origin}/${query}`);
  await page.waitForSelector('body.ready', { timeout: 20000 });
}

// From the page's start to the first question, as a new player goes.
async function startToFirstQuestion() {
  await page.keyboard.press('Space');
  await waitForScreen(/PRESS <ESCAPE> TO BEGIN/);
  await page.keyboard.press('Escape');
  await waitForScreen(/^YOUR NAME:/);
}

async function newGameToMenu() {
  await startToFirstQuestion();
  await answer("J'xen");
  await waitForScreen(/^DRAGON'S NAME:/);
  await answer('quilth');
  await waitForScreen(/^TIME:/);
  await answer('0');
  const welcome = await waitForScreen(/PRESS ANY KEY TO BEGIN/);
  await page.keyboard.press('x');
  await waitForScreen(/ENTER COMMAND:/);
  return welcome;
}

async function shot(name) {
  mkdirSync(artefacts, { recursive: true });
  await page.screenshot({ path: join(artefacts, `${name}.png`) });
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

// Transitions of the date as the page shows it over `ms`: [ms, units] pairs.
function sampleDate(ms) {
  return page.evaluate((span) => new Promise((done) => {
    const read = () => {
      const row = document.getElementById('screen-text').textContent.split('\n')[24] || '';
      const m = /DAY +(\d+)\. *(\d+)\. *(\d+)/.exec(row);
      return m ? Number(m[3]) * 2000 + Number(m[2]) * 20 + Number(m[1]) : null;
    };
    const seen = [];
    let last = read();
    const start = performance.now();
    const timer = setInterval(() => {
      const u = read();
      if (u !== last && u !== null) seen.push([performance.now() - start, u]);
      last = u;
      if (performance.now() - start >= span) {
        clearInterval(timer);
        done(seen);
      }
    }, 10);
  }), ms);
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
  page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
});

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

test('the screen text announces new lines, not the ticking date', async () => {
  const live = await page.$eval('#screen-text', (e) => [e.getAttribute('aria-live'), e.getAttribute('aria-relevant')]);
  assert.deepEqual(live, ['polite', 'additions']);
  const before = await page.evaluate(() => {
    window.dateRow = document.querySelector('#screen-text').children[24];
    window.menuRow = document.querySelector('#screen-text').children[3];
    return window.dateRow.textContent;
  });
  await page.waitForFunction((t) => window.dateRow.textContent !== t, before, { timeout: 5000, polling: 50 });
  // The same node, changed in place: the region leaves it unannounced.
  assert.ok(await page.evaluate(() => window.dateRow.isConnected && window.menuRow.isConnected));
  await page.keyboard.press('2');
  await page.keyboard.press('Enter');
  await waitForScreen(/^DRAGONWING STATUS:/);
  assert.ok(await page.evaluate(() => !window.menuRow.isConnected));  // replaced: announced
  await page.keyboard.press('x');
  await waitForScreen(/ENTER COMMAND:/);
});

test('the clock runs at 12 units a second, scaled by the speed parameter', async () => {
  const points = await sampleDate(6000);
  assert.ok(points.length >= 8, `only ${points.length} date changes in 6 s`);
  const rate = slope(points);
  assert.ok(rate > 12 * 0.9 && rate < 12 * 1.1, `the date moved ${rate.toFixed(2)} units a second, not 12`);
  console.log(`pace at speed 1: ${rate.toFixed(2)} units a second`);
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
  await answer('9');
  await waitForScreen(/^SAVE GAME/);
  await answer('a');
  await waitForStatus(/Game A is kept in this browser/);
  const saved = dateUnits(await waitForScreen(/ENTER COMMAND:/));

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

  await page.reload();
  await page.waitForSelector('body.ready', { timeout: 20000 });
  await startToFirstQuestion();
  await answer('RELOAD');
  await waitForScreen(/^LOAD GAME/);
  await answer('a');
  await waitForScreen(/LOADING VAEL_A\.SAV/);
  await page.keyboard.press('x');
  const loaded = dateUnits(await waitForScreen(/ENTER COMMAND:/));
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

test('the speed parameter scales the pace', async () => {
  await openPage(`?seed=${SEED}&speed=3`);
  await newGameToMenu();
  const points = await sampleDate(4000);
  const rate = slope(points);
  assert.ok(rate > 36 * 0.9 && rate < 36 * 1.1, `at speed 3 the date moved ${rate.toFixed(2)} units a second`);
  console.log(`pace at speed 3: ${rate.toFixed(2)} units a second`);
});

test('F8 mutes and unmutes', async () => {
  const pressed = () => page.$eval('#mute', (e) => e.getAttribute('aria-pressed'));
  assert.equal(await pressed(), 'false');
  await page.keyboard.press('F8');
  assert.equal(await pressed(), 'true');
  await page.keyboard.press('F8');
  assert.equal(await pressed(), 'false');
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

test('Esc ends the game with the farewell on 80 columns', async () => {
  await page.keyboard.press('Escape');
  await waitForStatus(/The game has ended/);
  assert.equal(await page.$eval('#screen-canvas', (c) => c.dataset.columns), '80');
  const rows = (await screenText()).split('\n');
  assert.equal(rows.length, 25);
  assert.ok(rows.some((r) => r.trim().length > 0), 'the farewell shows a ballad');
  await shot('farewell');
});
