// The web build with its game server down: the page still plays, as the desktop build does
// offline. The browser itself reports each refused request as a console error of the page
// ("Failed to load resource"); those are the only errors allowed.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { board, drag, playAsGuest, shoot, toTheStartMenu, until } from './player.mjs';
import { frames, startGame } from './support.mjs';

let game;
before(async () => { game = await startGame({ server: false }); });
after(async () => { await game.stop(); });

test('with the server down a guest still plays a level', async () => {
  const page = await game.open();
  await toTheStartMenu(page);
  await shoot(page, 'offline_start_menu');
  let state = await playAsGuest(page);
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
