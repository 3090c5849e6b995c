// The web checkout in a real browser against the game server's test payments: the tab is
// reserved at the tap, before any answer, and lands on the payment page; paying credits the
// coins the game shows. A blocked pop-up leaves a manual pay button that works.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { TAP_ANYWHERE, shoot, signUp, tap, winTheLevel } from './player.mjs';
import { firstFrame, frames, startGame, storedFile } from './support.mjs';

// The level map's coin button and the store's first pack (100 coins), on the 540 x 960 canvas.
const COIN_BUTTON = [438, 113];
const FIRST_PACK = [385, 305];

let game;
before(async () => { game = await startGame(); });
after(async () => { await game.stop(); });

const coins = async (page) => Number(/coins=(\d+)/.exec(await storedFile(page, 'accounts.cfg'))[1]);

async function untilCoins(page, count) {
  for (let i = 0; i < 600 && (await coins(page)) !== count; ++i) await frames(page, 10);
  assert.equal(await coins(page), count);
}

// A signed-up player on the level map of the market that buys through the web checkout.
async function playerOnTheMap(email) {
  const page = await game.open({ query: '?market=ru' });
  await firstFrame(page);
  await frames(page, 30);
  await tap(page, TAP_ANYWHERE);
  await frames(page, 30);
  await signUp(page, email);
  const won = await winTheLevel(page);
  await tap(page, won.button);
  await page.reload();  // a start with a profile opens the map
  await firstFrame(page);
  await frames(page, 120);
  return page;
}

// Pays on the server's test page in the tab given.
async function pay(tab) {
  await tab.waitForURL(/\/pay\/test\//, { timeout: 20000 });
  await tab.getByRole('button', { name: 'Pay' }).click();
  await tab.waitForLoadState();
}

test('the checkout reserves a tab at the tap, which lands on the payment page; paying credits the coins', async () => {
  const page = await playerOnTheMap('web.buyer@example.com');
  const before = await coins(page);
  await tap(page, COIN_BUTTON);
  await frames(page, 30);
  await shoot(page, 'store');
  // The tab opens before any answer: the server's answer is held back until the tab is there.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  let tabBeforeAnswer = false;
  await page.context().route('**/api/game/checkout', async (route) => {
    await held;
    await route.continue();
  });
  const tabOpened = page.context().waitForEvent('page');
  await page.mouse.click(...FIRST_PACK);
  const tab = await tabOpened;
  tabBeforeAnswer = true;
  release();
  assert.ok(tabBeforeAnswer);
  await pay(tab);
  await untilCoins(page, before + 100);
  const record = await page.evaluate(() => window.__plimmPayResult);
  assert.equal(record.ok, true);
  assert.equal(record.navigated, true);
  await frames(page, 30);
  await shoot(page, 'store_paid');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a blocked pop-up shows the manual pay button, which opens the payment page from a fresh tap', async () => {
  const page = await playerOnTheMap('web.blocked@example.com');
  const before = await coins(page);
  await tap(page, COIN_BUTTON);
  await frames(page, 30);
  await page.evaluate(() => {
    window.realOpen = window.open;
    window.open = () => null;  // as a pop-up blocker answers
  });
  await tap(page, FIRST_PACK);
  await page.waitForFunction(() => window.__plimmPayResult && window.__plimmPayResult.done, null, { timeout: 20000 });
  const record = await page.evaluate(() => window.__plimmPayResult);
  assert.equal(record.ok, true);
  assert.equal(record.navigated, false);
  await frames(page, 30);
  await shoot(page, 'store_popup_blocked');
  await page.evaluate(() => { window.open = window.realOpen; });
  const tabOpened = page.context().waitForEvent('page');
  await tap(page, FIRST_PACK);  // the manual pay button takes the pack's place
  await pay(await tabOpened);
  await untilCoins(page, before + 100);
  assert.deepEqual(page.errors, []);
  await page.close();
});
