// Broadside in headless Chromium as a touch phone held sideways. The site must be built first
// (bash scripts/web --no-serve); bash scripts/web-test builds it and runs these.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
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

// What `broadside-sim --autoplay --scene 2 --seed 1` prints (the native build; the game's tests
// check that line there): the browser's build must play the same game from the same seed.
function nativeStageOne() {
  const sim = process.env.BROADSIDE_SIM ||
      new URL('../../build/default/apps/broadside-sim', import.meta.url).pathname;
  const settings = mkdtempSync(join(tmpdir(), 'broadside-native-'));
  try {
    return execFileSync(sim, ['--autoplay', '--scene', '2', '--seed', '1', '--quiet',
                              '--settings-dir', settings], {encoding: 'utf8'}).trim();
  } finally {
    rmSync(settings, {recursive: true, force: true});
  }
}

// The main menu opens under its cover, then the story: a tap on Skip leaves the menu in view.
async function pastTheCover(page) {
  await until(page, () => Module.screenRect('Skip')?.reachable, 'the story\'s skip button');
  await tap(page, 'Skip');
  // (Playwright's own calls into the page count as gestures, so the silence before it is not
  // seen here.)
  await until(page, () => Module.soundRunning(), 'sound, after the first tap');
  await until(page, () => Module.screenRect('Play')?.reachable, 'the play button');
}

// The main menu's play button, as the menu's data colours it.
const PLAY_GREEN = [0.2, 0.65, 0.3];

test('the page loads without a console error and draws the main menu, sharp at 3×', async () => {
  const {page, console} = await openGame(await browser.phone(), server.url);
  await pastTheCover(page);
  await until(page, () => document.fullscreenElement !== null, 'full screen, asked by the first tap');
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
  await page.context().close();
});

// From the menu into stage 1 by taps, as a player goes; returns the page in play.
async function intoStageOne(page) {
  await pastTheCover(page);
  await fromTheMenuIntoStageOne(page);
}

async function fromTheMenuIntoStageOne(page) {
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
  const {page, console} = await openGame(await browser.phone(), server.url + '?seed=1');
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
  // Held to the right, the vessel keeps moving: wait for it rather than for a fixed time, which a
  // busy machine can stretch.
  await until(page, (x) => Module.dumpState().objects.find((o) => o.name === 'Vessel' &&
                  o.activeInScene).position[0] > x, 'the vessel to move right', 10000,
              before[0] + 0.5).catch(() => {});
  const after = objectNamed(await state(page), 'Vessel').position;
  await touch('touchEnd', []);
  assert.ok(after[0] > before[0] + 0.5, `the vessel moved right (${before[0]} to ${after[0]})`);
  assert.deepEqual(console.errors, []);
  await page.context().close();
});

test('the autoplay of stage 1 in the page plays the native game; a reload keeps what it won',
     async () => {
  const {page, console} = await openGame(await browser.phone(), server.url + '?autoplay=1&scene=2&seed=1');
  const line = console.lines.find((l) => l.startsWith('{"scene"'));
  assert.ok(line, 'the pilot printed its line');
  assert.equal(line, nativeStageOne(), 'the same line as broadside-sim --autoplay --scene 2 --seed 1');
  await until(page, () => Module.settingsSyncs() > 0, 'the settings synced');
  await page.reload();
  await waitForFirstFrame(page);
  const settings = (await state(page)).settings;
  const won = JSON.parse(line).settings;
  assert.equal(settings.stage, won.stage);
  assert.equal(settings.HighScoreBoard, won.HighScoreBoard);
  assert.deepEqual(console.errors, []);
  await page.context().close();
});

