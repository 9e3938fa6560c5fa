// The web build's figures (bash scripts/web-bench): time from navigation to the main menu's first
// drawn frame, and the busiest stage's frame CPU inside the page. The page's bench (?bench=1)
// runs each timed part as one call; the CPU time of the page's thread around the call comes
// from the browser (DevTools' ThreadTime), less what an empty call costs, as draw_bench
// reports CPU time. The median of ROUNDS rounds of each; the page's own wall-clock figures beside.
import {serve, launch, openGame} from './harness.mjs';

const runs = Number(process.env.BROADSIDE_BENCH_RUNS || 5);
const rounds = Number(process.env.BROADSIDE_BENCH_ROUNDS || 5);
const FRAMES = 600;  // as draw_bench's BM_Simulate: ten seconds of play
const BUILDS = 600;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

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
  await page.waitForFunction(() => window.Module && Module.benchReady, null, {timeout: 120000});
  const about = JSON.parse(console.lines.find((l) => l.startsWith('bench: ')).slice(7));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable', {timeDomain: 'threadTicks'});
  const threadMs = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'ThreadTime').value * 1000;
  // CPU milliseconds of the page's thread over one call, and what the call returned.
  const cpu = async (call, arg) => {
    const before = await threadMs();
    const wall = await page.evaluate(call, arg);
    return {cpu: await threadMs() - before, wall};
  };
  const overheads = [];
  for (let i = 0; i < 9; ++i) overheads.push((await cpu(() => 0)).cpu);
  const overhead = median(overheads);
  const simulate = [], drawList = [];
  for (let i = 0; i < rounds; ++i) {
    await page.evaluate(() => Module.bench.prepareSimulation());
    simulate.push(await cpu((n) => Module.bench.simulate(n), FRAMES));
    drawList.push(await cpu((n) => Module.bench.drawLists(n), BUILDS));
  }
  // A round whose stage was not in play throughout returns -1: `stopped` says so.
  const perFrame = (r, n) => ({cpuMs: median(r.map((x) => (x.cpu - overhead) / n)),
                               wallMs: median(r.map((x) => x.wall)),
                               stopped: r.some((x) => x.wall < 0)});
  await context.close();
  process.stdout.write(JSON.stringify({
    firstFrameMs: {median: firstFrame[Math.floor(runs / 2)], min: firstFrame[0],
                   max: firstFrame[runs - 1], runs},
    page: {...about, rounds, frames: FRAMES, builds: BUILDS, callOverheadMs: overhead,
           simulate: perFrame(simulate, FRAMES), drawList: perFrame(drawList, BUILDS)},
  }) + '\n');
} finally {
  await browser.close();
  server.close();
}
