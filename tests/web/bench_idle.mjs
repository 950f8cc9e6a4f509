// SPDX-License-Identifier: GPL-3.0-or-later
// What an idle tab costs, at the menu or while a Threadfall is fought: the
// page is played there in headless Chromium, the DevTools connection is
// dropped (it has a cost of its own), and the CPU time of every Chromium
// process is read from /proc over a span of wall time, as a task manager
// counts it. A benchmark, not a test:
//   node tests/web/bench_idle.mjs [SITE_DIR] [--seconds N] [--settle N] [--speed X] [--fall]
// prints "web_idle_cpu_tab PERCENT %" (the busiest renderer process, the page's) and
// "web_idle_cpu_all PERCENT %" (the browser, the GPU process and the rest too);
// with --fall, "web_fall_cpu_tab" and "web_fall_cpu_all" for a game late in
// the Pass whose first Threadfall is fought unattended (seed 11, Turn 45).
// Goals: at most 1 % for the tab and 2 % for all, at the menu and in a fall.
// Linux only (/proc). Needs what the browser test needs.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const { startServer } = await import(join(here, '..', '..', 'web', 'serve.mjs'));

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? Number(argv.splice(i, 2)[1]) : fallback;
};
const seconds = option('--seconds', 30);
const settle = option('--settle', 20);
const speed = option('--speed', 1);
const fallAt = argv.indexOf('--fall');
const fall = fallAt >= 0;
if (fall) argv.splice(fallAt, 1);
const site = resolve(argv[0] || join(here, '..', '..', 'build-web', 'site'));
const chromiumPath = process.env.KORVANTH_CHROMIUM || 'chromium';

const server = await startServer(site, 0);
const profile = mkdtempSync(join(tmpdir(), 'korvanth-idle-'));
const args = ['--headless', '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--disable-gpu',
              '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', `--window-size=${process.env.KORVANTH_WINDOW || '1000,800'}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root without it
const proc = spawn(chromiumPath, [...args, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
// However the run ends, the browser and its profile go with it.
let ended = false;
proc.once('exit', () => {
  ended = true;
});
process.on('exit', () => {
  if (!ended) proc.kill('SIGKILL');
  rmSync(profile, { recursive: true, force: true });
});
const endpoint = await new Promise((done, fail) => {
  let text = '';
  proc.stderr.on('data', (d) => {
    text += d;
    const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
    if (m) done(m[1]);
  });
  proc.on('exit', () => fail(new Error(`chromium ended: ${text}`)));
});

const browser = await chromium.connectOverCDP(endpoint);
const page = browser.contexts()[0].pages()[0];
const screen = () => page.$eval('#screen-text', (e) => e.textContent);
async function until(pattern) {
  await page.waitForFunction((src) => new RegExp(src, 'm').test(document.getElementById('screen-text').textContent),
                             pattern.source, { timeout: 30000, polling: 50 });
}
await page.goto(`http://127.0.0.1:${server.address().port}/?seed=${fall ? 11 : 5}&speed=${speed}`);
await page.waitForSelector('body.ready');
await page.keyboard.press('Space');
await until(/PRESS <ESCAPE> TO BEGIN/);
await page.keyboard.press('Escape');
for (const [question, answer] of [[/^YOUR NAME:/, "J'xen"], [/^DRAGON'S NAME:/, 'quilth'], [/^TIME:/, fall ? '45' : '0']]) {
  await until(question);
  await page.keyboard.type(answer);
  await page.keyboard.press('Enter');
}
await until(/PRESS ANY KEY TO BEGIN/);
await page.keyboard.press('x');
await until(/ENTER COMMAND:/);
if (fall) {
  await page.waitForFunction(() => /^Threadfall at /m.test(document.getElementById('screen-text').textContent), null,
                             { timeout: 120000, polling: 200 });
}
// The first seconds compile and warm the WebAssembly; an idle tab is past them.
await new Promise((done) => setTimeout(done, settle * 1000));
const last = (await screen()).split('\n')[fall ? 1 : 24];
await browser.close();  // only the connection: the browser and its page go on

function processes() {
  const parent = {};
  const all = readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  for (const p of all) {
    try {
      const stat = readFileSync(`/proc/${p}/stat`, 'utf8');
      parent[p] = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
    } catch (e) {
      // gone meanwhile
    }
  }
  const tree = new Set([String(proc.pid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) {
      if (!tree.has(p) && tree.has(parent[p])) {
        tree.add(p);
        grew = true;
      }
    }
  }
  return [...tree];
}

function cpuTicks(pids) {
  const out = {};
  for (const p of pids) {
    try {
      const f = readFileSync(`/proc/${p}/stat`, 'utf8');
      const fields = f.slice(f.lastIndexOf(')') + 2).split(' ');
      const type = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${p}/cmdline`, 'utf8'));
      out[p] = { type: type ? type[1] : 'browser', ticks: Number(fields[11]) + Number(fields[12]) };
    } catch (e) {
      // gone meanwhile
    }
  }
  return out;
}

const pids = processes();
const before = cpuTicks(pids);
const start = Date.now();
await new Promise((done) => setTimeout(done, seconds * 1000));
const after = cpuTicks(pids);
const wall = (Date.now() - start) / 1000;
const hz = 100;  // USER_HZ, the unit of /proc's times on Linux
let all = 0;
let tab = 0;
for (const [p, { type, ticks }] of Object.entries(after)) {
  const used = ticks - (before[p] ? before[p].ticks : 0);
  all += used;
  if (type === 'renderer') tab = Math.max(tab, used);
  if (used) console.log(`# ${type} ${p}: ${((100 * used) / hz / wall).toFixed(2)} % of a core`);
}
const what = fall ? 'in a Threadfall' : 'at the menu';
console.log(`# ${wall.toFixed(1)} s ${what} at speed ${speed}, after ${settle} s; the last row read ${last.trim()}`);
const name = fall ? 'web_fall' : 'web_idle';
console.log(`${name}_cpu_tab ${((100 * tab) / hz / wall).toFixed(2)} %`);
console.log(`${name}_cpu_all ${((100 * all) / hz / wall).toFixed(2)} %`);
server.closeAllConnections();
server.close();
proc.kill();
await new Promise((done) => (ended ? done() : proc.once('exit', done)));