// IndexedDB takes a few tenths of a second to have a sync; the settings are kept at once in
// localStorage meanwhile, so a tab closed or reloaded right away keeps what it had just stored.
test('a stage just won survives its tab closed at once', async () => {
  const context = await browser.phone();
  const {page, console: first} = await openGame(context, server.url + '?autoplay=1&scene=2&seed=1',
                                                {waitForGame: false});
  const line = () => first.lines.find((l) => l.startsWith('{"scene"'));
  for (const start = Date.now(); !line() && Date.now() - start < 60000;) {
    await new Promise((ok) => setTimeout(ok, 5));
  }
  assert.ok(line(), 'the pilot printed its line');
  const won = JSON.parse(line()).settings;
  await page.close();  // the pilot's win just stored, its sync to IndexedDB not yet done
  const {page: again, console} = await openGame(context, server.url);
  const settings = (await state(again)).settings;
  assert.equal(settings.stage, won.stage, 'the stage won is open');
  assert.equal(settings.HighScoreBoard, won.HighScoreBoard, 'with its score');
  assert.deepEqual(console.errors, []);
  await context.close();
});

test('an option changed survives a reload at once; the copy ahead goes once IndexedDB has it',
     async () => {
  const {page, console} = await openGame(await browser.phone(), server.url);
  await pastTheCover(page);
  await until(page, () => Module.screenRect('Options')?.reachable, 'the options button');
  await tap(page, 'Options');
  await until(page, () => Module.screenRect('LeftHanded')?.reachable, 'the options panel');
  await tap(page, 'LeftHanded');
  await until(page, () => Module.dumpState().settings.Options_LeftHanded === 1, 'left-handed');
  // The panel's later rows are on its next page on a phone, and a larger interface moves rows
  // to later pages.
  const tapRow = async (row) => {
    const shown = () => page.evaluate((row) => Module.screenRect(row)?.reachable, row);
    for (let i = 0; i < 4 && !(await shown()); ++i) await tap(page, 'Options_More');
    await tap(page, row);
  };
  await tapRow('AutoFire');
  await until(page, () => Module.dumpState().settings.Options_AutoFire === 1, 'auto-fire');
  // The BACK button's height in CSS pixels, as the panel draws it.
  const backHeight = async () => {
    const css = (await rect(page, 'Options_Back')).css;
    return css[3] - css[1];
  };
  const normalBack = await backHeight();
  await tapRow('InterfaceSize');
  await tapRow('InterfaceSize');
  await until(page, () => Module.dumpState().settings.Options_InterfaceSize === 150, '150%');
  assert.ok((await backHeight()) > 1.4 * normalBack, 'the panel drawn larger at once');
  const kept = async (from) => {
    const settings = (await state(page)).settings;
    assert.equal(settings.Options_LeftHanded, 1, `left-handed ${from}`);
    assert.equal(settings.Options_AutoFire, 1, `auto-fire ${from}`);
    assert.equal(settings.Options_InterfaceSize, 150, `the interface's size ${from}`);
  };
  await page.reload();
  await waitForFirstFrame(page);
  await kept('kept over the reload');
  await until(page, () => Module.settingsKeptAhead() === 0, 'the copy ahead dropped, synced');
  await page.reload();
  await waitForFirstFrame(page);
  await kept('now from IndexedDB');
  // At 150% the options panel is larger and every part of it on screen, within the page. (The
  // story was seen: one tap on the cover and the menu is there.)
  await until(page, () => Module.screenRect('Cover')?.reachable, 'the cover');
  await tap(page, 'Cover');
  await until(page, () => Module.screenRect('Options')?.reachable, 'the options button');
  await tap(page, 'Options');
  await until(page, () => Module.screenRect('Options_Back')?.reachable, 'the options panel');
  assert.ok((await backHeight()) > 1.4 * normalBack, 'its buttons drawn larger');
  for (const name of ['Options_Back', 'Options_More', 'LeftHanded']) {
    const css = (await rect(page, name))?.css;
    assert.ok(css && css[0] >= 0 && css[1] >= 0 && css[2] <= 844 && css[3] <= 390,
              `${name} within the page: ${css}`);
  }
  assert.deepEqual(console.errors, []);
  await page.context().close();
});

