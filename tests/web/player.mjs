// What a player does in the web build's page, for the browser tests: taps and drags on the
// canvas, sign-up, a level played to its win through the developer build's plimmTestBoard.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { firstFrame, frames } from './support.mjs';

export const SCREENSHOTS = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build/screenshots');
export const EMAIL = 'web.player@example.com';
export const PASSWORD = 'correct horse 42';

// Places on the 540 x 960 canvas of the start menu and its sign-in popup.
export const TAP_ANYWHERE = [270, 480];
const NEW_ACCOUNT = [270, 655];
export const PLAY_AS_GUEST = [270, 733];
const EMAIL_FIELD = [270, 336];
const PASSWORD_FIELD = [270, 432];
const AGREE_BOX = [99, 500];
const SIGN_IN = [270, 597];

// The desktop players' build's pictures of the same screens (its end-to-end and store tests
// write them first in the test command): the web players' build's picture is shown beside the
// desktop's. The developer build's pictures stay apart (it shows controls players never see).
const DESKTOP_PICTURES = { start_menu: 'app_run_start_menu', after_a_move: 'app_run_game_after_a_move', store: 'chrome_store' };

// A picture of the canvas in build/screenshots/web_NAME.png, of the players' build
// web_players_NAME.png; with a desktop counterpart also web_beside_desktop_NAME.png, the two
// side by side at the web's size (the same portrait shape).
export async function shoot(page, name) {
  fs.mkdirSync(SCREENSHOTS, { recursive: true });
  const file = page.players ? `web_players_${name}.png` : `web_${name}.png`;
  const png = await page.locator('#canvas').screenshot({ path: path.join(SCREENSHOTS, file) });
  const desktop = page.players && DESKTOP_PICTURES[name] && path.join(SCREENSHOTS, `${DESKTOP_PICTURES[name]}.png`);
  if (!desktop || !fs.existsSync(desktop)) return;
  const beside = await page.evaluate(async ([ours, theirs]) => {
    const load = async (data) => {
      const picture = new Image();
      picture.src = 'data:image/png;base64,' + data;
      await picture.decode();
      return picture;
    };
    const [web, desk] = [await load(ours), await load(theirs)];
    const both = document.createElement('canvas');
    both.width = web.width * 2;
    both.height = web.height;
    const context = both.getContext('2d');
    context.drawImage(web, 0, 0);
    context.drawImage(desk, web.width, 0, web.width, web.height);
    return { data: both.toDataURL('image/png').split(',')[1], web: [web.width, web.height], desktop: [desk.width, desk.height] };
  }, [png.toString('base64'), fs.readFileSync(desktop).toString('base64')]);
  assert.equal(beside.web[0] * beside.desktop[1], beside.web[1] * beside.desktop[0], `${name}: the web and desktop pictures have one shape`);
  fs.writeFileSync(path.join(SCREENSHOTS, `web_beside_desktop_${name}.png`), Buffer.from(beside.data, 'base64'));
}

// A place on the canvas (its own pixels from its top-left corner) as the page's.
async function onPage(page, [x, y]) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + x, box.y + y];
}

// A click at a place on the canvas, without waiting for frames.
export async function click(page, place) {
  await page.mouse.click(...await onPage(page, place));
}

export async function tap(page, place) {
  await click(page, place);
  await frames(page, 20);
}

// The round as the developer build's page function shows it; null off the play screen.
export async function board(page) {
  return page.evaluate(() => {
    if (typeof window.plimmTestBoard !== 'function') return null;
    window.plimmTestBoard();
    return window.plimmTestBoardState || null;
  });
}

export async function until(page, what, test, limitFrames = 1200) {
  for (let i = 0; i < limitFrames; i += 10) {
    const state = await board(page);
    if (test(state)) return state;
    await frames(page, 10);
  }
  throw new Error(`waited in vain for ${what}: ${JSON.stringify(await board(page))}`);
}

export async function drag(page, places) {
  const [from, to] = [await onPage(page, places[0]), await onPage(page, places[1])];
  await page.mouse.move(from[0], from[1]);
  await page.mouse.down();
  for (let i = 1; i <= 4; ++i) {
    await page.mouse.move(from[0] + (to[0] - from[0]) * i / 4, from[1] + (to[1] - from[1]) * i / 4);
    await frames(page, 1);
  }
  await page.mouse.up();
}

// Plays the round shown until it is won. A lost round's first button plays on: a new round
// (through its intro card) or, when the player can pay for them, more moves of this one.
export async function winTheLevel(page) {
  let state = await until(page, 'the intro card', (s) => s && s.button);
  await shoot(page, 'intro_card');
  await tap(page, state.button);
  for (let round = 0; round < 6; ++round) {
    for (let move = 0; move < 60; ++move) {
      state = await until(page, 'the board at rest', (s) => s && !s.animating);
      if (state.status !== 'playing') break;
      if (move === 1 && round === 0) await shoot(page, 'after_a_move');
      assert.ok(state.swap, 'the board offers a legal swap');
      await drag(page, state.swap);
      await frames(page, 5);
    }
    state = await until(page, 'the result panel', (s) => s && s.status !== 'playing' && s.button);
    if (state.status === 'won') return state;
    await tap(page, state.button);
    state = await until(page, 'the next round', (s) => s && s.status === 'playing');
    if (state.button) await tap(page, state.button);  // a new round's intro card
  }
  assert.fail('level 1 was not won in six rounds');
}

// A first start up to the start menu: the first frame, then a tap past the intro.
export async function toTheStartMenu(page) {
  await firstFrame(page);
  await frames(page, 30);
  await tap(page, TAP_ANYWHERE);
  await frames(page, 30);
}

// From the start menu into level 1 as a guest, past its intro card: the board at rest.
export async function playAsGuest(page) {
  await tap(page, PLAY_AS_GUEST);
  const card = await until(page, 'the intro card', (s) => s && s.button);
  await tap(page, card.button);
  return until(page, 'the board at rest', (s) => s && !s.animating && !s.button);
}

// From the start menu: a new account through the sign-in popup.
export async function signUp(page, email = EMAIL, password = PASSWORD) {
  await tap(page, NEW_ACCOUNT);
  await tap(page, EMAIL_FIELD);
  await page.keyboard.type(email);
  await tap(page, PASSWORD_FIELD);
  await page.keyboard.type(password);
  await tap(page, AGREE_BOX);
  await shoot(page, 'sign_up');
  await tap(page, SIGN_IN);
}
