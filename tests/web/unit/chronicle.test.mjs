// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ChronicleFeed, ScreenViewer, parseEntries, viewerGameKey, viewerKey } from '../../../web/page/chronicle.js';
import { KEY_BACKSPACE, KEY_ENTER, KEY_ESC } from '../../../web/page/keys.js';

// The game's answer as web_main.cpp gives it: the entries from `from` on,
// or all of them when the epoch asked for is not the chronicle's.
function answer(epoch, entries, asked) {
  const from = asked.epoch === epoch ? Math.min(asked.from, entries.length) : 0;
  return `${epoch} ${entries.length}\n` +
         entries.slice(from).map(([n, date, summary]) => `${n}\t${date}\t${summary}\n`).join('');
}

test('the entries of the game\'s lines, a tab in none of their words', () => {
  const parsed = parseEntries('3 2\n1\tDAY 0.10.0 TENTH PASS\tFurmoth lays a clutch\n0\tDAY 1.10.0 TENTH PASS\t' +
                              'The chronicle begins afresh: no VAEL_A.CHR was kept with this save\n');
  assert.equal(parsed.epoch, 3);
  assert.equal(parsed.count, 2);
  assert.deepEqual(parsed.entries, [
    { screens: 1, date: 'DAY 0.10.0 TENTH PASS', summary: 'Furmoth lays a clutch' },
    { screens: 0, date: 'DAY 1.10.0 TENTH PASS', summary: 'The chronicle begins afresh: no VAEL_A.CHR was kept with this save' },
  ]);
  assert.deepEqual(parseEntries('1 0\n'), { epoch: 1, count: 0, entries: [] });
});

test('the panel takes only what is new, and starts afresh when a load replaced the chronicle', () => {
  const feed = new ChronicleFeed();
  const game = [[1, 'D1', 'first'], [3, 'D2', 'second']];
  let got = feed.take(parseEntries(answer(1, game, feed.ask())));
  assert.deepEqual(got, { reset: true, added: [{ screens: 1, date: 'D1', summary: 'first', index: 0 },
                                               { screens: 3, date: 'D2', summary: 'second', index: 1 }] });
  // Nothing new: nothing added.
  got = feed.take(parseEntries(answer(1, game, feed.ask())));
  assert.deepEqual(got, { reset: false, added: [] });
  game.push([0, 'D3', 'third']);
  assert.deepEqual(feed.ask(), { epoch: 1, from: 2 });
  got = feed.take(parseEntries(answer(1, game, feed.ask())));
  assert.deepEqual(got, { reset: false, added: [{ screens: 0, date: 'D3', summary: 'third', index: 2 }] });
  // A load: the game's epoch moves on and it sends everything, fewer or more.
  const loaded = [[2, 'E1', 'loaded']];
  got = feed.take(parseEntries(answer(2, loaded, feed.ask())));
  assert.deepEqual(got, { reset: true, added: [{ screens: 2, date: 'E1', summary: 'loaded', index: 0 }] });
  assert.deepEqual(feed.ask(), { epoch: 2, from: 1 });
});

test('the viewer goes through an entry\'s screens as the terminal\'s does, and past the last back to the game', () => {
  const v = new ScreenViewer();
  assert.ok(!v.show({ index: 0, screens: 0 }), 'an entry without screens opens nothing');
  assert.ok(!v.open);
  assert.equal(v.act('next'), null);
  assert.ok(v.show({ index: 4, screens: 3 }));
  const steps = [['previous', null, 0], ['next', 'page', 1], ['last', 'page', 2], ['last', null, 2],
                 ['first', 'page', 0], ['next', 'page', 1], ['next', 'page', 2]];
  for (const [action, result, page] of steps) {
    assert.equal(v.act(action), result, action);
    assert.equal(v.page, page, action);
  }
  assert.equal(v.where(), 'Screen 3 of 3');
  assert.equal(v.act('next'), 'closed');
  assert.ok(!v.open);
  v.show({ index: 1, screens: 2 });
  assert.equal(v.page, 0, 'each entry opens at its first screen');
  assert.equal(v.act('close'), 'closed');
});

test('the viewer\'s keys: the keyboard\'s, and the game\'s own from the on-screen keys', () => {
  const keys = { Escape: 'close', Enter: 'next', ArrowRight: 'next', PageDown: 'next', ArrowDown: 'next',
                 ArrowLeft: 'previous', ArrowUp: 'previous', PageUp: 'previous', Backspace: 'previous',
                 Home: 'first', End: 'last', ' ': null, a: null, '2': null, Tab: null, F1: null };
  for (const [key, action] of Object.entries(keys)) assert.equal(viewerKey(key), action, key);
  assert.equal(viewerGameKey(KEY_ESC), 'close');
  assert.equal(viewerGameKey(KEY_ENTER), 'next');
  assert.equal(viewerGameKey(KEY_BACKSPACE), 'previous');
  assert.equal(viewerGameKey(50), null);
});