test('the first start speaks the browser\'s language; the language chosen is kept over a reload',
     async () => {
  // German first: the language button's next is French, the fifth of the list.
  const {page, console} = await openGame(await browser.phone({locale: 'de-DE'}), server.url);
  await pastTheCover(page);
  await until(page, () => Module.screenRect('Options')?.reachable, 'the options button');
  await tap(page, 'Options');
  await until(page, () => Module.screenRect('Options_Language')?.reachable, 'the options panel');
  assert.equal((await state(page)).settings.Options_Language, undefined, 'followed, not chosen');
  await tap(page, 'Options_Language');
  await until(page, () => Module.dumpState().settings.Options_Language === 5, 'French chosen');
  await page.reload();
  await waitForFirstFrame(page);
  assert.equal((await state(page)).settings.Options_Language, 5, 'kept over the reload');
  assert.deepEqual(console.errors, []);
  await page.context().close();
});

test('offline: after a first visit the game starts with no network; the manifest is valid',
     async () => {
  const context = await browser.phone();
  const first = server.requests.length;
  const {page} = await openGame(context, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until(page, () => navigator.serviceWorker.controller !== null, 'the worker in control');
  // The offline copy is what the page downloaded: the worker's install only revalidates it.
  const wasm = () => server.requests.slice(first).filter((r) => r.path === '/app.wasm')
      .map((r) => r.status);
  for (let i = 0; i < 50 && wasm().length < 2; ++i) await page.waitForTimeout(100);
  assert.deepEqual(wasm(), [200, 304], 'the game\'s code downloaded once, then revalidated');
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const m = await (await fetch(link.href)).json();
    for (const icon of m.icons) {
      const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
      icon.drawn = bitmap.width + 'x' + bitmap.height;
    }
    return m;
  });
  assert.ok(manifest.name && manifest.short_name);
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.ok(manifest.start_url);
  for (const size of ['192x192', '512x512']) {
    assert.ok(manifest.icons.some((i) => i.sizes === size && i.drawn === size), `an icon of ${size}`);
  }
  await context.setOffline(true);
  await page.reload();
  await waitForFirstFrame(page);
  assert.equal((await state(page)).scene, 'TQD_MainMenu', 'the game started offline');
  await context.close();
});

test('space fires as on the desktop; a hidden page pauses the stage and syncs the settings',
     async () => {
  const {page, console} = await openGame(await browser.phone(), server.url + '?seed=2');
  await intoStageOne(page);
  await page.keyboard.down('Space');
  await until(page, () => Module.dumpState().objects.some((o) => o.name === 'Ball_01' &&
                  o.activeInScene), 'a cannonball fired by the key');
  await page.keyboard.up('Space');
  const syncs = await page.evaluate(() => Module.settingsSyncs());
  // Headless Chromium shows its one tab always: the page is told it was hidden, as a phone
  // tells it when the player goes to the home screen.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', {value: true, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await until(page, () => Module.settingsSyncs() > 0, 'a sync');
  assert.ok(await page.evaluate(() => Module.settingsSyncs()) > syncs);
  await until(page, () => Module.dumpState().timeScale === 0, 'the stage paused');
  assert.ok((await rect(page, 'Play_Button'))?.reachable,
            'as the pause button pauses it: the play-on button shows');
  assert.deepEqual(console.errors, []);
  await page.context().close();
});

// The browser's back, as a phone's back gesture gives it to the page.
const goBack = (page) => page.evaluate(() => history.back());

