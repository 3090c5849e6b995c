// A local server for the web build: the page's files from one folder and, on the same origin,
// the game server's API and pages passed through to it, so the game in the page talks to its
// own origin as it will once the game server serves the page itself.
//   node web/serve.mjs SITE_DIR [--port=8080] [--api=http://127.0.0.1:3000]
// Used by ./build.sh web and by the browser tests (startServer).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.ogg': 'audio/ogg', '.png': 'image/png',
};
const API_PREFIXES = ['/api/', '/terms', '/privacy'];

function serveFile(root, request, response) {
  const pathname = decodeURIComponent(new URL(request.url, 'http://local').pathname);
  const file = path.join(root, pathname.endsWith('/') ? pathname + 'index.html' : pathname);
  if (!file.startsWith(root + path.sep)) {  // no way out of the folder
    response.writeHead(403).end();
    return;
  }
  fs.readFile(file, (error, bytes) => {
    if (error) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-cache' });
    response.end(bytes);
  });
}

function passToApi(api, request, response) {
  const target = new URL(request.url, api);
  const upstream = http.request(target, { method: request.method, headers: { ...request.headers, host: target.host } },
    (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
  upstream.on('error', () => response.writeHead(502).end());
  request.pipe(upstream);
}

// Resolves to the listening server; port 0 takes a free one (server.address().port).
export function startServer({ root, port = 0, api = '' }) {
  const folder = path.resolve(root);
  const server = http.createServer((request, response) => {
    if (api && API_PREFIXES.some((prefix) => request.url.startsWith(prefix))) passToApi(api, request, response);
    else serveFile(folder, request, response);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const options = Object.fromEntries(process.argv.slice(3).map((arg) => arg.replace(/^--/, '').split('=')));
  const server = await startServer({ root: process.argv[2], port: Number(options.port || 8080), api: options.api || '' });
  console.log(`The web build: http://127.0.0.1:${server.address().port}/`);
}
