// A player's first start in the browser: the intro, the start menu, sign-up, level 1 won by
// pointer drags on the canvas; a reload then keeps the profile, its level and the settings.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { firstFrame, frames, startGame, storedFile, waitForStoredFile } from './support.mjs';

const SCREENSHOTS = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build/screenshots');
const EMAIL = 'web.player@example.com';
const PASSWORD = 'correct horse 42';

// Places on the 540 x 960 canvas of the start menu and its sign-in popup.
const TAP_ANYWHERE = [270, 480];
const NEW_ACCOUNT = [270, 655];
const EMAIL_FIELD = [270, 336];
const PASSWORD_FIELD = [270, 432];
const AGREE_BOX = [99, 500];
const SIGN_IN = [270, 597];

let game;
before(async () => { game = await startGame(); });
after(async () => { await game.stop(); });

async function shoot(page, name) {
  fs.mkdirSync(SCREENSHOTS, { recursive: true });
  await page.locator('#canvas').screenshot({ path: path.join(SCREENSHOTS, `web_${name}.png`) });
}

async function tap(page, [x, y]) {
  await page.mouse.click(x, y);
  await frames(page, 20);
}

// The round as the developer build's page function shows it; null off the play screen.
async function board(page) {
  return page.evaluate(() => {
    if (typeof window.plimmTestBoard !== 'function') return null;
    window.plimmTestBoard();
    return window.plimmTestBoardState || null;
  });
}

async function until(page, what, test, limitFrames = 1200) {
  for (let i = 0; i < limitFrames; i += 10) {
    const state = await board(page);
    if (test(state)) return state;
    await frames(page, 10);
  }
  throw new Error(`waited in vain for ${what}: ${JSON.stringify(await board(page))}`);
}

async function drag(page, [from, to]) {
  await page.mouse.move(from[0], from[1]);
  await page.mouse.down();
  for (let i = 1; i <= 4; ++i) {
    await page.mouse.move(from[0] + (to[0] - from[0]) * i / 4, from[1] + (to[1] - from[1]) * i / 4);
    await frames(page, 1);
  }
  await page.mouse.up();
}

// Plays the round shown until it is won, starting over a lost one.
async function winTheLevel(page) {
  let state = await until(page, 'the intro card', (s) => s && s.button);
  await shoot(page, 'intro_card');
  await tap(page, state.button);
  for (let round = 0; round < 6; ++round) {
    for (let move = 0; move < 60; ++move) {
      state = await until(page, 'the board at rest', (s) => s && !s.animating);
      if (state.status !== 'playing') break;
      if (move === 1) await shoot(page, 'after_a_move');
      assert.ok(state.swap, 'the board offers a legal swap');
      await drag(page, state.swap);
      await frames(page, 5);
    }
    state = await until(page, 'the result panel', (s) => s && s.status !== 'playing' && s.button);
    if (state.status === 'won') return state;
    await tap(page, state.button);  // again
    state = await until(page, 'the intro card', (s) => s && s.status === 'playing' && s.button);
    await tap(page, state.button);
  }
  assert.fail('level 1 was not won in six rounds');
}

test('first start: intro, start menu, sign-up, level 1 won by drags; a reload keeps it all', async () => {
  const page = await game.open();
  await firstFrame(page);
  await frames(page, 30);
  await shoot(page, 'intro');
  await tap(page, TAP_ANYWHERE);
  await frames(page, 30);
  await shoot(page, 'start_menu');

  await tap(page, NEW_ACCOUNT);
  await tap(page, EMAIL_FIELD);
  await page.keyboard.type(EMAIL);
  await tap(page, PASSWORD_FIELD);
  await page.keyboard.type(PASSWORD);
  await tap(page, AGREE_BOX);
  await shoot(page, 'sign_up');
  await tap(page, SIGN_IN);

  const won = await winTheLevel(page);
  await frames(page, 30);
  await shoot(page, 'level_won');
  await tap(page, won.button);
  const accounts = await waitForStoredFile(page, 'accounts.cfg', (text) => text.includes(EMAIL) && /current_level\s*=\s*1\b/.test(text));
  const settings = await storedFile(page, 'settings.cfg');
  assert.ok(settings && /splash_seen\s*=\s*true/.test(settings), 'the intro is marked as seen');

  await page.reload();
  await firstFrame(page);
  await frames(page, 90);
  await shoot(page, 'after_reload');
  // The resumed profile is the one saved (only the time it was last played moves on).
  const withoutTime = (text) => text.replace(/^last_played_at=.*$/m, '');
  assert.equal(withoutTime(await storedFile(page, 'accounts.cfg')), withoutTime(accounts), 'the profile came back as it was');
  assert.match(accounts, /coins=\d+/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
