// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DOS_COLOURS, GLYPH_BLANK, GLYPH_BLOCK, GLYPH_DIAMOND, GLYPH_TEXT, decodeAttribute, foregroundOf, glyphOf }
  from '../../../web/page/palette.js';

test('the sixteen colours in DOS order', () => {
  assert.equal(DOS_COLOURS.length, 16);
  const named = { 0: '#000000', 1: '#0000aa', 2: '#00aa00', 4: '#aa0000', 6: '#aa5500', 7: '#aaaaaa', 8: '#555555',
                  9: '#5555ff', 14: '#ffff55', 15: '#ffffff' };
  for (const [i, hex] of Object.entries(named)) assert.equal(DOS_COLOURS[i], hex, `colour ${i}`);
  // Each bright colour is its dark one with the intensity bit.
  for (let i = 1; i < 8; ++i) assert.notEqual(DOS_COLOURS[i], DOS_COLOURS[i + 8]);
});

test('attribute bytes: foreground, background and blink', () => {
  assert.deepEqual(decodeAttribute(0x1e), { fg: 14, bg: 1, blink: false });
  assert.deepEqual(decodeAttribute(0x07), { fg: 7, bg: 0, blink: false });
  assert.deepEqual(decodeAttribute(0xf4), { fg: 4, bg: 7, blink: true });
  assert.equal(foregroundOf(0x2f, false), '#ffffff');
  assert.equal(foregroundOf(0xaf, true), '#ffffff');
  assert.equal(foregroundOf(0xaf, false), null);  // blinking, in its off phase
});

test('glyphs', () => {
  const cases = [[219, GLYPH_BLOCK], [4, GLYPH_DIAMOND], [65, GLYPH_TEXT], [126, GLYPH_TEXT], [33, GLYPH_TEXT],
                 [32, GLYPH_BLANK], [0, GLYPH_BLANK], [3, GLYPH_BLANK], [127, GLYPH_BLANK], [176, GLYPH_BLANK]];
  for (const [ch, want] of cases) assert.equal(glyphOf(ch), want, `character ${ch}`);
});
