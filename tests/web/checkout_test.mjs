// The web checkout in a real browser against the game server's test payments: the tab is
// reserved at the tap, before any answer, and lands on the payment page; paying credits the
// coins the game shows. A blocked pop-up leaves a manual pay button that works.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { click, shoot, signUp, tap, toTheStartMenu, winTheLevel } from './player.mjs';
import { firstFrame, frames, serverProfile, startGame, storedFile } from './support.mjs';

// The level map's coin button, the store's first pack (100 coins) and the manual pay button
// under the packs once a pop-up was blocked, on the 540 x 960 canvas of the rouble market.
const COIN_BUTTON = [438, 113];
const FIRST_PACK = [385, 270];
const MANUAL_PAY = [270, 809];
const CLOSE_STORE = [482, 145];

let game;
before(async () => { game = await startGame(); });
after(async () => { await game.stop(); });

const PASSWORD = 'correct horse 42';
const coins = async (page) => Number(/coins=(\d+)/.exec(await storedFile(page, 'accounts.cfg'))[1]);

const serverCoins = async (email) => (await serverProfile(game.origin, email, PASSWORD)).coinBalance;

// The game has seen the order paid: the server credited the coins and the store says so.
async function untilCredited(page, email, count, shot) {
  for (let i = 0; i < 120 && (await serverCoins(email)) !== count; ++i) await frames(page, 10);
  assert.equal(await serverCoins(email), count);
  await frames(page, 120);
  await shoot(page, `${shot}_paid`);
  await tap(page, CLOSE_STORE);
  await frames(page, 30);
  await shoot(page, `${shot}_map_after_paying`);
}

// A signed-up player on the level map of the market that buys through the web checkout.
async function playerOnTheMap(email) {
  const page = await game.open({ query: '?market=ru' });
  await toTheStartMenu(page);
  await signUp(page, email, PASSWORD);
  const won = await winTheLevel(page);
  await tap(page, won.button);
  await page.reload();  // a start with a profile opens the map
  await firstFrame(page);
  await frames(page, 120);
  return page;
}

// Pays on the server's test page in the tab given, then returns to the game's tab (a tab
// in the background gets no animation frames: the game waits there until the player is back).
async function pay(page, tab) {
  await tab.waitForURL(/\/pay\/test\//, { timeout: 20000 });
  await tab.getByRole('button', { name: 'Pay' }).click();
  await tab.waitForLoadState();
  await page.bringToFront();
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
  await click(page, FIRST_PACK);
  const tab = await tabOpened;
  tabBeforeAnswer = true;
  release();
  assert.ok(tabBeforeAnswer);
  await pay(page, tab);
  const record = await page.evaluate(() => window.__plimmPayResult);
  assert.equal(record.ok, true);
  assert.equal(record.navigated, true);
  await untilCredited(page, 'web.buyer@example.com', before + 100, 'store');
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
  await tap(page, MANUAL_PAY);
  await pay(page, await tabOpened);
  await untilCredited(page, 'web.blocked@example.com', before + 100, 'store_manual');
  assert.deepEqual(page.errors, []);
  await page.close();
});
