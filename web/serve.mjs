// A local server for the web build: the page's files from one folder and, on the same origin,
// the game server's API and pages passed through to it, so the game in the page and the
// checkout script it runs talk to the page's own origin (no cross-origin requests at all).
//   node web/serve.mjs SITE_DIR [--port=8080] [--api=http://127.0.0.1:3000]
// Used by ./build.sh web and by the browser tests (startServer).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.ogg': 'audio/ogg', '.png': 'image/png', '.json': 'application/json',
};
// Already compressed: sent as they are.
const STORED = new Set(['.ogg', '.png']);
const API_PREFIXES = ['/api/', '/pay/', '/terms', '/privacy'];

// Compressed bodies, made once per version of a file (its size and time).
const gzipped = new Map();
function gzipOf(file, stat, bytes) {
  const version = `${stat.size}-${stat.mtimeMs}`;
  const kept = gzipped.get(file);
  if (kept && kept.version === version) return kept.body;
  const body = zlib.gzipSync(bytes, { level: 9 });
  gzipped.set(file, { version, body });
  return body;
}

function serveFile(root, request, response) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(request.url, 'http://local').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  const file = path.join(root, pathname.endsWith('/') ? pathname + 'index.html' : pathname);
  if (!file.startsWith(root + path.sep)) {  // no way out of the folder
    response.writeHead(403).end();
    return;
  }
  fs.stat(file, (error, stat) => {
    if (error || !stat.isFile()) {
      response.writeHead(404).end();
      return;
    }
    // Every file is checked again on each load (the build changes them under the same
    // names); an unchanged one comes back as 304 without its body.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', ETag: etag, Vary: 'Accept-Encoding' };
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, headers).end();
      return;
    }
    fs.readFile(file, (readError, bytes) => {
      if (readError) {
        response.writeHead(404).end();
        return;
      }
      let body = bytes;
      if (!STORED.has(path.extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = gzipOf(file, stat, bytes);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    });
  });
}

function passToApi(api, request, response) {
  const target = new URL(request.url, api);
  const upstream = http.request(target, { method: request.method, headers: { ...request.headers, host: target.host } },
    (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
  upstream.on('error', () => {
    if (!response.headersSent) response.writeHead(502);
    response.end();
  });
  request.pipe(upstream);
}

// Resolves to the listening server; port 0 takes a free one (server.address().port).
export function startServer({ root, port = 0, api = '' }) {
  const folder = path.resolve(root);
  const server = http.createServer((request, response) => {
    if (api && API_PREFIXES.some((prefix) => request.url.startsWith(prefix))) passToApi(api, request, response);
    else serveFile(folder, request, response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const options = Object.fromEntries(process.argv.slice(3).map((arg) => arg.replace(/^--/, '').split('=')));
  const server = await startServer({ root: process.argv[2], port: Number(options.port || 8080), api: options.api || '' });
  console.log(`The web build: open http://127.0.0.1:${server.address().port}/ (Ctrl+C ends it)`);
}