test('back goes back in the game and the page stays; a tab offers no quit', async () => {
  const {page, console} = await openGame(await browser.phone(), server.url + '?seed=4');
  await pastTheCover(page);
  assert.equal(await rect(page, 'Quit'), null, 'no QUIT where the page cannot close itself');
  const address = page.url();
  // The stage panel's back button goes to the main menu; so does back.
  await tap(page, 'Play');
  await until(page, () => Module.screenRect('1')?.reachable, 'the stage panel');
  await goBack(page);
  await until(page, () => Module.dumpState().scene === 'TQD_MainMenu', 'the main menu, by back');
  // On the main menu there is nothing to go back from: the game stays.
  await goBack(page);
  await page.waitForTimeout(300);
  assert.equal((await state(page)).scene, 'TQD_MainMenu');
  assert.equal(page.url(), address, 'still on the game\'s page');

  // Back at the menu the story is not told again: one tap on the cover and the menu is there.
  await until(page, () => Module.screenRect('Cover')?.reachable, 'the cover');
  await tap(page, 'Cover');
  await until(page, () => Module.screenRect('Play')?.reachable, 'the menu, after one tap');
  await fromTheMenuIntoStageOne(page);
  await goBack(page);
  await until(page, () => Module.dumpState().timeScale === 0 &&
                  Module.screenRect('Play_Button')?.reachable, 'back in play pauses');
  await goBack(page);
  await until(page, () => Module.dumpState().timeScale === 1 &&
                  Module.screenRect('Pause_Button')?.reachable, 'back while paused plays on');
  // Escape on a keyboard is the same back.
  await page.keyboard.press('Escape');
  await until(page, () => Module.dumpState().timeScale === 0, 'Escape in play pauses');
  assert.equal((await state(page)).scene, '2', 'the run goes on');
  assert.equal(page.url(), address);
  assert.deepEqual(console.errors, []);
  await page.context().close();
});

test('a controller connected mid-stage steers, fires, pauses and goes back', async () => {
  const context = await browser.phone();
  // The browser's Gamepad API with a pad the test holds: none until it is plugged in.
  await context.addInitScript(() => {
    window.testPad = null;
    const button = (pressed) => ({pressed, touched: pressed, value: pressed ? 1 : 0});
    window.plugPad = () => {
      window.testPad = {id: 'Test pad', index: 0, connected: true, mapping: 'standard',
                        timestamp: performance.now(), axes: [0, 0, 0, 0],
                        buttons: Array.from({length: 17}, () => button(false))};
    };
    window.padButton = (i, pressed) => {
      window.testPad.buttons[i] = button(pressed);
      window.testPad.timestamp = performance.now();
    };
    navigator.getGamepads = () => [window.testPad];
  });
  const {page, console} = await openGame(context, server.url + '?seed=6');
  await intoStageOne(page);
  const x0 = objectNamed(await state(page), 'Vessel').position[0];
  await page.evaluate(() => { plugPad(); testPad.axes[0] = 1; });
  await until(page, (x) => Module.dumpState().objects.find((o) => o.name === 'Vessel' &&
                  o.activeInScene).position[0] > x + 0.5, 'the stick steering right', 10000, x0);
  await page.evaluate(() => { testPad.axes[0] = 0.1; padButton(0, true); });  // at rest; fire
  await until(page, () => Module.dumpState().objects.some((o) => o.name === 'Ball_01' &&
                  o.activeInScene), 'a cannonball from the south button');
  await page.evaluate(() => padButton(0, false));
  const press = (i) => page.evaluate(async (i) => {
    padButton(i, true);
    await new Promise((r) => setTimeout(r, 100));
    padButton(i, false);
    await new Promise((r) => setTimeout(r, 100));
  }, i);
  await press(9);
  await until(page, () => Module.dumpState().timeScale === 0, 'start pausing');
  await press(9);
  await until(page, () => Module.dumpState().timeScale === 1, 'start playing on');
  await press(1);
  await until(page, () => Module.dumpState().timeScale === 0, 'B: back in play pauses');
  assert.equal((await state(page)).scene, '2');
  assert.deepEqual(console.errors, []);
  await context.close();
});

// Leaves the stage: the game-over panel, past its advert, with its watch button in reach.
async function giveUp(page) {
  await tap(page, 'Back_Button');
  const watch = () => Module.screenRect('Watch')?.reachable;
  await until(page, () => Module.screenRect('Watch')?.reachable ||
                  Module.screenRect('AdvertClose')?.reachable, 'the game-over panel');
  if (!(await page.evaluate(watch))) await tap(page, 'AdvertClose');
  await until(page, watch, "the panel's watch button");
}

