// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PANEL, chartSvg, label, parsePlot, ticks, valueRange } from '../../../web/page/chart.js';

const GAME = 'axis\tTurns from the start of the Pass\n' +
             'series\tline\tDragonriders present\n0 90\n0.05 88\n0.1 92\n' +
             'series\tbars\tThread fallen at each Threadfall (clumps)\n0.075 123\n';

test('the game\'s series, read', () => {
  const plot = parsePlot(GAME);
  assert.equal(plot.axis, 'Turns from the start of the Pass');
  assert.equal(plot.nothing, null);
  assert.deepEqual(plot.series, [
    { bars: false, title: 'Dragonriders present', points: [[0, 90], [0.05, 88], [0.1, 92]] },
    { bars: true, title: 'Thread fallen at each Threadfall (clumps)', points: [[0.075, 123]] },
  ]);
  const none = parsePlot('axis\tTurns\nnothing\tThe chronicle has nothing to draw yet.\n');
  assert.deepEqual(none, { axis: 'Turns', series: [], nothing: 'The chronicle has nothing to draw yet.' });
});

test('round values for the scales', () => {
  const cases = [[0, 5, 4, [0, 1, 2, 3, 4, 5]], [0, 92, 4, [0, 20, 40, 60, 80]], [0, 1, 4, [0, 0.2, 0.4, 0.6, 0.8, 1]],
                 [0.3, 0.9, 5, [0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9]], [-3, 3, 4, [-2, 0, 2]], [2, 2, 4, [2]],
                 [0, 0.1, 5, [0, 0.02, 0.04, 0.06, 0.08, 0.1]], [12.35, 12.9, 5, [12.4, 12.5, 12.6, 12.7, 12.8, 12.9]]];
  for (const [lo, hi, n, want] of cases) assert.deepEqual(ticks(lo, hi, n), want, `${lo}..${hi}`);
  assert.deepEqual([1, 2.5, 0.1 + 0.2, 1e-12].map(label), ['1', '2.5', '0.3', '0']);
  // From 0, as the terminal's scale; a flat series still spans something.
  assert.deepEqual(valueRange([[0, 3], [1, 4]]), [0, 4]);
  assert.deepEqual(valueRange([[0, -2], [1, 4]]), [-2, 4]);
  assert.deepEqual(valueRange([[0, 0]]), [0, 1]);
});

// The numbers of the attributes of elements of `kind` in the chart.
function shapes(svg, kind) {
  return [...svg.matchAll(new RegExp(`<${kind} ([^>]*)/>`, 'g'))].map((m) =>
    Object.fromEntries([...m[1].matchAll(/(\w+)="([^"]*)"/g)].map(([, k, v]) => [k, v])));
}

test('each series is a panel with its title and labelled axes, its values where they belong', () => {
  const svg = chartSvg(parsePlot(GAME));
  assert.match(svg, /^<svg [^>]*role="img"[^>]*>/);
  assert.equal((svg.match(/<g class="panel">/g) || []).length, 2);
  assert.equal((svg.match(/>Turns from the start of the Pass</g) || []).length, 2, 'each panel names its time axis');
  assert.match(svg, /<text class="title"[^>]*>Dragonriders present</);
  // Both panels share the span of time: 0 at the left edge, 0.1 at the right.
  const w = PANEL.width - PANEL.left - PANEL.right;
  const h = PANEL.height - PANEL.top - PANEL.bottom;
  const [line] = shapes(svg, 'polyline');
  const points = line.points.split(' ').map((xy) => xy.split(',').map(Number));
  assert.deepEqual(points.map(([x]) => x), [PANEL.left, PANEL.left + w / 2, PANEL.left + w]);
  // The values on a scale from 0 to the largest, 92.
  const y = (v) => PANEL.top + h - (v / 92) * h;
  assert.deepEqual(points.map(([, yy]) => yy), [90, 88, 92].map((v) => Number(y(v).toFixed(1))));
  // The fall's bar rises from 0 to its 123 in the second panel, at its moment.
  const [bar] = shapes(svg, 'rect');
  assert.equal(Number(bar.x) + 2, Number((PANEL.left + w * 0.75).toFixed(1)));
  assert.equal(Number(bar.y), PANEL.height + PANEL.top);
  assert.equal(Number(bar.height), h);
  // The value labels of the first panel: round numbers up to 92.
  const values = [...svg.matchAll(/<text class="value"[^>]*>([^<]*)</g)].map((m) => m[1]);
  assert.deepEqual(values.slice(0, 5), ['0', '20', '40', '60', '80']);
  const turns = [...svg.matchAll(/<text class="turn"[^>]*>([^<]*)</g)].map((m) => m[1]);
  assert.equal(turns[0], '0');
  assert.equal(turns[turns.length - 1], '0.1');
});

test('a title is text, never markup, and nothing to draw draws nothing', () => {
  const svg = chartSvg(parsePlot('axis\tTurns <b>\nseries\tline\tA & B <script>\n0 1\n'));
  assert.ok(svg.includes('A &amp; B &lt;script&gt;'));
  assert.ok(!svg.includes('<script>') && !svg.includes('<b>'));
  // One sample alone is a point at the start of its own span, and no Turn
  // before it is shown.
  const [dot] = shapes(svg, 'circle');
  assert.equal(Number(dot.cx), PANEL.left);
  const turns = [...svg.matchAll(/<text class="turn"[^>]*>([^<]*)</g)].map((m) => Number(m[1]));
  assert.deepEqual([turns[0], turns[turns.length - 1]], [0, 0.05]);
  assert.equal(chartSvg(parsePlot('axis\tTurns\nnothing\tNothing yet.\n')), '');
});
