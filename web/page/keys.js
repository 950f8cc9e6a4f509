// SPDX-License-Identifier: GPL-3.0-or-later
// Browser key events to the game's keys, as the terminal hands them over:
// printable ASCII as itself, Enter, Backspace and Esc, and the keypad's
// digits whatever Num Lock says (a terminal cannot read Num Lock, so the
// game takes it as on). Anything else stays the browser's.

export const KEY_BACKSPACE = 8;
export const KEY_ENTER = 13;
export const KEY_ESC = 27;

const KEYPAD = {
  Numpad0: 48, Numpad1: 49, Numpad2: 50, Numpad3: 51, Numpad4: 52,
  Numpad5: 53, Numpad6: 54, Numpad7: 55, Numpad8: 56, Numpad9: 57,
  NumpadDecimal: 46, NumpadComma: 44, NumpadAdd: 43, NumpadSubtract: 45,
  NumpadMultiply: 42, NumpadDivide: 47, NumpadEqual: 61, NumpadEnter: KEY_ENTER,
};

const NAMED = { Enter: KEY_ENTER, Backspace: KEY_BACKSPACE, Escape: KEY_ESC, Esc: KEY_ESC };

// `e` holds a KeyboardEvent's key, code, ctrlKey, altKey, metaKey and
// isComposing, and altGraph (getModifierState('AltGraph')). Returns the
// game's key, or null for a key the game does not take.
export function gameKey(e) {
  if (e.isComposing) return null;
  // Shortcuts belong to the browser; AltGr, which some layouts report as
  // Ctrl+Alt, types characters.
  if (!e.altGraph && (e.ctrlKey || e.altKey || e.metaKey)) return null;
  if (Object.prototype.hasOwnProperty.call(KEYPAD, e.code)) return KEYPAD[e.code];
  if (Object.prototype.hasOwnProperty.call(NAMED, e.key)) return NAMED[e.key];
  if (typeof e.key === 'string' && e.key.length === 1) {
    const c = e.key.charCodeAt(0);
    if (c >= 32 && c <= 126) return c;
  }
  return null;
}

// The game's keys for text typed into an entry (a touch device's keyboard):
// printable ASCII as itself, a line end as Enter, anything else left out.
// A phone's keyboard may curl the quotes of "J'xen": they are the straight ones.
const STRAIGHT = { '\u2018': "'", '\u2019': "'", '\u201C': '"', '\u201D': '"' };

export function typedKeys(text) {
  const out = [];
  for (const typed of text) {
    const ch = STRAIGHT[typed] || typed;
    const c = ch.codePointAt(0);
    if (c >= 32 && c <= 126) out.push(c);
    else if (ch === '\n' || ch === '\r') out.push(KEY_ENTER);
  }
  return out;
}
