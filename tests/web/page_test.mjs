// The web build in a real browser: it loads and draws, and the page and the game agree on
// the language both ways, kept across a reload; the game's links open in new tabs (a blocked
// one is reported), and a save the browser's storage refuses is written again, the page
// asking before it is left meanwhile.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { SCREENSHOTS, click, playAsGuest, shoot, tap, toTheStartMenu } from './player.mjs';
import { BAR, firstFrame, frames, startGame, storedFile, waitForStoredFile } from './support.mjs';

let game;
before(async () => { game = await startGame(); });
after(async () => { await game.stop(); });

// How many distinct colours a picture of the canvas holds: a blank canvas has one. (WebGL
// keeps no drawing to read back between frames: the browser's own screenshot is looked at.)
async function canvasColours(page) {
  const png = (await page.locator('#canvas').screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const picture = new Image();
    picture.src = 'data:image/png;base64,' + data;
    await picture.decode();
    const copy = document.createElement('canvas');
    copy.width = 90;
    copy.height = 160;
    const context = copy.getContext('2d');
    context.drawImage(picture, 0, 0, copy.width, copy.height);
    const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4) colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return colours.size;
  }, png);
}

test('the first frame comes, the loading bar completes and nothing is reported as an error', async () => {
  const page = await game.open();
  const progress = [];
  await page.exposeFunction('noteProgress', (width) => progress.push(width));
  await page.evaluate(() => {
    const bar = document.getElementById('progress-bar');
    new MutationObserver(() => window.noteProgress(bar.style.width)).observe(bar, { attributes: true });
  });
  await firstFrame(page);
  await frames(page, 30);
  assert.equal(await page.locator('#loading').isVisible(), false, 'the loading screen is gone');
  assert.equal(await page.evaluate(() => document.getElementById('progress-bar').style.width), '100%');
  assert.ok(await canvasColours(page) > 50, 'the canvas shows a picture');
  const size = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { width: canvas.clientWidth, height: canvas.clientHeight };
  });
  assert.deepEqual(size, { width: 540, height: 960 }, 'the portrait canvas fills the window under the bar');
  await page.waitForFunction(() => !document.getElementById('language').hidden, null, { timeout: 10000 });
  const apart = await page.evaluate(() => {
    const menu = document.getElementById('language').getBoundingClientRect();
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    return menu.bottom <= canvas.top && menu.height > 0;
  });
  assert.ok(apart, 'the page\'s language menu covers none of the game');
  await page.screenshot({ path: path.join(SCREENSHOTS, 'web_page.png') });  // the bar and the canvas
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('plimmSetLocale changes the game\'s language, the settings keep it over a reload', async () => {
  const page = await game.open();
  await firstFrame(page);
  await page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: 10000 });
  const english = await page.locator('#canvas').screenshot();
  const menu = await page.locator('#language option').evaluateAll((options) => options.map((o) => o.value));
  assert.deepEqual(menu, ['en', 'ja', 'es', 'pt', 'de', 'fr', 'ru'], 'the game gave the page its menu');

  await page.evaluate(() => window.plimmSetLocale('de'));
  await page.waitForFunction(() => document.documentElement.lang === 'de', null, { timeout: 10000 });
  assert.equal(await page.locator('#language').inputValue(), 'de', 'the game told the page');
  await frames(page, 10);
  const german = await page.locator('#canvas').screenshot();
  assert.notDeepEqual(german, english, 'the start menu shows other texts');
  await waitForStoredFile(page, 'settings.cfg', (text) => /"?locale"?\s*[:=]\s*"?de/.test(text));

  await page.evaluate(() => window.plimmSetLocale('ko'));  // not offered: ignored
  await frames(page, 5);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'de');

  await page.reload();
  await firstFrame(page);
  await page.waitForFunction(() => document.documentElement.lang !== 'en', null, { timeout: 10000 });
  assert.equal(await page.locator('#language').inputValue(), 'de', 'the reloaded game starts in German');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a language picked in the page\'s menu reaches the game and comes back', async () => {
  const page = await game.open();
  await firstFrame(page);
  await page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: 10000 });
  await page.locator('#language').selectOption('fr');
  await page.waitForFunction(() => document.documentElement.lang === 'fr', null, { timeout: 10000 });
  await waitForStoredFile(page, 'settings.cfg', (text) => /fr/.test(text));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a language chosen in the game\'s settings reaches plimmLocaleChanged', async () => {
  const page = await game.open();
  await toTheStartMenu(page);
  await playAsGuest(page);
  await tap(page, [43, 910]);  // the settings
  await frames(page, 30);
  await tap(page, [414, 515]);  // the language list
  await shoot(page, 'settings_languages');
  await tap(page, [444, 668]);  // Deutsch
  await page.waitForFunction(() => document.documentElement.lang === 'de', null, { timeout: 10000 });
  assert.equal(await page.locator('#language').inputValue(), 'de');
  await waitForStoredFile(page, 'settings.cfg', (text) => /locale\s*=\s*"de"/.test(text));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the browser\'s language is the game\'s first language', async () => {
  const page = await game.open({ locale: 'ja-JP' });
  await firstFrame(page);
  await page.waitForFunction(() => document.documentElement.lang === 'ja', null, { timeout: 10000 });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A window wider than 9:16 shows the game 9:16, as tall as the window; a narrower one, as a
// phone's, is filled whole (the game lays itself out for tall screens).
test('the portrait canvas follows the window, its pixels the window\'s', async () => {
  const page = await game.open();
  await firstFrame(page);
  const canvas = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { pixels: [c.width, c.height], shown: [c.clientWidth, c.clientHeight] };
  });
  for (const [width, height, shown] of [[1280, 800, [450, 800]], [600, 900, [506, 900]], [400, 960, [400, 960]]]) {
    await page.setViewportSize({ width, height: height + BAR });
    await frames(page, 10);
    const size = await canvas();
    assert.deepEqual(size.shown, shown, `a ${width} x ${height} window under the bar`);
    assert.deepEqual(size.pixels, shown, `a ${width} x ${height} window under the bar: one canvas pixel a page pixel`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Past the intro to the sign-in popup, whose links open the server's pages.
async function toTheSignInPopup(page) {
  await firstFrame(page);
  await frames(page, 30);
  for (const place of [[270, 480], [270, 655]]) {
    await click(page, place);
    await frames(page, 25);
  }
}

test('a link of the game opens in a new tab of the browser', async () => {
  const page = await game.open();
  await toTheSignInPopup(page);
  const opened = page.context().waitForEvent('page');
  await click(page, [257, 500]);  // "Terms of Service"
  const tab = await opened;
  await tab.waitForURL(/\/terms$/, { timeout: 10000 });  // a blank tab first, then the address
  assert.equal(await tab.evaluate(() => window.opener), null, 'the tab has no way back into the game');
  assert.equal(page.url(), `${game.origin}/`, 'the game stays where it is');
  await tab.close();
  await page.close();
});

test('a link whose tab the browser blocks is reported, no tab opens', async () => {
  const page = await game.open();
  await toTheSignInPopup(page);
  await page.evaluate(() => { window.open = () => null; });  // as a pop-up blocker answers
  let opened = false;
  page.context().on('page', () => { opened = true; });
  await click(page, [257, 500]);  // "Terms of Service"
  await frames(page, 10);
  assert.equal(opened, false);
  assert.ok(page.warnings.some((line) => /OS\.open_url: the browser opened no tab/.test(line)), page.warnings.join('\n'));
  await frames(page, 10);
  await shoot(page, 'link_blocked');  // the address to copy under the error line
  assert.equal(page.url(), `${game.origin}/`, 'the game stays where it is');
  await page.close();
});

// Whether the page holds the browser back from leaving it (the question a closing tab asks).
function leavingAsksFirst(page) {
  return page.evaluate(() => {
    const leaving = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(leaving);
    return leaving.defaultPrevented;
  });
}

test('a save the browser\'s storage refuses is written again once it takes it', async () => {
  const page = await game.open();
  await toTheStartMenu(page);  // past the intro: the game saves nothing more by itself
  await waitForStoredFile(page, 'settings.cfg', (text) => /splash_seen\s*=\s*true/.test(text));
  await frames(page, 30);
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    window.refuseSaves = true;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.refuseSaves) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.apply(this, args);
    };
  });
  await page.evaluate(() => window.plimmSetLocale('de'));
  await page.waitForFunction(() => document.documentElement.lang === 'de', null, { timeout: 10000 });
  await frames(page, 30);
  assert.ok(!/locale\s*=\s*"de"/.test(await storedFile(page, 'settings.cfg')), 'the refused save is not stored');
  assert.equal(await leavingAsksFirst(page), true, 'leaving the page with an unsaved change asks first');
  await page.evaluate(() => { window.refuseSaves = false; });
  await waitForStoredFile(page, 'settings.cfg', (text) => /locale\s*=\s*"de"/.test(text));
  await frames(page, 5);
  assert.equal(await leavingAsksFirst(page), false, 'once saved, the page is left without a question');
  assert.ok(page.errors.length > 0 && page.errors.every((line) => /could not be saved in the browser/.test(line)), page.errors.join('\n'));
  await page.close();
});
