// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the console's screen model on a canvas: 25 rows of 40 (or 80) cells
// from the packed frame the game hands over, in whole device pixels so the
// text stays sharp at any size.
import { GLYPH_BLOCK, GLYPH_DIAMOND, GLYPH_TEXT, DOS_COLOURS, decodeAttribute, foregroundOf, glyphOf } from './palette.js';
import { BEAT_MS, untilNextBeat } from './beat.js';

export const ROWS = 25;
export const COLUMNS = 40;
// A 40-column cell is five wide to six high, near the squat cells that a
// 4:3 monitor showed; an 80-column cell is half as wide.
const CELL_ASPECT = 5 / 6;

// The cell size in device pixels that fits a 40x25 screen in `width` x
// `height` CSS pixels at `dpr` device pixels per CSS pixel: whole pixels, an
// even width (so 80-column cells are whole too), never smaller than 4x5.
export function cellLayout(width, height, dpr) {
  const maxW = Math.floor((width * dpr) / COLUMNS);
  const evenWidth = (h) => Math.floor((h * CELL_ASPECT) / 2) * 2;
  // The tallest cell whose width, rounded down to even, still fits.
  let cellH = Math.floor((height * dpr) / ROWS);
  while (cellH > 5 && evenWidth(cellH) > maxW) --cellH;
  let cellW = evenWidth(cellH);
  if (cellW < 4 || cellH < 5) {
    cellW = 4;
    cellH = 5;
  }
  return {
    cellW, cellH,
    pixelWidth: cellW * COLUMNS, pixelHeight: cellH * ROWS,
    cssWidth: (cellW * COLUMNS) / dpr, cssHeight: (cellH * ROWS) / dpr,
  };
}

const FONT_FAMILY = '"DejaVu Sans Mono", "Liberation Mono", "Cascadia Mono", Consolas, Menlo, monospace';

export class ScreenRenderer {
  constructor(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', { alpha: false });
    this.width = COLUMNS;
    this.cells = new Uint8Array(ROWS * 80 * 2);
    this.drawn = null;  // what the canvas shows, null when all must be drawn
    this.dirty = new Uint8Array(ROWS * 80);  // cells to draw again whatever they hold
    this.cursor = { row: 1, col: 1, visible: false };
    this.cursorOn = true;
    this.blinkOn = true;
    this.layout = null;
    this.frameRequested = false;
    this.beatTimer = null;
    this.hasBlink = false;
  }

  // Fits the screen into `width` x `height` CSS pixels.
  resize(width, height, dpr) {
    const l = cellLayout(width, height, dpr);
    if (this.layout && l.cellW === this.layout.cellW && l.cellH === this.layout.cellH) return;
    this.layout = l;
    this.canvas.width = l.pixelWidth;
    this.canvas.height = l.pixelHeight;
    this.canvas.style.width = `${l.cssWidth}px`;
    this.canvas.style.height = `${l.cssHeight}px`;
    this.fontPx = undefined;  // a resized canvas forgets its drawing state
    this.drawn = null;
    this.requestDraw();
  }

  // A frame of the game: `cells` in the packed layout for `width` columns.
  setFrame(cells, width, cursorRow, cursorCol, cursorVisible) {
    if (width !== this.width) this.drawn = null;
    this.width = width;
    this.canvas.dataset.columns = String(width);
    // Where the cursor shows (row,col) or "hidden", for tests and tools.
    this.canvas.dataset.cursor = cursorVisible ? `${cursorRow},${cursorCol}` : 'hidden';
    this.cells.set(cells.subarray(0, ROWS * width * 2));
    const c = this.cursor;
    if (c.row !== cursorRow || c.col !== cursorCol || c.visible !== cursorVisible) {
      this.markCell(c.row, c.col);
      this.cursor = { row: cursorRow, col: cursorCol, visible: cursorVisible };
      this.markCell(cursorRow, cursorCol);
      // A cursor that moves shows at once, as the hardware's did.
      this.cursorOn = true;
    }
    this.hasBlink = false;
    for (let i = 1; i < ROWS * width * 2; i += 2) {
      if (this.cells[i] & 128) {
        this.hasBlink = true;
        break;
      }
    }
    this.updateTimers();
    this.requestDraw();
  }

  markCell(row, col) {
    if (row >= 1 && row <= ROWS && col >= 1 && col <= this.width) this.dirty[(row - 1) * this.width + col - 1] = 1;
  }

