// SPDX-License-Identifier: GPL-3.0-or-later
// Which keys the page's controls keep. The keyboard belongs to the game:
// after Tab or a click on a control, a key the control has no use for goes
// to the game (and the keyboard back to the screen), so "2 Enter" after Tab
// still runs command 2. Text fields keep every key; buttons keep Space, and
// lists their arrows too; Tab is the browser's everywhere.

const TEXT_TYPES = new Set(['text', 'search', 'email', 'number', 'password', 'tel', 'url']);
const LIST_KEYS = new Set([' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);
const PRESS_KEYS = new Set([' ']);

// For a key event's `target` (an element or null) and `key`: null when the
// target is no control, 'control' when the control keeps the key, else
// 'screen' (the key is the game's).
export function controlTakes(target, key) {
  const control = target && typeof target.closest === 'function'
    ? target.closest('button, input, select, textarea, a, label, [contenteditable="true"]') : null;
  if (!control) return null;
  if (key === 'Tab') return 'control';
  const tag = control.tagName.toLowerCase();
  if (tag === 'textarea' || control.getAttribute('contenteditable') === 'true') return 'control';
  if (tag === 'input' && TEXT_TYPES.has((control.getAttribute('type') || 'text').toLowerCase())) return 'control';
  if (tag === 'select') return LIST_KEYS.has(key) ? 'control' : 'screen';
  return PRESS_KEYS.has(key) ? 'control' : 'screen';
}
