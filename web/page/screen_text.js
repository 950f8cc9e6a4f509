// SPDX-License-Identifier: GPL-3.0-or-later
// The screen in the page as text, for screen readers and for anyone who
// reads the page as text: 25 rows, one element each, always the latest
// screen; and the live region a screen reader listens to, where the game
// hands what is new (platform/screen_news.h decides it, for the page and the
// terminal's line mode alike): the date and the player's own typing never,
// a flash once, the opening's sweeps of blocks not at all, at most one
// announcement a second.

export const ROWS = 25;

// How row `after` follows row `before`, for the pace of the page's frames
// (web/page/pacer.js), not for what is announced: 'same'; 'quiet' when only
// digits and blanks differ and the text around them stays, as with a ticking
// date or a digit echoed at a prompt; else 'new'.
export function rowChange(before, after) {
  if (before === after) return 'same';
  const n = Math.max(before.length, after.length);
  let kept = false;
  for (let i = 0; i < n; ++i) {
    const a = i < before.length ? before[i] : ' ';
    const b = i < after.length ? after[i] : ' ';
    if (a === b) {
      if (a !== ' ' && !isDigit(a)) kept = true;
    } else if (!(a === ' ' || isDigit(a)) || !(b === ' ' || isDigit(b))) {
      return 'new';
    }
  }
  return kept ? 'quiet' : 'new';
}

function isDigit(c) { return c >= '0' && c <= '9'; }

// The screen's text split into exactly ROWS rows.
export function splitRows(text) {
  const rows = text.split('\n');
  while (rows.length < ROWS) rows.push('');
  return rows.slice(0, ROWS);
}

// Keeps `element` holding the rows of the latest screen, so that its
// textContent is the 25 rows joined by line ends.
export class ScreenText {
  constructor(element) {
    this.element = element;
    this.rows = [];
    element.textContent = '';
    for (let r = 0; r < ROWS; ++r) {
      this.rows.push('');
      element.appendChild(this.makeRow(r, ''));
    }
  }

  makeRow(r, text) {
    const span = this.element.ownerDocument.createElement('span');
    span.textContent = r < ROWS - 1 ? text + '\n' : text;
    return span;
  }

  update(text) {
    const rows = splitRows(text);
    for (let r = 0; r < ROWS; ++r) {
      if (rows[r] === this.rows[r]) continue;
      this.element.children[r].textContent = r < ROWS - 1 ? rows[r] + '\n' : rows[r];
      this.rows[r] = rows[r];
    }
  }
}

// The live region: each announcement is added as one element holding a
// paragraph a line, so the region reads it once; the oldest go when more
// than `keep` stand.
export class NewsRegion {
  constructor(element, keep = 12) {
    this.element = element;
    this.keep = keep;
    element.textContent = '';
  }

  say(text) {
    const doc = this.element.ownerDocument;
    const item = doc.createElement('div');
    for (const line of text.split('\n')) {
      if (line === '') continue;
      const p = doc.createElement('p');
      p.textContent = line;
      item.appendChild(p);
    }
    if (!item.firstChild) return;
    this.element.appendChild(item);
    while (this.element.children.length > this.keep) this.element.removeChild(this.element.firstChild);
  }
}
