// The web build's figures (bash scripts/web-bench): time from navigation to the main menu's first
// drawn frame, and the busiest stage's frame CPU inside the page (printed by the page's bench).
import {serve, launch, openGame, waitForFirstFrame} from './harness.mjs';

const runs = Number(process.env.BROADSIDE_BENCH_RUNS || 5);
const server = await serve();
const browser = await launch();
try {
  const firstFrame = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.phone();  // a first visit each time: nothing cached
    const {page} = await openGame(context, server.url);
    firstFrame.push(await page.evaluate(() => Module.firstFrameAt));
    await context.close();
  }
  firstFrame.sort((a, b) => a - b);
  const context = await browser.phone();
  const {page, console} = await openGame(context, server.url + '?bench=1', {waitForGame: false});
  await waitForFirstFrame(page);
  const line = console.lines.find((l) => l.startsWith('bench: '));
  await context.close();
  process.stdout.write(JSON.stringify({
    firstFrameMs: {median: firstFrame[Math.floor(runs / 2)], min: firstFrame[0],
                   max: firstFrame[runs - 1], runs},
    page: line ? JSON.parse(line.slice('bench: '.length)) : null,
  }) + '\n');
} finally {
  await browser.close();
  server.close();
}
