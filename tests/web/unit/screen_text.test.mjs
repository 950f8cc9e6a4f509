// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ROWS, rowChange, splitRows } from '../../../web/page/screen_text.js';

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
