// The web build with its game server down: the page still plays, as the desktop build does
// offline. The browser itself reports each refused request as a console error of the page
// ("Failed to load resource"); those are the only errors allowed.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { TAP_ANYWHERE, board, drag, shoot, tap, until } from './player.mjs';
import { firstFrame, frames, startGame } from './support.mjs';

const PLAY_AS_GUEST = [270, 733];

let game;
before(async () => { game = await startGame({ server: false }); });
after(async () => { await game.stop(); });

test('with the server down a guest still plays a level', async () => {
  const page = await game.open();
  await firstFrame(page);
  await frames(page, 30);
  await tap(page, TAP_ANYWHERE);
  await frames(page, 30);
  await shoot(page, 'offline_start_menu');
  await tap(page, PLAY_AS_GUEST);
  let state = await until(page, 'the intro card', (s) => s && s.button);
  await tap(page, state.button);
  state = await until(page, 'the board at rest', (s) => s && !s.animating && !s.button);
  for (let move = 0; move < 3; ++move) {
    state = await until(page, 'the board at rest', (s) => s && !s.animating);
    await drag(page, state.swap);
    await frames(page, 5);
  }
  await until(page, 'the board at rest', (s) => s && !s.animating);
  await shoot(page, 'offline_level');
  assert.equal((await board(page)).status, 'playing');
  const unexpected = page.errors.filter((text) => !text.startsWith('Failed to load resource'));
  assert.deepEqual(unexpected, []);
  await page.close();
});