test('a run is recorded in the browser store and kept over a reload; watching it stores nothing',
     async () => {
  const {page, console} = await openGame(await browser.phone(), server.url + '?seed=3');
  await intoStageOne(page);
  await giveUp(page);
  // The recordings (the store's own lock file, a dot file, is not one).
  const replays = () => Module.listFiles('/settings/replays').filter((n) => !n.startsWith('.'));
  await until(page, () => Module.listFiles('/settings/replays')?.includes('best-2.jsonl'),
              'the run saved');
  const saved = await page.evaluate(replays);
  assert.deepEqual(saved, ['best-2.jsonl', 'run-000001.jsonl']);
  const best = await page.evaluate(() => Module.readTextFile('/settings/replays/best-2.jsonl'));
  const settings = (await state(page)).settings;

  await tap(page, 'Watch');
  await until(page, () => Module.dumpState().scene === '2', 'the replay playing the stage');
  await until(page, () => Module.dumpState().scene === 'TQD_PanelStages',
              'the stage panel, once the replay has ended', 30000);
  assert.deepEqual(await page.evaluate(replays), saved, 'no run saved by watching');
  assert.deepEqual((await state(page)).settings, settings, 'the settings as they were');
  await until(page, () => Module.screenRect('Best_1')?.reachable, "stage 1's best run");

  await page.reload();
  await waitForFirstFrame(page);
  assert.deepEqual(await page.evaluate(replays), saved, 'the recordings survive a reload');
  assert.equal(await page.evaluate(() => Module.readTextFile('/settings/replays/best-2.jsonl')),
               best);
  assert.deepEqual(console.errors, []);
  await page.context().close();
});

test('a watched replay keeps its recorded pace on a display faster than the one it was played on',
     async () => {
  // The page's animation frames at a rate the test sets: the run is played at 12.5 frames a
  // second, then watched at up to 250 (one device pixel to a CSS pixel, so that the software
  // renderer keeps up). Unpaced, the replay would run many times faster than it was played.
  const context = await browser.phone({deviceScaleFactor: 1});
  await context.addInitScript(() => {
    window.frameInterval = 80;
    window.requestAnimationFrame = (f) => setTimeout(() => f(performance.now()), frameInterval);
  });
  const {page, console} = await openGame(context, server.url + '?seed=5');
  // The game's frames a real second over about two seconds, and the last scene seen.
  const rate = async () => {
    const sample = () => page.evaluate(() => {
      const d = Module.dumpState();
      return {wall: performance.now() / 1000, frame: d.frame, scene: d.scene};
    });
    const a = await sample();
    await page.waitForTimeout(2000);
    const b = await sample();
    return {perSecond: (b.frame - a.frame) / (b.wall - a.wall), scene: b.scene};
  };
  await intoStageOne(page);
  const played = await rate();
  await page.waitForTimeout(2000);
  await giveUp(page);
  await page.evaluate(() => { window.frameInterval = 4; });
  await tap(page, 'Watch');
  // The panel stood over the stage's own scene: the replay has begun once the stage is back
  // without it.
  await until(page, () => Module.dumpState().scene === '2' && !Module.screenRect('Watch'),
              'the replay playing the stage');
  // The replay shows the stage from its start: at the pace it was played, it is still there
  // two seconds on (the run lasted four and more).
  const watched = await rate();
  assert.equal(watched.scene, '2', 'the replay is still playing');
  const pace = watched.perSecond / played.perSecond;
  assert.ok(pace > 0.6 && pace < 1.5,
            `frames a second: ${watched.perSecond} watched, ${played.perSecond} played`);
  assert.deepEqual(console.errors, []);
  await context.close();
});

