// The web build's figures, beside the desktop's in the same run:
//   - transfer size before the first frame: the page, the program and its data, compressed as
//     the local server sends them (goal: under 15 MB);
//   - time to the first frame in headless chromium, from the page's start (goal: 3 s), beside
//     the desktop's process start to its first frame (app_bench);
//   - the cost of a frame of an idle board and of a cascade in the browser, beside the
//     desktop's idle board (game_bench; goal: within 1.5 times).
// usage: node bench/web/web_bench.mjs   (after ./build.sh web and the desktop benchmarks' build)
//   figures in build/bench_results/web_bench.json; WEB_BENCH_RUNS sets the first-frame runs (3)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { drag, playAsGuest, toTheStartMenu, until } from '../../tests/web/player.mjs';
import { firstFrame, frames, startGame } from '../../tests/web/support.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const RELEASE_SITE = path.join(ROOT, 'build/web/release/site');
const DEV_SITE = path.join(ROOT, 'build/web/dev/site');
const RUNS = Number(process.env.WEB_BENCH_RUNS || 3);
const PAGE_FILES = ['index.html', 'page.js', 'cats.data.js', 'cats.js', 'cats.wasm', 'cats.data'];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

// The bytes that cross the wire for a file, as the browser asks for it (gzip accepted).
function servedBytes(origin, file) {
  return new Promise((resolve, reject) => {
    http.get(`${origin}/${file}`, { headers: { 'Accept-Encoding': 'gzip' } }, (answer) => {
      let size = 0;
      answer.on('data', (chunk) => { size += chunk.length; });
      answer.on('end', () => resolve(size));
    }).on('error', reject);
  });
}

// One Google Benchmark of the desktop build, its time in ms, or null without the program.
// A frame benchmark counts the main thread's time updating and drawing (update_ms + draw_ms),
// as the browser's figure does: the GPU's own time is in neither.
function desktopBenchmark(program, filter) {
  const file = path.join(ROOT, 'build/bench', program);
  if (!fs.existsSync(file)) return null;
  const out = execFileSync(file, [`--benchmark_filter=${filter}`, '--benchmark_format=json'], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, maxBuffer: 1 << 24 });
  const run = JSON.parse(out).benchmarks.find((b) => !b.error_occurred);
  if (!run) return null;
  if (run.update_ms !== undefined) return run.update_ms + run.draw_ms;
  const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1000 }[run.time_unit];
  return run.real_time * scale;
}

async function transferAndFirstFrame() {
  const game = await startGame({ site: RELEASE_SITE });
  try {
    const sizes = {};
    for (const file of PAGE_FILES) sizes[file] = await servedBytes(game.origin, file);
    const times = [];
    for (let run = 0; run < RUNS; ++run) {
      const page = await game.open();
      await firstFrame(page);
      times.push(await page.evaluate(() => window.plimmFirstFrameAt));
      await page.close();
    }
    return { sizes, total: Object.values(sizes).reduce((a, b) => a + b, 0), times };
  } finally {
    await game.stop();
  }
}

// A guest's level 1: the frame costs of the board at rest, then of the moves' cascades.
async function frameCosts() {
  const game = await startGame({ site: DEV_SITE });
  try {
    const page = await game.open();
    await toTheStartMenu(page);
    await playAsGuest(page);
    await frames(page, 120);
    await page.evaluate(() => { Module.frameMs = []; });
    await frames(page, 300);
    const idle = await page.evaluate(() => Module.frameMs.slice());
    const cascade = [];
    for (let move = 0; move < 5; ++move) {
      const state = await until(page, 'the board at rest', (s) => s && !s.animating);
      if (state.status !== 'playing') break;
      await page.evaluate(() => { Module.frameMs = []; });
      await drag(page, state.swap);
      await until(page, 'the move played out', (s) => s && !s.animating);
      cascade.push(...await page.evaluate(() => Module.frameMs.slice()));
    }
    return { idle, cascade };
  } finally {
    await game.stop();
  }
}

const loading = await transferAndFirstFrame();
const costs = await frameCosts();
const desktop = {
  processStartToFirstFrameMs: desktopBenchmark('app_bench', 'BM_ProcessStartToFirstFrame'),
  idleBoardFrameMs: desktopBenchmark('game_bench', 'BM_IdleBoardWithSpecials/0'),
};
const figures = {
  transferBytes: loading.sizes,
  transferTotalMB: loading.total / 1e6,
  firstFrameMs: median(loading.times),
  firstFrameRunsMs: loading.times,
  idleBoardFrameMs: { mean: mean(costs.idle), median: median(costs.idle), frames: costs.idle.length },
  cascadeFrameMs: { mean: mean(costs.cascade), max: Math.max(...costs.cascade), frames: costs.cascade.length },
  desktop,
};
fs.mkdirSync(path.join(ROOT, 'build/bench_results'), { recursive: true });
fs.writeFileSync(path.join(ROOT, 'build/bench_results/web_bench.json'), JSON.stringify(figures, null, 2) + '\n');

const ms = (v) => (v === null || v === undefined ? 'n/a' : `${v.toFixed(1)} ms`);
console.log(`web transfer before the first frame: ${figures.transferTotalMB.toFixed(2)} MB (goal < 15 MB)`);
for (const [file, bytes] of Object.entries(loading.sizes)) console.log(`  ${file}: ${(bytes / 1e6).toFixed(2)} MB`);
console.log(`web first frame: ${ms(figures.firstFrameMs)} after the page's start (goal < 3000 ms); runs ${loading.times.map((t) => t.toFixed(0)).join(', ')}`);
console.log(`desktop process start to first frame: ${ms(desktop.processStartToFirstFrameMs)}`);
console.log(`web idle board: ${ms(figures.idleBoardFrameMs.mean)} a frame (median ${ms(figures.idleBoardFrameMs.median)}); desktop ${ms(desktop.idleBoardFrameMs)} (goal within 1.5x)`);
console.log(`web cascade: ${ms(figures.cascadeFrameMs.mean)} a frame, at most ${ms(figures.cascadeFrameMs.max)}, over ${figures.cascadeFrameMs.frames} frames`);
