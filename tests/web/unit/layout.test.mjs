// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { COLUMNS, ROWS, cellLayout } from '../../../web/page/renderer.js';

test('the screen fits its space in whole, even cells of about five by six', () => {
  for (const [w, h, dpr] of [[1000, 700, 1], [1920, 1000, 1], [1000, 700, 2], [700, 1000, 1], [333, 257, 1.5],
                             [3840, 2000, 1]]) {
    const l = cellLayout(w, h, dpr);
    const where = `${w}x${h}@${dpr}`;
    assert.ok(Number.isInteger(l.cellW) && Number.isInteger(l.cellH), where);
    assert.equal(l.cellW % 2, 0, where);
    assert.ok(l.cssWidth <= w + 1e-9 && l.cssHeight <= h + 1e-9, where);
    assert.ok(l.cellW / l.cellH > 5 / 6 - 2 / l.cellH && l.cellW / l.cellH <= 5 / 6, where);
    assert.equal(l.pixelWidth, l.cellW * COLUMNS);
    assert.equal(l.pixelHeight, l.cellH * ROWS);
    // Nothing much larger would fit: one more pixel of height breaks a bound.
    const nextW = Math.floor(((l.cellH + 1) * 5) / 6 / 2) * 2;
    assert.ok((l.cellH + 1) * ROWS > h * dpr || nextW * COLUMNS > w * dpr, where);
  }
});

test('twice the device pixels draw twice the cells', () => {
  const one = cellLayout(1000, 700, 1);
  const two = cellLayout(1000, 700, 2);
  assert.ok(two.cellH >= 2 * one.cellH - 1);
  assert.ok(Math.abs(two.cssHeight - one.cssHeight) < 25);
});

test('a window too small still gets a readable minimum', () => {
  const l = cellLayout(50, 40, 1);
  assert.deepEqual([l.cellW, l.cellH], [4, 5]);
});
