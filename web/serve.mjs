// SPDX-License-Identifier: GPL-3.0-or-later
// A static file server for the built page, on the loopback address only:
//   node web/serve.mjs SITE_DIR [PORT]     (PORT 0 picks a free one)
// It prints "serving http://127.0.0.1:PORT/" once it listens. Used by
// scripts/web --serve and by the browser test.
//
// What a static host needs to serve the page well, as this one does: the
// precompressed files beside the large ones (korvanth.wasm.br and .gz, and
// so on, written by the build) sent in their place to a browser that
// accepts them, with Content-Encoding and Vary: Accept-Encoding; an ETag
// for each file (and each encoding of it) so that a browser asks again
// cheaply (304 Not Modified); and Cache-Control: no-cache, since the files
// keep their names from build to build. The service worker keeps the page
// for offline play and for the visits after the first.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
};

// The encodings a request accepts ("br", "gzip"), by its Accept-Encoding.
export function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find((m) => m);
    if (name && !(q && Number(q[1]) === 0)) accepted.add(name);
  }
  return accepted;
}

// Whether If-None-Match names `etag` (or is "*").
export function etagMatches(header, etag) {
  if (!header) return false;
  return header.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === '*' || t === etag);
}

const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

export function startServer(siteDir, port = 0) {
  const root = resolve(siteDir);
  // ETags by file, made from the contents once for each modification time.
  const tags = new Map();
  async function etagOf(file, info, body) {
    const key = `${file}:${info.mtimeMs}:${info.size}`;
    if (!tags.has(key)) tags.set(key, createHash('sha256').update(body).digest('base64url').slice(0, 22));
    return tags.get(key);
  }
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    let file = resolve(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      let info = await stat(file);
      if (info.isDirectory()) {
        file = join(file, 'index.html');
        info = await stat(file);
      }
      const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                        // Asked again every time (cheaply, by the ETag), so a new
                        // build shows at the next load.
                        'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
      // A precompressed copy, when the browser takes it and it is not older
      // than the file.
      const accepted = acceptedEncodings(req.headers['accept-encoding']);
      let body = null;
      let tag = null;
      for (const [encoding, suffix] of ENCODINGS) {
        if (!accepted.has(encoding)) continue;
        const packed = await stat(file + suffix).catch(() => null);
        if (!packed || !packed.isFile() || packed.mtimeMs < info.mtimeMs) continue;
        body = await readFile(file + suffix);
        headers['Content-Encoding'] = encoding;
        tag = `${await etagOf(file + suffix, packed, body)}-${encoding}`;
        break;
      }
      if (body === null) {
        body = await readFile(file);
        tag = await etagOf(file, info, body);
      }
      headers.ETag = `"${tag}"`;
      if (etagMatches(req.headers['if-none-match'], headers.ETag)) {
        delete headers['Content-Type'];
        delete headers['Content-Encoding'];
        res.writeHead(304, headers).end();
        return;
      }
      headers['Content-Length'] = body.length;
      server.bodyBytes += req.method === 'HEAD' ? 0 : body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
    }
  });
  // What went over the wire: every byte the server wrote (headers too), and
  // the bytes of the files' bodies alone; the browser test resets both.
  server.bodyBytes = 0;
  const sockets = new Set();
  let closedBytes = 0;
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  let base = 0;
  server.bytesSent = () => {
    let n = closedBytes;
    for (const s of sockets) n += s.bytesWritten;
    return n - base;
  };
  server.resetCounts = () => {
    base += server.bytesSent();
    server.bodyBytes = 0;
  };
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [siteDir, port] = process.argv.slice(2);
  if (!siteDir) {
    console.error('usage: node serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const server = await startServer(siteDir, Number(port || 8080));
  console.log(`serving http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
