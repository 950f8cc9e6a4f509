// SPDX-License-Identifier: GPL-3.0-or-later
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync, existsSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { acceptedEncodings, etagMatches, startServer } from '../../../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));

function fetchRaw(port, path, headers = {}) {
  return new Promise((done, fail) => {
    get({ host: '127.0.0.1', port, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', fail);
  });
}

test('the encodings a request accepts', () => {
  assert.deepEqual([...acceptedEncodings('gzip, deflate, br')], ['gzip', 'deflate', 'br']);
  assert.deepEqual([...acceptedEncodings('br;q=0, gzip;q=0.5')], ['gzip']);
  assert.deepEqual([...acceptedEncodings(undefined)], []);
  assert.ok(etagMatches('"a", W/"b"', '"b"'));
  assert.ok(!etagMatches('"a"', '"b"'));
  assert.ok(etagMatches('*', '"b"'));
});

test('precompressed copies are written by the build and sent with their encoding, ETag and Cache-Control', async () => {
  const site = mkdtempSync(join(tmpdir(), 'korvanth-serve-'));
  try {
    const big = 'KORVANTH '.repeat(2000);
    writeFileSync(join(site, 'big.js'), big);
    writeFileSync(join(site, 'small.css'), 'a{}');
    writeFileSync(join(site, 'stale.js.gz'), 'left over');
    const r = spawnSync(process.execPath, [join(here, '..', '..', '..', 'web', 'precompress.mjs'), site]);
    assert.equal(r.status, 0, String(r.stderr));
    assert.equal(brotliDecompressSync(readFileSync(join(site, 'big.js.br'))).toString(), big);
    assert.equal(gunzipSync(readFileSync(join(site, 'big.js.gz'))).toString(), big);
    assert.ok(!existsSync(join(site, 'small.css.br')) && !existsSync(join(site, 'stale.js.gz')));

    const server = await startServer(site, 0);
    const { port } = server.address();
    try {
      const cases = [['br, gzip', 'br', brotliDecompressSync], ['gzip', 'gzip', gunzipSync], ['', undefined, (b) => b]];
      const tags = new Set();
      for (const [accept, encoding, unpack] of cases) {
        const res = await fetchRaw(port, '/big.js', { 'Accept-Encoding': accept });
        assert.equal(res.status, 200);
        assert.equal(res.headers['content-encoding'], encoding, accept);
        assert.equal(res.headers['cache-control'], 'no-cache');
        assert.equal(res.headers.vary, 'Accept-Encoding');
        assert.equal(unpack(res.body).toString(), big);
        tags.add(res.headers.etag);
        const again = await fetchRaw(port, '/big.js', { 'Accept-Encoding': accept, 'If-None-Match': res.headers.etag });
        assert.equal(again.status, 304);
        assert.equal(again.body.length, 0);
      }
      assert.equal(tags.size, 3, 'each encoding has its own ETag');
      // A copy older than its file is not sent.
      const old = new Date(Date.now() - 60000);
      utimesSync(join(site, 'big.js.br'), old, old);
      const fresh = await fetchRaw(port, '/big.js', { 'Accept-Encoding': 'br, gzip' });
      assert.equal(fresh.headers['content-encoding'], 'gzip');
      assert.ok(server.bytesSent() > 0);
    } finally {
      server.closeAllConnections();
      server.close();
    }
  } finally {
    rmSync(site, { recursive: true, force: true });
  }
});
