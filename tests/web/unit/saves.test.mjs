// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MAX_SAVE_BYTES, saveFileName, saveLetter, savedLetters, uploadProblem } from '../../../web/page/saves.js';

test('save file names as the terminal game writes them, and as browsers rename them', () => {
  assert.equal(saveFileName('Q'), 'vael_q.sav');
  const cases = [['vael_b.sav', 'b'], ['VAEL_C.SAV', 'c'], ['vael_b (1).sav', 'b'], ['vael_b(12).sav', 'b'],
                 ['vael_ab.sav', null], ['vael_.sav', null], ['vael_1.sav', null], ['game.sav', null],
                 ['vael_b.sav.tmp', null], ['vael_b.txt', null]];
  for (const [name, want] of cases) assert.equal(saveLetter(name), want, name);
});

test('the saves of a folder listing', () => {
  assert.deepEqual(savedLetters(['.', '..', 'vael_z.sav', 'VAEL_A.sav', 'vael_a.sav', 'VAELNAME.DAT',
                                 'vael_b.sav.tmp', 'vael_b (1).sav']), ['a', 'z']);
});

test('what an upload may not be', () => {
  assert.match(uploadProblem(new Uint8Array(0)), /empty/);
  assert.match(uploadProblem(new Uint8Array(MAX_SAVE_BYTES + 1).fill(32)), /larger/);
  assert.match(uploadProblem(new Uint8Array([32, 0, 32])), /not text/);
  assert.equal(uploadProblem(new TextEncoder().encode("J'xen\r\n 153741 \r\n")), null);
  assert.equal(uploadProblem(new Uint8Array(MAX_SAVE_BYTES).fill(32)), null);
});
