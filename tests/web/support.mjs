// The browser tests' fixture: a real game server (test payments, a fresh database) and the
// web build's page on one origin in front of it (web/serve.mjs), played in Debian's headless
// chromium through playwright-core.
//   const game = await startGame();            // WEB_SITE: the developer build's site folder
//   const page = await game.open();            // a fresh profile; page.errors collects console errors
//   await game.open({ players: true });        // the players' build (WEB_RELEASE_SITE), same server
//   await game.stop();
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../../web/serve.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = process.env.WEB_SITE || path.join(ROOT, 'build/web/dev/site');
export const RELEASE_SITE = process.env.WEB_RELEASE_SITE || path.join(ROOT, 'build/web/release/site');
const GAME_SERVER = process.env.GAME_SERVER || path.join(ROOT, 'build/server/game_server');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
// The page's bar above the canvas; the window leaves the canvas 540 x 960 under it.
export const BAR = 32;
export const VIEWPORT = { width: 540, height: 960 + BAR };
export const LOAD_LIMIT_MS = 30000;  // a loaded machine still draws the first frame well within it

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, child) {
  for (let i = 0; i < 200; ++i) {
    if (child.exitCode !== null) throw new Error(`the game server ended (${child.exitCode})`);
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`the game server does not listen on ${port}`);
}

// The game server, or with { server: false } a port where none listens (a server that is down);
// the page's files from `site`; the players' build on an origin of its own in front of the same
// server.
export async function startGame({ server = true, site: siteDir = SITE } = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'web_test_'));
  const apiPort = await freePort();
  const site = await startServer({ root: siteDir, api: `http://127.0.0.1:${apiPort}` });
  const origin = `http://127.0.0.1:${site.address().port}`;
  const playersSite = await startServer({ root: RELEASE_SITE, api: `http://127.0.0.1:${apiPort}` });
  const playersOrigin = `http://127.0.0.1:${playersSite.address().port}`;
  let child = null;
  if (server) {
    child = spawn(GAME_SERVER, [`--port=${apiPort}`, `--db=${path.join(folder, 'game.db')}`, '--test-payments',
                                `--public-url=${origin}`], { stdio: ['ignore', 'ignore', 'pipe'] });
    child.stderr.on('data', () => {});
    await waitForPort(apiPort, child);
  }
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'],
  });
  const contexts = [];
  return {
    origin,
    browser,
    // A page in a fresh browser profile, or in the profile of `context` (a reload's next tab);
    // of the players' build with `players` (page.players). page.warnings collects console warnings.
    async open({ context, locale = 'en-US', query = '', players = false } = {}) {
      if (!context) {
        context = await browser.newContext({ viewport: VIEWPORT, locale });
        contexts.push(context);
      }
      const page = await context.newPage();
      page.players = players;
      page.errors = [];
      page.warnings = [];
      page.on('console', (message) => {
        if (message.type() === 'error') page.errors.push(message.text());
        if (message.type() === 'warning') page.warnings.push(message.text());
      });
      page.on('pageerror', (error) => page.errors.push(String(error)));
      await page.goto(`${players ? playersOrigin : origin}/${query}`);
      return page;
    },
    async stop() {
      for (const context of contexts) await context.close().catch(() => {});
      await browser.close();
      await new Promise((resolve) => site.close(resolve));
      await new Promise((resolve) => playersSite.close(resolve));
      if (child) {
        child.kill('SIGTERM');
        await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
      }
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

// The player's profile as the game server keeps it, asked in a session of the test's own.
export async function serverProfile(origin, email, password) {
  const login = await fetch(`${origin}/api/auth/login-or-register`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ email, password }) });
  const token = login.headers.get('set-auth-token');
  return (await fetch(`${origin}/api/game/profile`, { headers: { Authorization: `Bearer ${token}` } })).json();
}

// Resolves once the game has put its first frame on the canvas (the loading screen is gone).
export async function firstFrame(page) {
  await page.waitForFunction(() => window.plimmFirstFrameAt !== undefined, null, { timeout: LOAD_LIMIT_MS });
}

// Frames of the game pass as the browser draws them: waiting is counted in animation frames.
export async function frames(page, count) {
  await page.evaluate((n) => new Promise((resolve) => {
    const next = () => (n-- <= 0 ? resolve() : requestAnimationFrame(next));
    next();
  }), count);
}

// The text of a file of the user data folder as the browser keeps it (IndexedDB), or null.
export async function storedFile(page, name) {
  return page.evaluate((file) => new Promise((resolve, reject) => {
    const home = '/home/web_user/.local/share';
    const open = indexedDB.open(home);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(`${home}/plimm/${file}`);
      get.onsuccess = () => resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => reject(get.error);
    };
  }), name);
}

// Waits until the page's copy in IndexedDB of a user data file satisfies `test`.
export async function waitForStoredFile(page, name, test, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const text = await storedFile(page, name);
    if (text !== null && test(text)) return text;
    if (Date.now() > until) throw new Error(`${name} in the browser's storage: ${text}`);
    await frames(page, 5);
  }
}
