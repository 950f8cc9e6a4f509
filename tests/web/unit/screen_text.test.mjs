// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ROWS, NewsRegion, ScreenText, rowChange, splitRows } from '../../../web/page/screen_text.js';

// Just enough of the DOM for the screen's text and its live region.
class FakeElement {
  constructor(doc, tag) {
    this.ownerDocument = doc;
    this.tagName = tag;
    this.children = [];
    this.text = '';
  }
  get firstChild() { return this.children[0] || null; }
  get textContent() { return this.children.length ? this.children.map((c) => c.textContent).join('') : this.text; }
  set textContent(t) {
    this.children = [];
    this.text = t;
  }
  appendChild(c) { this.children.push(c); return c; }
  removeChild(c) { this.children.splice(this.children.indexOf(c), 1); return c; }
}
const fakeDocument = { createElement(tag) { return new FakeElement(fakeDocument, tag); } };

test('how a row follows the one before', () => {
  const cases = [
    ['       DAY 12. 0. 0 TENTH PASS', '       DAY 13. 0. 0 TENTH PASS', 'quiet'],
    ['       DAY  9.19. 0 TENTH PASS', '       DAY 10. 0. 0 TENTH PASS', 'quiet'],
    ['       DAY 19.99.49 TENTH PASS', '       DAY  0. 0.50 TENTH INTERVAL', 'new'],
    ['ENTER COMMAND: ', 'ENTER COMMAND: 1', 'quiet'],
    ['ENTER COMMAND: 1', 'ENTER COMMAND: 1x', 'new'],
    ['', '  42', 'new'],  // a number alone on an empty row is news
    ['  42', '  43', 'new'],
    ['1 - CHARACTER PROFILE', '2 - DRAGONWING STATUS', 'new'],
    ['PRESS ANY KEY', 'PRESS ANY KEY', 'same'],
    ['', '', 'same'],
    ['SOMETHING', '', 'new'],
  ];
  for (const [a, b, want] of cases) assert.equal(rowChange(a, b), want, `${JSON.stringify(a)} -> ${JSON.stringify(b)}`);
});

test('a screen is always 25 rows', () => {
  assert.equal(splitRows('').length, ROWS);
  assert.deepEqual(splitRows('a\nb').slice(0, 3), ['a', 'b', '']);
  const long = Array.from({ length: 30 }, (_, i) => `r${i}`).join('\n');
  assert.equal(splitRows(long).length, ROWS);
  assert.equal(splitRows(long)[24], 'r24');
});

test('the screen text holds the latest screen, row by row', () => {
  const pre = new FakeElement(fakeDocument, 'pre');
  const text = new ScreenText(pre);
  text.update('ZAROZODU\n\n1 - CHARACTER PROFILE');
  text.update('DRAGONWING STATUS:');
  const rows = pre.textContent.split('\n');
  assert.equal(rows.length, ROWS);
  assert.equal(rows[0], 'DRAGONWING STATUS:');
  assert.equal(rows[2], '');
});

test('each announcement is one addition, a paragraph a line, and the oldest go', () => {
  const region = new FakeElement(fakeDocument, 'div');
  const news = new NewsRegion(region, 3);
  news.say('Hatching at Zarozodu\' Zovezur Ivuz\n10 molted eggs begin to rock');
  assert.equal(region.children.length, 1);
  assert.deepEqual(region.children[0].children.map((p) => p.textContent),
                   ['Hatching at Zarozodu\' Zovezur Ivuz', '10 molted eggs begin to rock']);
  news.say('');  // nothing to say adds nothing
  assert.equal(region.children.length, 1);
  for (const n of [9, 8, 7]) news.say(`${n} molted eggs begin to rock`);
  assert.deepEqual(region.children.map((d) => d.textContent),
                   ['9 molted eggs begin to rock', '8 molted eggs begin to rock', '7 molted eggs begin to rock']);
});