  // The cursor and blinking text change on the page's beat; the timer runs
  // only while something blinks, so a still screen costs nothing.
  updateTimers() {
    const blinking = this.cursor.visible || this.hasBlink;
    if (blinking && this.beatTimer === null) {
      // Timers may fire a little early by performance.now(): the next beat is
      // counted from the one aimed at, not from the moment the timer ran.
      let due = performance.now();
      due += untilNextBeat(due);
      const beat = () => {
        due += BEAT_MS;
        this.beatTimer = setTimeout(beat, Math.max(0, due - performance.now()));
        if (this.cursor.visible) {
          this.cursorOn = !this.cursorOn;
          this.markCell(this.cursor.row, this.cursor.col);
        }
        if (this.hasBlink) {
          this.blinkOn = !this.blinkOn;
          for (let i = 1; i < ROWS * this.width * 2; i += 2) if (this.cells[i] & 128) this.dirty[i >> 1] = 1;
        }
        this.requestDraw();
      };
      this.beatTimer = setTimeout(beat, due - performance.now());
    } else if (!blinking && this.beatTimer !== null) {
      clearTimeout(this.beatTimer);
      this.beatTimer = null;
    }
    if (!this.hasBlink) this.blinkOn = true;
  }

  requestDraw() {
    if (this.frameRequested || !this.layout) return;
    this.frameRequested = true;
    requestAnimationFrame(() => {
      this.frameRequested = false;
      this.draw();
    });
  }

  draw() {
    const ctx = this.ctx;
    const { cellH } = this.layout;
    const cellW = this.width === 80 ? this.layout.cellW / 2 : this.layout.cellW;
    const n = ROWS * this.width * 2;
    const full = !this.drawn || this.drawn.length !== n;
    if (full) this.drawn = new Uint8Array(n);
    const fontPx = Math.max(4, Math.round(cellH * 0.8));
    if (this.fontPx !== fontPx) {
      ctx.font = `${fontPx}px ${FONT_FAMILY}`;
      ctx.textBaseline = 'middle';
      ctx.textAlign = 'center';
      this.fontPx = fontPx;
      this.advance = ctx.measureText('M').width || fontPx * 0.6;
    }
    const scaleX = (cellW * 0.9) / this.advance;
    const cur = this.cursor;
    for (let row = 1; row <= ROWS; ++row) {
      for (let col = 1; col <= this.width; ++col) {
        const i = ((row - 1) * this.width + col - 1) * 2;
        const ch = this.cells[i];
        const attr = this.cells[i + 1];
        const k = i >> 1;
        if (!full && !this.dirty[k] && this.drawn[i] === ch && this.drawn[i + 1] === attr) continue;
        this.dirty[k] = 0;
        this.drawn[i] = ch;
        this.drawn[i + 1] = attr;
        const x = (col - 1) * cellW;
        const y = (row - 1) * cellH;
        const { bg } = decodeAttribute(attr);
        ctx.fillStyle = DOS_COLOURS[bg];
        ctx.fillRect(x, y, cellW, cellH);
        const fg = foregroundOf(attr, this.blinkOn);
        if (fg !== null) {
          ctx.fillStyle = fg;
          const glyph = glyphOf(ch);
          if (glyph === GLYPH_BLOCK) {
            ctx.fillRect(x, y, cellW, cellH);
          } else if (glyph === GLYPH_DIAMOND) {
            const cx = x + cellW / 2;
            const cy = y + cellH / 2;
            const rx = cellW * 0.38;
            const ry = cellH * 0.36;
            ctx.beginPath();
            ctx.moveTo(cx, cy - ry);
            ctx.lineTo(cx + rx, cy);
            ctx.lineTo(cx, cy + ry);
            ctx.lineTo(cx - rx, cy);
            ctx.closePath();
            ctx.fill();
          } else if (glyph === GLYPH_TEXT) {
            ctx.save();
            ctx.translate(x + cellW / 2, y + cellH / 2 + 1);
            ctx.scale(scaleX, 1);
            ctx.fillText(String.fromCharCode(ch), 0, 0);
            ctx.restore();
          }
        }
        if (cur.visible && this.cursorOn && cur.row === row && cur.col === col) {
          // The underline cursor of a DOS text screen, in the cell's own colour.
          ctx.fillStyle = DOS_COLOURS[decodeAttribute(attr).fg];
          const h = Math.max(2, Math.round(cellH / 8));
          ctx.fillRect(x, y + cellH - h - Math.round(cellH / 16), cellW, h);
        }
      }
    }
  }
}
