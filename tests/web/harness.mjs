// The browser tests' tools: the built site served on 127.0.0.1, headless Chromium as a phone held
// sideways, and ways into the game's page (its state, its pixels, fingers on its screen).
import {spawn} from 'node:child_process';
import {chromium} from 'playwright-core';

export const SITE = process.env.BROADSIDE_SITE ||
    new URL('../../build/web/site/', import.meta.url).pathname;

// The phone: 844×390 CSS pixels sideways, three device pixels to one, touch, a mobile browser.
export const PHONE = {
  viewport: {width: 844, height: 390},
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};

// The site as scripts/web serves it (web/serve.py: gzipped, revalidated), on a free port, with
// every request it answered: {path, status} (200 with a body, 304 without).
export async function serve(root = SITE) {
  const script = new URL('../../web/serve.py', import.meta.url).pathname;
  const child = spawn('python3', [script, root, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'pipe'], env: {...process.env, BROADSIDE_SERVE_LOG: '1'},
  });
  const requests = [];
  let log = '';
  child.stderr.on('data', (chunk) => {
    log += chunk;
    const lines = log.split('\n');
    log = lines.pop();
    for (const line of lines) {
      const m = line.match(/"GET ([^ ?]+)[^"]*" (\d+)/);
      if (m) requests.push({path: m[1], status: Number(m[2])});
      else process.stderr.write(line + '\n');
    }
  });
  const url = await new Promise((ok, fail) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/serving on (http:\/\/[^ ]+\/)/);
      if (m) ok(m[1]);
    });
    child.on('exit', (code) => fail(new Error(`web/serve.py exited (${code})`)));
  });
  return {url, requests, close: () => child.kill()};
}

// Headless Chromium with WebGL 2 on its software renderer. Sound waits for a gesture, as on a
// phone.
// Each phone() is a browser profile of its own (storage, offline copy), kept for its reloads.
export async function launch() {
  const browser = await chromium.launch({
    executablePath: process.env.BROADSIDE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=user-gesture-required'],
  });
  return {phone: (options = {}) => browser.newContext({...PHONE, ...options}),
          close: () => browser.close()};
}

// A page of the game, with what its console said. Resolves once the first frame was drawn.
export async function openGame(context, url, {waitForGame = true} = {}) {
  const page = await context.newPage();
  const console_ = {errors: [], lines: []};
  page.on('console', (m) => {
    console_.lines.push(m.text());
    if (m.type() === 'error') console_.errors.push(m.text());
  });
  page.on('pageerror', (e) => console_.errors.push(String(e)));
  await page.goto(url);
  if (waitForGame) await waitForFirstFrame(page);
  return {page, console: console_};
}

export async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.firstFrameAt > 0, null,
                             {timeout: 30000});
}

export const state = (page) => page.evaluate(() => Module.dumpState());
export const rect = (page, name) => page.evaluate((n) => Module.screenRect(n), name);

// Waits until the game's state satisfies `test` (run in the page on the dump), a frame at a time.
export async function until(page, test, what, timeout = 20000, arg = null) {
  try {
    await page.waitForFunction(test, arg, {timeout, polling: 'raf'});
  } catch (e) {
    throw new Error(`waited in vain for ${what}`);
  }
}

export function objectNamed(dump, name) {
  return dump.objects.find((o) => o.name === name && o.activeInScene) ||
      dump.objects.find((o) => o.name === name);
}

// The centre of an element in the page's CSS pixels.
export async function centre(page, name) {
  const r = await rect(page, name);
  if (!r) throw new Error(`${name} is not on screen`);
  return {x: (r.css[0] + r.css[2]) / 2, y: (r.css[1] + r.css[3]) / 2};
}

export async function tap(page, name) {
  const at = await centre(page, name);
  await page.touchscreen.tap(at.x, at.y);
}

// Fingers held at once, through the browser's own touch events (Chrome's DevTools protocol):
// `touches` lists every finger on the screen after the change.
export async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  return (type, touches) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: touches.map((t) => ({x: t.x, y: t.y, id: t.id, radiusX: 4, radiusY: 4})),
  });
}

// The canvas read back through the game's own renderer, measured in the page: the share of the
// pixels of a rectangle (canvas pixels, top-left origin; the whole canvas without one) within
// `tolerance` of an RGB colour (0..1), and how many distinct colours a coarse grid sees.
export function measure(page, {colour, box, tolerance = 0.06} = {}) {
  return page.evaluate(({colour, box, tolerance}) => {
    const shot = Module.readPixels();
    const [x0, y0, x1, y1] = (box || [0, 0, shot.width, shot.height]).map(Math.round);
    let match = 0, total = 0;
    const seen = new Set();
    for (let y = Math.max(0, y0); y < Math.min(shot.height, y1); ++y) {
      for (let x = Math.max(0, x0); x < Math.min(shot.width, x1); ++x) {
        const i = (y * shot.width + x) * 4;
        const p = shot.rgba;
        ++total;
        if (colour && Math.abs(p[i] / 255 - colour[0]) <= tolerance &&
            Math.abs(p[i + 1] / 255 - colour[1]) <= tolerance &&
            Math.abs(p[i + 2] / 255 - colour[2]) <= tolerance) {
          ++match;
        }
        if (x % 16 === 0 && y % 16 === 0) seen.add((p[i] << 16) | (p[i + 1] << 8) | p[i + 2]);
      }
    }
    return {share: total ? match / total : 0, colours: seen.size, width: shot.width,
            height: shot.height};
  }, {colour, box, tolerance});
}
