// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's text in the page, for screen readers and for anyone who reads
// the page as text: 25 rows, one element each, in a live region that
// announces what is added. A row whose numbers tick over in place (the date
// at the bottom) is changed in place, which the region does not announce.

export const ROWS = 25;

// How row `after` follows row `before`: 'same'; 'quiet' when only digits and
// blanks differ and the text around them stays, as with a ticking date or a
// digit echoed at a prompt; else 'new'.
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
      const change = rowChange(this.rows[r], rows[r]);
      if (change === 'same') continue;
      const old = this.element.children[r];
      if (change === 'quiet' && old.firstChild) {
        old.firstChild.data = r < ROWS - 1 ? rows[r] + '\n' : rows[r];
      } else {
        this.element.replaceChild(this.makeRow(r, rows[r]), old);
      }
      this.rows[r] = rows[r];
    }
  }
}
