// Frame times of stage 1 in play in the page on a slow phone's CPU (bash scripts/web-bench, or
// node tests/web/frames.mjs [SECONDS]): Chromium's CPU throttled BROADSIDE_THROTTLE times
// (4 by default; the DevTools protocol's Emulation.setCPUThrottlingRate), the stage played by taps
// as a player plays it (the pad swept from side to side, a shot every half second), and the
// game's own work per animation frame read from its frame log (WebFrontEnd::FrameWork): the
// median, the 95th percentile and the longest, the share of frames that came more than 17.5 ms
// after the one before, and what the slowest twentieth of the frames spent their time on.
import {serve, launch, openGame, until, tap, centre, fingers} from './harness.mjs';

const seconds = Number(process.argv[2] || process.env.BROADSIDE_FRAMES_SECONDS || 20);
const throttle = Number(process.env.BROADSIDE_THROTTLE || 4);
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

const server = await serve();
const browser = await launch();
try {
  const context = await browser.phone();
  const {page} = await openGame(context, server.url + '?seed=1');
  await until(page, () => Module.screenRect('Skip')?.reachable, 'the story', 30000);
  await tap(page, 'Skip');
  await until(page, () => Module.screenRect('Play')?.reachable, 'the play button');
  await tap(page, 'Play');
  await until(page, () => Module.screenRect('1')?.reachable, "stage 1's button", 30000);
  await tap(page, '1');
  await until(page, () => Module.screenRect('Return_Button')?.reachable, 'the shop', 30000);
  await tap(page, 'Return_Button');
  await until(page, () => Module.dumpState().timeScale === 1, 'the stage running');

  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: throttle});
  const pad = await centre(page, 'Pad');
  const touch = await fingers(page);
  await page.evaluate(() => Module.frameLog.start());
  const end = Date.now() + seconds * 1000;
  let side = 1;
  await touch('touchStart', [{...pad, id: 1}]);
  while (Date.now() < end) {
    side = -side;
    await touch('touchMove', [{x: pad.x + 35 * side, y: pad.y, id: 1}]);
    const shot = await page.evaluate(() => Module.screenRect('Shot_Button'));
    if (shot?.reachable) {
      const at = {x: (shot.css[0] + shot.css[2]) / 2, y: (shot.css[1] + shot.css[3]) / 2, id: 2};
      const held = {x: pad.x + 35 * side, y: pad.y, id: 1};
      await touch('touchStart', [held, at]);
      await touch('touchEnd', [held]);
    }
    await page.waitForTimeout(500);
  }
  await touch('touchEnd', []);
  await page.evaluate(() => Module.frameLog.stop());
  const frames = await page.evaluate(() => Module.frameLog.take());
  const scene = await page.evaluate(() => Module.dumpState().scene);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await context.close();

  const work = frames.map((f) => f[1] + f[2] + f[3] + f[4] + f[5]);
  const p95 = quantile(work, 0.95);
  const slow = frames.filter((f, i) => work[i] >= p95);
  const parts = ['world', 'drawList', 'gl', 'sound', 'other'];
  const mean = (rows, k) => rows.reduce((a, f) => a + f[k], 0) / Math.max(rows.length, 1);
  const result = {
    throttle, seconds, frames: frames.length, scene,
    workMs: {median: quantile(work, 0.5), p95, longest: Math.max(...work)},
    over17_5ms: frames.filter((f) => f[0] > 17.5).length / Math.max(frames.length, 1),
    intervalMs: {median: quantile(frames.map((f) => f[0]), 0.5),
                 p95: quantile(frames.map((f) => f[0]), 0.95)},
    allFramesMs: Object.fromEntries(parts.map((p, k) => [p, mean(frames, k + 1)])),
    slowestTwentiethMs: Object.fromEntries(parts.map((p, k) => [p, mean(slow, k + 1)])),
  };
  process.stdout.write(JSON.stringify(result) + '\n');
} finally {
  await browser.close();
  server.close();
}