test('in portrait a card asks to turn the phone and the game waits; turning back plays on',
     async () => {
  const {page, console} = await openGame(await browser.phone(), server.url);
  const card = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  assert.equal(await card(), 'none');
  await page.setViewportSize({width: 390, height: 844});
  await until(page, () => getComputedStyle(document.getElementById('turn')).display !== 'none',
              'the card');
  await page.waitForTimeout(100);
  const held = await state(page);
  await page.waitForTimeout(400);
  assert.equal((await state(page)).frame, held.frame, 'no frame ran in portrait');
  await page.setViewportSize({width: 844, height: 390});
  await until(page, () => getComputedStyle(document.getElementById('turn')).display === 'none',
              'the card gone');
  await until(page, (f) => Module.dumpState().frame > f + 5, 'frames again', 10000, held.frame);
  const after = await state(page);
  // Each frame counts at most a tenth of a second: the wait itself is not counted.
  assert.ok(after.time - held.time <= (after.frame - held.frame) * 0.1 + 1e-6,
            'the game went on from where it waited');
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [844 * 3, 390 * 3]);
  assert.deepEqual(console.errors, []);
  await page.context().close();
});

test('a browser that keeps no data leaves the game playable (by mouse) and says so once',
     async () => {
  const context = await browser.phone();
  // As a private window that refuses IndexedDB.
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', {value: {
      open() { throw new DOMException('storage refused', 'SecurityError'); },
    }});
  });
  const {page, console} = await openGame(context, server.url);
  await pastTheCover(page);
  const play = await centre(page, 'Play');
  await page.mouse.click(play.x, play.y);
  await until(page, () => Module.dumpState().scene === 'TQD_PanelStages', 'the stage panel');
  const said = console.lines.filter((l) => l.includes('keeps no stored data'));
  assert.equal(said.length, 1, said.join('\n'));
  assert.deepEqual(console.errors, []);
  await context.close();
});

// Where an element of the interface is in the dump: [x, y, width, height] in canvas pixels from
// the bottom-left corner.
function screenRectOf(dump, name) {
  const rect = objectNamed(dump, name)?.components?.Rect?.screenRect;
  if (!rect) throw new Error(`${name} has no place on screen in the dump`);
  return rect;
}

test('the interface keeps clear of a notch: the safe area from the page moves the edge buttons',
     async () => {
  const {page, console} = await openGame(await browser.phone(), server.url);
  await pastTheCover(page);
  const W = 844 * 3, H = 390 * 3;
  const free = screenRectOf(await state(page), 'Sound');  // the top right corner's button
  // Headless Chromium has no notch: the probe's padding, where the page reads the browser's safe
  // area, is given one (CSS pixels: top, right, bottom, left), as a phone held sideways gives it.
  const notch = (css, event) => page.evaluate(([css, event]) => {
    let rule = document.getElementById('test-notch');
    if (!rule) {
      rule = document.head.appendChild(document.createElement('style'));
      rule.id = 'test-notch';
    }
    rule.textContent = `#safe-area { padding: ${css} !important; }`;
    window.dispatchEvent(new Event(event));
  }, [css, event]);
  const moved = (from) => page.waitForFunction((from) => {
    const r = Module.dumpState().objects.find((o) => o.name === 'Sound' && o.activeInScene)
        ?.components?.Rect?.screenRect;
    return r && JSON.stringify(r) !== JSON.stringify(from);
  }, from, {timeout: 10000, polling: 'raf'});

  // The notch on the right, the bar along the top: the corner button comes in by both.
  await notch('20px 48px 21px 0px', 'resize');
  await moved(free);
  const right = screenRectOf(await state(page), 'Sound');
  assert.ok(right[0] + right[2] <= W - 48 * 3 + 0.5, `clear of the notch (${right})`);
  assert.ok(right[1] + right[3] <= H - 20 * 3 + 0.5, `clear of the bar (${right})`);
  assert.ok(right[0] + right[2] < free[0] + free[2] - 40, `moved in from ${free} to ${right}`);
  assert.ok((await rect(page, 'Sound')).reachable, 'and a finger still reaches it');
  // Turned the other way up the notch goes to the left, with no change of size: the
  // orientation's change alone tells.
  await notch('20px 0px 21px 48px', 'orientationchange');
  await moved(right);
  const left = screenRectOf(await state(page), 'Sound');
  assert.ok(left[0] + left[2] > right[0] + right[2] + 40, `back out to the right edge (${left})`);
  assert.ok(left[1] + left[3] <= H - 20 * 3 + 0.5);
  assert.deepEqual(console.errors, []);
  await page.context().close();
});
