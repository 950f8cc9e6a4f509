// SPDX-License-Identifier: GPL-3.0-or-later
// Writes FILE.br and FILE.gz beside each large file of the built page, for a
// server to send in its place (Content-Encoding), and removes such copies
// that a file no longer has:
//   node web/precompress.mjs SITE_DIR
import { readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.wasm', '.data', '.json', '.txt']);
const SMALLEST = 1024;  // below this a packed copy saves less than its headers cost

const site = process.argv[2];
if (!site) {
  console.error('usage: node precompress.mjs SITE_DIR');
  process.exit(2);
}
const names = readdirSync(site);
for (const name of names) {
  const file = join(site, name);
  if (name.endsWith('.br') || name.endsWith('.gz') || !statSync(file).isFile()) continue;
  const body = readFileSync(file);
  const packs = COMPRESSIBLE.has(extname(name)) && body.length >= SMALLEST ? [
    ['.br', brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
                                                 [constants.BROTLI_PARAM_SIZE_HINT]: body.length } })],
    ['.gz', gzipSync(body, { level: 9 })],
  ] : [];
  for (const suffix of ['.br', '.gz']) {
    const packed = packs.find(([s]) => s === suffix);
    if (packed && packed[1].length < body.length) writeFileSync(file + suffix, packed[1]);
    else rmSync(file + suffix, { force: true });
  }
}
// Copies whose file is gone.
for (const name of names) {
  const m = /^(.*)\.(br|gz)$/.exec(name);
  if (m && !names.includes(m[1])) rmSync(join(site, name), { force: true });
}
