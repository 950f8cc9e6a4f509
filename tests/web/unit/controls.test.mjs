// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { controlTakes } from '../../../web/page/controls.js';
import { KEY_ENTER, typedKeys } from '../../../web/page/keys.js';
import { uploadVerdict } from '../../../web/page/saves.js';

// Just enough of an element: its tag, attributes and a parent.
function element(tag, attrs = {}, parent = null) {
  return {
    tagName: tag.toUpperCase(), parent,
    getAttribute: (n) => (n in attrs ? attrs[n] : null),
    closest(selector) {
      const tags = selector.split(',').map((s) => s.trim());
      for (let e = this; e; e = e.parent) {
        if (tags.includes(e.tagName.toLowerCase())) return e;
        if (tags.includes('[contenteditable="true"]') && e.getAttribute('contenteditable') === 'true') return e;
      }
      return null;
    },
  };
}

test('which keys a control keeps and which go to the game', () => {
  const label = element('label');
  const cases = [
    [element('div'), '2', null], [null, 'Enter', null],
    [element('button'), '2', 'screen'], [element('button'), 'Enter', 'screen'], [element('button'), 'Escape', 'screen'],
    [element('button'), ' ', 'control'], [element('button'), 'Tab', 'control'],
    [element('span', {}, element('button')), 'x', 'screen'],
    [element('select'), 'c', 'screen'], [element('select'), 'Enter', 'screen'], [element('select'), 'ArrowDown', 'control'],
    [element('select'), ' ', 'control'],
    [element('input', { type: 'file' }, label), 'Enter', 'screen'], [label, ' ', 'control'],
    [element('input', { type: 'text' }), '2', 'control'], [element('input'), 'Enter', 'control'],
    [element('textarea'), 'Escape', 'control'], [element('div', { contenteditable: 'true' }), 'a', 'control'],
  ];
  for (const [target, key, want] of cases) {
    assert.equal(controlTakes(target, key), want, `${target ? target.tagName : 'none'} ${JSON.stringify(key)}`);
  }
});

test('text typed on a touch keyboard as the game\'s keys', () => {
  assert.deepEqual(typedKeys("J'xen"), [74, 39, 120, 101, 110]);
  assert.deepEqual(typedKeys('J\u2019xen'), [74, 39, 120, 101, 110]);
  assert.deepEqual(typedKeys('a\u00e9\u{1F409}\n'), [97, KEY_ENTER]);
  assert.deepEqual(typedKeys(''), []);
});

test('an upload is refused by the game\'s loader, in its words, before anything is kept', () => {
  const asked = [];
  const loader = (why) => (bytes) => {
    asked.push(bytes.length);
    return why;
  };
  const good = new TextEncoder().encode("J'xen\r\n 153741 \r\n");
  assert.equal(uploadVerdict(good, loader('')), null);
  assert.equal(uploadVerdict(good, loader('NUMBER OUT OF RANGE ON LINE 12')),
               'the game cannot load it (NUMBER OUT OF RANGE ON LINE 12)');
  // What is plainly no save never reaches the loader.
  asked.length = 0;
  assert.match(uploadVerdict(new Uint8Array([1, 0, 2]), loader('')), /not text/);
  assert.deepEqual(asked, []);
});
