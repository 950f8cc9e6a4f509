// SPDX-License-Identifier: GPL-3.0-or-later
// The chronicle's pictures as an SVG chart: the series that the terminal's
// `korvanth --chronicle LETTER --plot` draws (web/web_main.cpp hands them
// over), one panel each over the same span of Turns, with labelled axes.
// Samples of the standing are a line; the Threadfalls and the flights one
// bar each.

// The game's text: "axis<tab>LABEL", then "series<tab>line|bars<tab>TITLE"
// each followed by "TURN VALUE" lines; or "nothing<tab>WHY".
export function parsePlot(text) {
  const plot = { axis: '', series: [], nothing: null };
  let series = null;
  for (const line of text.split('\n')) {
    if (line === '') continue;
    const tab = line.split('\t');
    if (tab[0] === 'axis') {
      plot.axis = tab.slice(1).join('\t');
    } else if (tab[0] === 'nothing') {
      plot.nothing = tab.slice(1).join('\t');
    } else if (tab[0] === 'series') {
      series = { bars: tab[1] === 'bars', title: tab.slice(2).join('\t'), points: [] };
      plot.series.push(series);
    } else if (series) {
      const [t, v] = line.split(' ').map(Number);
      if (Number.isFinite(t) && Number.isFinite(v)) series.points.push([t, v]);
    }
  }
  return plot;
}

// About `count` steps of round values from `lo` to `hi` (1, 2 or 5 times a
// power of ten, the nearest to an even step), all within them.
export function ticks(lo, hi, count = 4) {
  if (!(hi > lo)) return [lo];
  const rough = (hi - lo) / count;
  const power = 10 ** Math.floor(Math.log10(rough));
  const m = rough / power;
  const step = (m < 1.5 ? 1 : m < 3 ? 2 : m < 7 ? 5 : 10) * power;
  const out = [];
  for (let k = Math.ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; ++k) out.push(Number((k * step).toFixed(10)));
  return out;
}

// A number as an axis shows it: whole, or with no more decimals than need be.
export function label(v) {
  if (Math.abs(v - Math.round(v)) < 1e-9) return String(Math.round(v));
  return String(Number(v.toFixed(2)));
}

function escape(text) {
  return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}

// The value range a panel spans: from 0 (or below, for values under it) to
// the largest value, as the terminal's scale.
export function valueRange(points) {
  const lo = points.reduce((m, [, v]) => Math.min(m, v), 0);
  let hi = points.reduce((m, [, v]) => Math.max(m, v), -Infinity);
  if (!(hi > lo)) hi = lo + 1;
  return [lo, hi];
}

// The standing is sampled every 100 units of game time, a twentieth of a Turn.
export const SAMPLE_TURNS = 0.05;

export const PANEL = { width: 560, height: 170, left: 52, right: 16, top: 26, bottom: 40 };

// The chart of `plot` (parsePlot's) as SVG text: a panel a series, one under
// another, each with its title, a value scale at the left and the Turns
// under it.
export function chartSvg(plot) {
  const shown = plot.series.filter((s) => s.points.length);
  const p = PANEL;
  if (!shown.length) return '';
  let t0 = Infinity;
  let t1 = -Infinity;
  for (const s of shown) {
    for (const [t] of s.points) {
      t0 = Math.min(t0, t);
      t1 = Math.max(t1, t);
    }
  }
  // A single moment still spans something: the span of a sample of the
  // standing, from it on.
  if (!(t1 > t0)) t1 = t0 + SAMPLE_TURNS;
  const w = p.width - p.left - p.right;
  const h = p.height - p.top - p.bottom;
  const x = (t) => p.left + ((t - t0) / (t1 - t0)) * w;
  const height = p.height * shown.length;
  const out = [`<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${p.width} ${height}" width="${p.width}" ` +
               `height="${height}" role="img" aria-label="${escape(`The weyr's standing over time: ${shown.length} ` +
               `charts over ${plot.axis || 'time'}, from ${label(t0)} to ${label(t1)}`)}">`];
  shown.forEach((s, n) => {
    const [lo, hi] = valueRange(s.points);
    const top = n * p.height + p.top;
    const y = (v) => top + h - ((v - lo) / (hi - lo)) * h;
    const last = s.points[s.points.length - 1];
    out.push(`<g class="panel"><title>${escape(`${s.title}: ${s.points.length} ` +
             `${s.points.length === 1 ? 'value' : 'values'}, the last ${label(last[1])}`)}</title>`);
    out.push(`<text class="title" x="${p.left}" y="${top - 8}">${escape(s.title)}</text>`);
    // The value scale, with its grid.
    for (const v of ticks(lo, hi)) {
      const yy = y(v).toFixed(1);
      out.push(`<line class="grid" x1="${p.left}" x2="${p.left + w}" y1="${yy}" y2="${yy}"/>`);
      out.push(`<text class="value" x="${p.left - 6}" y="${yy}" text-anchor="end" dominant-baseline="middle">` +
               `${label(v)}</text>`);
    }
    // The Turns.
    for (const t of ticks(t0, t1, 5)) {
      const xx = x(t).toFixed(1);
      out.push(`<line class="tick" x1="${xx}" x2="${xx}" y1="${top + h}" y2="${top + h + 4}"/>`);
      out.push(`<text class="turn" x="${xx}" y="${top + h + 16}" text-anchor="middle">${label(t)}</text>`);
    }
    out.push(`<line class="axis" x1="${p.left}" x2="${p.left}" y1="${top}" y2="${top + h}"/>`);
    out.push(`<line class="axis" x1="${p.left}" x2="${p.left + w}" y1="${top + h}" y2="${top + h}"/>`);
    out.push(`<text class="axis-label" x="${p.left + w / 2}" y="${top + h + 32}" text-anchor="middle">` +
             `${escape(plot.axis)}</text>`);
    if (s.bars) {
      const base = y(Math.max(lo, 0));
      for (const [t, v] of s.points) {
        const top2 = Math.min(base, y(v));
        out.push(`<rect class="bar" x="${(x(t) - 2).toFixed(1)}" y="${top2.toFixed(1)}" width="4" ` +
                 `height="${Math.max(1, Math.abs(base - y(v))).toFixed(1)}"/>`);
      }
    } else if (s.points.length === 1) {
      out.push(`<circle class="point" cx="${x(last[0]).toFixed(1)}" cy="${y(last[1]).toFixed(1)}" r="2.5"/>`);
    } else {
      const points = [...s.points].sort((a, b) => a[0] - b[0]).map(([t, v]) => `${x(t).toFixed(1)},${y(v).toFixed(1)}`);
      out.push(`<polyline class="line" points="${points.join(' ')}"/>`);
    }
    out.push('</g>');
  });
  out.push('</svg>');
  return out.join('');
}
