// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameKey } from '../../../web/page/keys.js';

const key = (k, code = '', mods = {}) => gameKey({ key: k, code, ctrlKey: false, altKey: false, metaKey: false,
                                                   isComposing: false, altGraph: false, ...mods });

test('keys the game takes', () => {
  const cases = [
    ['a', 'KeyA', 97], ['A', 'KeyA', 65], [' ', 'Space', 32], ['~', 'Backquote', 126], ["'", 'Quote', 39],
    ['Enter', 'Enter', 13], ['Enter', 'NumpadEnter', 13], ['Backspace', 'Backspace', 8], ['Escape', 'Escape', 27],
    // The keypad gives its digits with Num Lock off too, as a terminal does.
    ['7', 'Numpad7', 55], ['Home', 'Numpad7', 55], ['Insert', 'Numpad0', 48], ['Delete', 'NumpadDecimal', 46],
    ['+', 'NumpadAdd', 43],
  ];
  for (const [k, code, want] of cases) assert.equal(key(k, code), want, `${k} ${code}`);
});

test('keys left to the browser', () => {
  const cases = [
    ['r', 'KeyR', { ctrlKey: true }], ['x', 'KeyX', { altKey: true }], ['c', 'KeyC', { metaKey: true }],
    ['7', 'Numpad7', { ctrlKey: true }], ['Tab', 'Tab'], ['ArrowUp', 'ArrowUp'], ['F5', 'F5'], ['Dead', 'Quote'],
    ['\u00e9', 'Digit2'], ['\u20ac', 'KeyE'], ['a', 'KeyA', { isComposing: true }], ['Unidentified', ''],
  ];
  for (const [k, code, mods] of cases) assert.equal(key(k, code, mods), null, `${k} ${code}`);
});

test('AltGr types the character it makes, though reported as Ctrl+Alt', () => {
  assert.equal(key('@', 'KeyQ', { ctrlKey: true, altKey: true, altGraph: true }), 64);
});
