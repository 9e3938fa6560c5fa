// Where the page's bench spends its time: the bench's page (?bench=1) under Chromium's sampling
// profiler while it runs rounds of the simulation and of the draw-list builds (as bench.mjs
// does), each part's functions by their own time, with their main callers. A site built with the
// functions' names reads best:
//   export NODE_PATH=/usr/share/nodejs
//   emcmake cmake -S . -B build/web-profile -G Ninja -DCMAKE_BUILD_TYPE=Release \
//     -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
//   cmake --build build/web-profile --target broadside-web
//   python3 web/make-site.py assets build/web-profile/apps/web build/web-profile/site
//   BROADSIDE_SITE=$PWD/build/web-profile/site/ node tests/web/profile.mjs [TOP]
import {serve, launch, openGame} from './harness.mjs';

const top = Number(process.argv[2] || 25);
const server = await serve();
const browser = await launch();
try {
  const context = await browser.phone();
  const {page, console} = await openGame(context, server.url + '?bench=1', {waitForGame: false});
  await page.waitForFunction(() => window.Module && Module.benchReady, null, {timeout: 120000});
  process.stdout.write(console.lines.find((l) => l.startsWith('bench: ')) + '\n');
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 50});
  await cdp.send('Profiler.start');
  for (let i = 0; i < 3; ++i) {
    await page.evaluate(() => Module.bench.prepareSimulation());
    await page.evaluate(() => Module.bench.simulate(600));
    await page.evaluate(() => Module.bench.drawLists(600));
  }
  const {profile} = await cdp.send('Profiler.stop');

  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const name = (n) => n.callFrame.functionName || `(${n.callFrame.url.split('/').pop()})`;
  const parts = {simulate: /bs_bench_simulate/, drawList: /bs_bench_draw_lists/};
  const self = {}, callers = {}, totals = {};
  for (const p of Object.keys(parts)) [self[p], callers[p], totals[p]] = [new Map(), new Map(), 0];
  for (let i = 0; i < profile.samples.length; ++i) {
    const leaf = byId.get(profile.samples[i]);
    const dt = profile.timeDeltas[i + 1] ?? 0;
    let part = null;
    for (let id = leaf.id; id !== undefined && !part; id = parent.get(id)) {
      const f = name(byId.get(id));
      for (const [p, re] of Object.entries(parts)) if (re.test(f)) part = p;
    }
    if (!part) continue;
    totals[part] += dt;
    const f = name(leaf);
    self[part].set(f, (self[part].get(f) || 0) + dt);
    const up = parent.has(leaf.id) ? name(byId.get(parent.get(leaf.id))) : '';
    if (!callers[part].has(f)) callers[part].set(f, new Map());
    callers[part].get(f).set(up, (callers[part].get(f).get(up) || 0) + dt);
  }
  for (const part of Object.keys(parts)) {
    process.stdout.write(`\n${part}: ${(totals[part] / 1000).toFixed(1)} ms sampled\n`);
    for (const [f, t] of [...self[part]].sort((a, b) => b[1] - a[1]).slice(0, top)) {
      process.stdout.write(`${(100 * t / totals[part]).toFixed(1).padStart(5)}%  ${f.slice(0, 140)}\n`);
      if (t / totals[part] < 0.03) continue;
      for (const [c, ct] of [...callers[part].get(f)].sort((a, b) => b[1] - a[1]).slice(0, 2))
        process.stdout.write(`         from ${(100 * ct / t).toFixed(0)}% ${c.slice(0, 110)}\n`);
    }
  }
  await context.close();
} finally {
  await browser.close();
  server.close();
}
