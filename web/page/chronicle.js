// SPDX-License-Identifier: GPL-3.0-or-later
// The weyr's chronicle in the page: its entries as the game hands them over
// (web/web_main.cpp), what of them is new since the panel last looked, and
// the viewer that shows an entry's screens over the game's while the game's
// clock stands, as F1 does in the terminal.
import { KEY_BACKSPACE, KEY_ENTER, KEY_ESC } from './keys.js';

// The game's lines of entries: "EPOCH COUNT", then "SCREENS<tab>DATE<tab>
// SUMMARY" an entry, oldest first, from the one the page asked for on.
export function parseEntries(text) {
  const lines = text.split('\n');
  const [epoch, count] = (lines[0] || '').split(' ').map(Number);
  const entries = [];
  for (const line of lines.slice(1)) {
    if (line === '') continue;
    const [screens, date = '', summary = ''] = line.split('\t');
    entries.push({ screens: Number(screens) || 0, date, summary });
  }
  return { epoch: epoch || 0, count: count || 0, entries };
}

// What the panel holds of the chronicle. Entries are only added, but a load
// replaces them all (a new epoch): `take(parsed)` says which to show, with
// `reset` when the list starts afresh; each entry comes with its index
// (oldest first, from 0), by which the game knows it.
export class ChronicleFeed {
  constructor() {
    this.epoch = 0;
    this.count = 0;
  }

  // What to ask the game for: the entries after those held, of this epoch.
  ask() { return { epoch: this.epoch, from: this.count }; }

  take(parsed) {
    const reset = parsed.epoch !== this.epoch || parsed.count < this.count;
    const first = reset ? 0 : this.count;
    // The game sends every entry when the epoch is not the one asked for.
    const offset = parsed.count - parsed.entries.length;
    const added = [];
    parsed.entries.forEach((e, i) => {
      const index = offset + i;
      if (index >= first) added.push({ ...e, index });
    });
    this.epoch = parsed.epoch;
    this.count = parsed.count;
    return { reset, added };
  }
}

// What a key does while an entry's screens are shown (KeyboardEvent.key):
// the keys of the terminal's viewer, Esc back to the game.
const VIEWER_KEYS = {
  Escape: 'close', Esc: 'close',
  Enter: 'next', ArrowRight: 'next', ArrowDown: 'next', PageDown: 'next',
  ArrowLeft: 'previous', ArrowUp: 'previous', PageUp: 'previous', Backspace: 'previous',
  Home: 'first', End: 'last',
};

export function viewerKey(key) {
  return Object.prototype.hasOwnProperty.call(VIEWER_KEYS, key) ? VIEWER_KEYS[key] : null;
}

// The same for the game's keys (the on-screen keys of a touch screen).
export function viewerGameKey(k) {
  if (k === KEY_ESC) return 'close';
  if (k === KEY_ENTER) return 'next';
  if (k === KEY_BACKSPACE) return 'previous';
  return null;
}

// Which screen of which entry is shown, if any.
export class ScreenViewer {
  constructor() {
    this.entry = null;  // { index, screens, date, summary }
    this.page = 0;
  }

  get open() { return this.entry !== null; }

  show(entry) {
    if (!(entry.screens > 0)) return false;
    this.entry = entry;
    this.page = 0;
    return true;
  }

  close() { this.entry = null; }

  // Does `action` (viewerKey's); returns 'page' when another screen is to be
  // shown, 'closed' when the viewer closed, or null when nothing changed.
  // Past the last screen it closes, as the terminal's goes back.
  act(action) {
    if (!this.open) return null;
    const last = this.entry.screens - 1;
    const was = this.page;
    switch (action) {
      case 'close':
        this.close();
        return 'closed';
      case 'next':
        if (this.page >= last) {
          this.close();
          return 'closed';
        }
        this.page += 1;
        break;
      case 'previous': this.page = Math.max(0, this.page - 1); break;
      case 'first': this.page = 0; break;
      case 'last': this.page = last; break;
      default: return null;
    }
    return this.page === was ? null : 'page';
  }

  // "Screen 2 of 3", for the caption.
  where() { return this.open ? `Screen ${this.page + 1} of ${this.entry.screens}` : ''; }
}
