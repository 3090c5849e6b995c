// The web players' build (no developer controls, no test hooks) in the pictures shown beside
// the desktop players' build's: the start menu, level 1 after a move, the store. The players'
// build cannot tell where a legal swap is: the developer build, dealt the same board, does.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { EMAIL, PASSWORD, PLAY_AS_GUEST, SCREENSHOTS, drag, shoot, signUp, tap, toTheStartMenu, until, winTheLevel } from './player.mjs';
import { VIEWPORT, frames, serverProfile, startGame } from './support.mjs';

const COIN_BUTTON = [438, 113];  // the level map's

let game;
before(async () => { game = await startGame(); });
after(async () => { await game.stop(); });

const serverLevel = async (email) => (await serverProfile(game.origin, email, PASSWORD)).currentLevel;

// A browser profile whose random numbers are all alike: every page in it deals the same board.
async function fixedRandomContext() {
  const context = await game.browser.newContext({ viewport: VIEWPORT, locale: 'en-US' });
  await context.addInitScript(() => {
    crypto.getRandomValues = (array) => {
      new Uint8Array(array.buffer, array.byteOffset, array.byteLength).fill(42);
      return array;
    };
  });
  return context;
}

// The picture stands beside the desktop's, made just now.
async function shootBesideDesktop(page, name) {
  const since = Date.now() - 1000;
  await shoot(page, name);
  const beside = path.join(SCREENSHOTS, `web_beside_desktop_${name}.png`);
  assert.ok(fs.existsSync(beside) && fs.statSync(beside).mtimeMs >= since, `${beside} is new (the desktop's tests write their picture first)`);
}

test('the players\' start menu beside the desktop\'s', async () => {
  const page = await game.open({ players: true });
  await toTheStartMenu(page);
  await shootBesideDesktop(page, 'start_menu');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the players\' level 1 after a move beside the desktop\'s', async () => {
  const dealer = await fixedRandomContext();
  const developer = await game.open({ context: dealer });
  await toTheStartMenu(developer);
  await tap(developer, PLAY_AS_GUEST);
  const card = await until(developer, 'the intro card', (s) => s && s.button);
  await tap(developer, card.button);
  const board = await until(developer, 'the board at rest', (s) => s && !s.animating && !s.button);
  assert.ok(board.swap, 'the developer build names a legal swap');

  const players = await fixedRandomContext();
  const page = await game.open({ context: players, players: true });
  await toTheStartMenu(page);
  await tap(page, PLAY_AS_GUEST);
  await frames(page, 60);
  await tap(page, card.button);
  await frames(page, 120);
  // The developer build's hook is there on the play screen: this page is of the players' build.
  assert.equal(await page.evaluate(() => typeof window.plimmTestBoard), 'undefined', 'the players\' build has no test hook');
  const before = await page.locator('#canvas').screenshot();
  await drag(page, board.swap);
  await frames(page, 120);
  assert.notDeepEqual(await page.locator('#canvas').screenshot(), before, 'the move was taken');
  await shootBesideDesktop(page, 'after_a_move');
  assert.deepEqual(page.errors, []);
  await players.close();
  await dealer.close();
});

test('the players\' store beside the desktop\'s', async () => {
  // Level 1 won in the developer build puts the player on the map, the server keeps it.
  const developer = await game.open();
  await toTheStartMenu(developer);
  await signUp(developer);
  const won = await winTheLevel(developer);
  await tap(developer, won.button);
  for (let i = 0; i < 100 && (await serverLevel(EMAIL)) < 1; ++i) await frames(developer, 10);
  assert.equal(await serverLevel(EMAIL), 1, 'the server keeps the won level');
  await developer.close();

  const page = await game.open({ players: true });
  await toTheStartMenu(page);
  await signUp(page, EMAIL, PASSWORD);  // signs the player in
  await frames(page, 120);
  await tap(page, COIN_BUTTON);
  await frames(page, 30);
  await shootBesideDesktop(page, 'store');
  assert.deepEqual(page.errors, []);
  await page.close();
});
