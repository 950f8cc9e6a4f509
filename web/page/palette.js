// SPDX-License-Identifier: GPL-3.0-or-later
// How the console's cells look: the sixteen DOS text colours, the attribute
// byte of a cell, and which characters are drawn as what.

// The colours of a VGA text screen, DOS numbering (1 is blue, 4 red, 6 the
// brown that the hardware made of dark yellow).
export const DOS_COLOURS = [
  '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
];

// An attribute byte as DOS text memory holds it: foreground in bits 0..3,
// background in bits 4..6, blinking in bit 7.
export function decodeAttribute(attr) {
  return { fg: attr & 15, bg: (attr >> 4) & 7, blink: (attr & 128) !== 0 };
}

export const GLYPH_BLANK = 0;
export const GLYPH_TEXT = 1;
export const GLYPH_BLOCK = 2;
export const GLYPH_DIAMOND = 3;

// The characters the game prints: ASCII as itself, the full block (219) and
// the diamond (4) drawn as shapes so they fill their cells exactly, anything
// else a blank, as in the screen's text.
export function glyphOf(ch) {
  if (ch === 219) return GLYPH_BLOCK;
  if (ch === 4) return GLYPH_DIAMOND;
  if (ch > 32 && ch < 127) return GLYPH_TEXT;
  return GLYPH_BLANK;
}

// The colour a cell's character shows in, or null when nothing is drawn over
// the background: a blinking cell shows its character in the blink's on phase only.
export function foregroundOf(attr, blinkOn) {
  const a = decodeAttribute(attr);
  if (a.blink && !blinkOn) return null;
  return DOS_COLOURS[a.fg];
}
