// Broadside in headless Chromium as a touch phone held sideways. The site must be built first
// (bash scripts/web --no-serve); bash scripts/web-test builds it and runs these.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {serve, launch, openGame, state, rect, measure, tap, until, objectNamed, centre, fingers,
        waitForFirstFrame} from './harness.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The main menu opens under its cover, then the story: a tap on Skip leaves the menu in view.
async function pastTheCover(page) {
  await until(page, () => Module.screenRect('Skip')?.reachable, 'the story\'s skip button');
  await tap(page, 'Skip');
  await until(page, () => Module.screenRect('Play')?.reachable, 'the play button');
}

// The main menu's play button, as the menu's data colours it.
const PLAY_GREEN = [0.2, 0.65, 0.3];

test('the page loads without a console error and draws the main menu, sharp at 3×', async () => {
  const {page, console} = await openGame(browser.context, server.url);
  await pastTheCover(page);
  const dump = await state(page);
  assert.equal(dump.scene, 'TQD_MainMenu');
  const play = await rect(page, 'Play');
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [844 * 3, 390 * 3], 'the canvas has a pixel per device pixel');
  const whole = await measure(page);
  assert.ok(whole.colours > 8, `the picture is not blank (${whole.colours} colours)`);
  const button = await measure(page, {colour: PLAY_GREEN, box: play.pixels});
  assert.ok(button.share > 0.5, `the play button is green where it belongs (${button.share})`);
  const elsewhere = await measure(page, {colour: PLAY_GREEN, box: [0, 0, play.pixels[0], 390]});
  assert.ok(elsewhere.share < 0.05, 'and not left of it');
  assert.deepEqual(console.errors, []);
  await page.close();
});

// From the menu into stage 1 by taps, as a player goes; returns the page in play.
async function intoStageOne(page) {
  await pastTheCover(page);
  await tap(page, 'Play');
  await until(page, () => Module.dumpState().scene === 'TQD_PanelStages', 'the stage panel');
  await until(page, () => Module.screenRect('1')?.reachable, "stage 1's button");
  await tap(page, '1');
  await until(page, () => Module.screenRect('Return_Button')?.reachable, 'the cannon shop');
  await tap(page, 'Return_Button');  // SET SAIL
  await until(page, () => Module.dumpState().timeScale === 1 &&
                  Module.screenRect('Shot_Button')?.reachable, 'the stage running');
}

test('taps go from the menu into stage 1; one finger fires while another steers', async () => {
  const {page, console} = await openGame(browser.context, server.url + '?seed=1');
  await intoStageOne(page);
  const before = objectNamed(await state(page), 'Vessel').position;
  const pad = await centre(page, 'Pad');
  const shot = await centre(page, 'Shot_Button');
  const touch = await fingers(page);
  const steer = {x: pad.x + 40, y: pad.y, id: 1};  // the pad held to the right
  await touch('touchStart', [{...pad, id: 1}]);
  await touch('touchMove', [steer]);
  await touch('touchStart', [steer, {...shot, id: 2}]);  // a second finger, the first still down
  await touch('touchEnd', [steer]);
  await until(page, () => Module.dumpState().objects.some((o) => o.name === 'Ball_01' &&
                  o.activeInScene), 'a cannonball');
  await page.waitForTimeout(500);
  const after = objectNamed(await state(page), 'Vessel').position;
  await touch('touchEnd', []);
  assert.ok(after[0] > before[0] + 0.5, `the vessel moved right (${before[0]} to ${after[0]})`);
  assert.deepEqual(console.errors, []);
  await page.close();
});
