// A first visit on a slow phone link (bash scripts/web-bench, or node tests/web/first-visit.mjs
// [RUNS]): Chromium's network held to 1.6 Mbps down, 750 kbps up and 150 ms of latency (the
// DevTools protocol's Network.emulateNetworkConditions), nothing cached, the site served by
// scripts/web's own server (gzipped) and by a plain `python3 -m http.server`. For each: the
// milliseconds from navigation to the main menu's first frame, at which the menu answers a tap
// (its cover goes at one), and the bytes the page had downloaded by then; the median of RUNS.
import {spawn} from 'node:child_process';
import {serve, launch, openGame, SITE} from './harness.mjs';

const runs = Number(process.argv[2] || process.env.BROADSIDE_BENCH_RUNS || 3);
const LINK = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
              uploadThroughput: 750e3 / 8};
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function plainServer() {
  const child = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1',
                                  '--directory', SITE], {stdio: ['ignore', 'pipe', 'ignore']});
  const url = await new Promise((ok) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/port (\d+)/);
      if (m) ok(`http://127.0.0.1:${m[1]}/`);
    });
  });
  return {url, close: () => child.kill()};
}

async function visit(browser, url) {
  const context = await browser.phone();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  await cdp.send('Network.emulateNetworkConditions', LINK);
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.firstFrameAt > 0, null,
                             {timeout: 120000});
  const firstFrame = await page.evaluate(() => Module.firstFrameAt);
  const tappable = await page.evaluate(() => Module.screenRect('Cover')?.reachable === true);
  const before = bytes;
  await context.close();
  return {firstFrame, tappable, bytes: before};
}

const browser = await launch();
const result = {};
try {
  for (const [name, start] of [['scripts/web', serve], ['python3 -m http.server', plainServer]]) {
    const server = await start();
    try {
      const visits = [];
      for (let i = 0; i < runs; ++i) visits.push(await visit(browser, server.url));
      result[name] = {
        menuTappableMs: median(visits.map((v) => v.firstFrame)),
        runsMs: visits.map((v) => Math.round(v.firstFrame)),
        coverAnswersATap: visits.every((v) => v.tappable),
        downloadedBytes: median(visits.map((v) => v.bytes)),
      };
    } finally {
      server.close();
    }
  }
} finally {
  await browser.close();
}
process.stdout.write(JSON.stringify({link: LINK, runs, ...result}) + '\n');
