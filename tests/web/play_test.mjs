// A player's first start in the browser: the intro, the start menu, sign-up, level 1 won by
// pointer drags on the canvas; a reload then keeps the profile, its level and the settings.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { EMAIL, TAP_ANYWHERE, shoot, signUp, tap, winTheLevel } from './player.mjs';
import { firstFrame, frames, startGame, storedFile, waitForStoredFile } from './support.mjs';

let game;
before(async () => { game = await startGame(); });
after(async () => { await game.stop(); });

test('first start: intro, start menu, sign-up, level 1 won by drags; a reload keeps it all', async () => {
  const page = await game.open();
  await firstFrame(page);
  await frames(page, 30);
  await shoot(page, 'intro');
  await tap(page, TAP_ANYWHERE);
  await frames(page, 30);
  await shoot(page, 'start_menu');

  await signUp(page);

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
