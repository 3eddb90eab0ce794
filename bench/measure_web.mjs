// The web page's frame cost in headless Chromium: serves the built site on 127.0.0.1, opens it at
// 768 x 816 and, on still screens (the menu, the pause screen, the pause screen with the focus on
// another page) and in play (Snake gliding, the Bricks ball in flight), measures over a few seconds
// the CPU time of the page's renderer process (from /proc, the process found through the DevTools
// protocol's SystemInfo.getProcessInfo), of Chromium's GPU process (which composites the page; with
// --disable-gpu, in software) and of the browser process, the page's main-thread task and script
// time (Performance.getMetrics), the frames the program runs (emscripten's main loop, which the
// program asks for 144 times a second) and the calls that put or draw on a canvas, counted in the
// page (tests/web/support/page_record.mjs), with the pictures they make (the animation frames that
// put something). The bare page (bench/bare_page.html), the baseline, a blank page, the browser's
// own floor, and the floors of a page's pace (bench/floor_page.html: a timer at a display's rate
// doing nothing, and one pixel changed in every animation frame) are measured the same way in
// every round. Each round also times the first
// picture of the bare page, of the bare page answered by a service worker (the same page with
// bench/bare_page_worker.js registered: the floor of a page that its worker serves) and of the
// collection, on a cold load and on a warm one.
//
//   node bench/measure_web.mjs <site folder> <rounds> <seconds per screen> <json out> [screen ...]
//
// With `start-up` as the only screen, each round times the first pictures alone.
//
// With PERF_RECORD_DIR set, `perf record -g` samples the page's renderer and the GPU process over
// each screen's measured interval into <dir>/web-<screen>.data; profile in a run of its own.
//
// The site is served, Chromium started and the canvas read as the web end-to-end tests do it
// (tests/web/support, with its npm packages in tests/web/node_modules: tools/install-packages.sh
// --tests); Chromium is VOSTRELIN_CHROMIUM (default /usr/bin/chromium), and the games' geometry,
// which the build writes, VOSTRELIN_GAME_LAYOUT (bench/run.sh names build/bench/game-layout.json).
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { spawn } from 'node:child_process';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBrowser } from '../tests/web/support/browser.mjs';
import {
  CanvasView,
  Shot,
  showsEmptyPlayArea,
  showsGameOverScreen,
  showsMenu,
  showsPauseScreen,
} from '../tests/web/support/canvas.mjs';
import { Snake, cellIs, showsBricksField, showsSnakeBoard } from '../tests/web/support/games.mjs';
import { recordPage } from '../tests/web/support/page_record.mjs';
import { serveSite } from '../tests/web/support/site_server.mjs';

const [siteArg, roundsArg = '3', secondsArg = '3', outArg = 'web.json', ...screenArgs] = process.argv.slice(2);
if (!siteArg || !existsSync(join(siteArg, 'index.html'))) {
  console.error('usage: node bench/measure_web.mjs <site folder> <rounds> <seconds per screen> <json out> [screen ...]');
  process.exit(2);
}
const Rounds = Number(roundsArg);
const Seconds = Number(secondsArg);
const WarmUp = Number(process.env.WARM_UP_SECONDS ?? '1');
const Width = 768;
const Height = 816;
// The browser's own floor: a page with nothing on it beside the site, from the same server as far
// as the browser can tell (answered by Playwright), measured like the others.
const BlankPage = '<!doctype html><title>blank</title><body style="background:#000"></body>';
// The baseline, served beside the site's files.
const BarePage = join(dirname(fileURLToPath(import.meta.url)), 'bare_page.html');
// The browser's floor for a page's pace: a timer at a display's rate doing nothing, and one pixel
// changed in every animation frame (bench/floor_page.html).
const FloorPage = join(dirname(fileURLToPath(import.meta.url)), 'floor_page.html');
// The bare page answered by a cache-first service worker: the bare page as it is, with its worker
// registered once it has loaded (as the collection registers its own), both served from a folder of
// their own so that the worker's scope covers neither the collection nor the plain bare page.
const BareWorker = join(dirname(fileURLToPath(import.meta.url)), 'bare_page_worker.js');
const WorkerRegistration = `<script>
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('worker.js');
  });
</script>
`;
function bareWorkerPage(folder) {
  const bare = readFileSync(BarePage, 'utf8');
  if (!bare.includes('</body>')) throw new Error(`${BarePage} has no </body> to register the worker before`);
  const file = join(folder, 'page.html');
  writeFileSync(file, bare.replace('</body>', `${WorkerRegistration}</body>`));
  return file;
}
const loadAverage = () => loadavg()[0];

// ---- CPU time of a process and its threads, from /proc: schedstat's nanoseconds.

function cpuSeconds(pid) {
  let total = 0;
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    } catch {
      // a thread that ended meanwhile
    }
  }
  return total / 1e9;
}

// ---- What the page shows, read from its canvas in canvas coordinates as the web tests read it.

// The canvas's pixels as a picture; taken in the page, outside the measured time.
async function canvasShot(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const bytes = new Uint8Array(image.data.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return { width: image.width, height: image.height, base64: btoa(text) };
  });
  return new Shot(width, height, Buffer.from(base64, 'base64'));
}

// The screens told apart, tried in this order: the pause screen's grey passes for Snake's walls.
const Shows = {
  pause: showsPauseScreen,
  snake: showsSnakeBoard,
  bricks: showsBricksField,
  menu: showsMenu,
  'game-over': showsGameOverScreen,
  pills: showsEmptyPlayArea,
};
const classify = (shot) => Object.keys(Shows).find((name) => Shows[name](shot)) ?? 'other';

// Arrow keys that take the snake round a square of three cells a side from its start cell, the
// first of the four squares around it that has no wall (as in bench/measure_program.py).
function snakeLoop(shot) {
  const view = new CanvasView(shot);
  for (const [keys, dx, dy] of [
    [['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp'], 1, 1],
    [['ArrowRight', 'ArrowUp', 'ArrowLeft', 'ArrowDown'], 1, -1],
    [['ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowUp'], -1, 1],
    [['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown'], -1, -1],
  ]) {
    let free = true;
    for (let i = 0; i < 4; ++i) {
      for (let j = 0; j < 4; ++j) {
        const x = Snake.startCell + dx * i;
        const y = Snake.startCell + dy * j;
        if ((i || j) && cellIs(view, x, y, Snake.wall)) free = false;
      }
    }
    if (free) return keys;
  }
  return null;
}

const Screens = {
  menu: { enter: [], shows: 'menu' },
  pause: { enter: ['ArrowDown', 'ArrowDown', 'Enter', 'p'], shows: 'pause' },
  'pause-unfocused': { enter: ['ArrowDown', 'ArrowDown', 'Enter', 'p'], shows: 'pause', unfocused: true },
  'snake-gliding': { enter: ['Enter'], shows: 'snake', plan: snakeLoop, period: 0.45, lead: 0.075 },
  'bricks-flight': { enter: ['ArrowUp', 'Enter', 'Space'], shows: 'bricks', play: ['Space'], period: 2.0 },
};
const Still = ['menu', 'pause', 'pause-unfocused'];
const Play = ['snake-gliding', 'bricks-flight'];

const sleep = (seconds) => new Promise((done) => setTimeout(done, Math.max(0, seconds * 1000)));

// Pages that are not the collection: the blank page (the browser's floor), the floors of a still
// screen's pace and of play's, and the bare page (the baseline).
const OtherPages = {
  blank: 'blank.html',
  bare: 'bare.html',
  'floor-still': 'floor.html#still',
  'floor-play': 'floor.html#play',
};

async function measureScreen(browser, browserSession, site, name) {
  const other = OtherPages[name];
  const screen = other ? { enter: [], shows: null } : Screens[name];
  const processes = async () => (await browserSession.send('SystemInfo.getProcessInfo')).processInfo;
  // The page's renderer is the one that its context starts; renderers of earlier pages may still
  // be ending.
  const earlierRenderers = new Set((await processes()).filter((p) => p.type === 'renderer').map((p) => p.id));
  const context = await browser.newContext({ viewport: { width: Width, height: Height }, deviceScaleFactor: 1 });
  try {
    const page = await context.newPage();
    await page.addInitScript(recordPage);
    if (name === 'blank') {
      await page.route(`${site.url}blank.html`, (route) => route.fulfill({ contentType: 'text/html', body: BlankPage }));
    }
    await page.goto(`${site.url}${other ?? ''}`, { waitUntil: 'load' });
    const waitFor = async (expected, timeout) => {
      const deadline = Date.now() + timeout;
      let seen = 'none';
      while (Date.now() < deadline) {
        seen = classify(await canvasShot(page));
        if (seen === expected) return seen;
        await sleep(0.05);
      }
      return seen;
    };
    let play = screen.play ?? [];
    if (!other) {
      if ((await waitFor('menu', 30_000)) !== 'menu') throw new Error('the menu did not show');
      for (const key of screen.enter) {
        await page.keyboard.press(key);
        await sleep(0.15);
      }
      const seen = await waitFor(screen.shows, 5000);
      if (seen !== screen.shows) throw new Error(`shows ${seen}, not ${screen.shows}`);
      if (screen.plan) {
        play = screen.plan(await canvasShot(page));
        if (!play) throw new Error('no way to play this screen');
      }
    }
    const pageSession = await context.newCDPSession(page);
    if (screen.unfocused) {
      // Playwright keeps every page focused; without that, a page brought to the front takes the
      // focus. That page is blank and belongs to the same renderer's floor.
      await pageSession.send('Emulation.setFocusEmulationEnabled', { enabled: false });
      const front = await context.newPage();
      await front.bringToFront();
      await page.waitForFunction(() => !document.hasFocus());
    }
    await pageSession.send('Performance.enable');
    const start = Date.now() / 1000;
    let before = null;
    let profiler = null;
    let next = 0;
    for (;;) {
      const elapsed = Date.now() / 1000 - start;
      if (!before && elapsed >= WarmUp) {
        const list = await processes();
        const metrics = (await pageSession.send('Performance.getMetrics')).metrics;
        if (process.env.PERF_RECORD_DIR && name !== 'blank') {
          const renderers = list.filter((p) => p.type === 'renderer' && !earlierRenderers.has(p.id)).map((p) => p.id);
          const pids = [...renderers, ...list.filter((p) => p.type === 'GPU').map((p) => p.id)];
          profiler = spawn('perf', ['record', '-g', '-F', '4999', '-o', `${process.env.PERF_RECORD_DIR}/web-${name}.data`,
            '-p', pids.join(','), '--', 'sleep', String(Seconds)], { stdio: 'ignore' });
        }
        before = {
          time: performance.now(),
          cpu: Object.fromEntries(list.map((p) => [p.id, cpuSeconds(p.id)])),
          list,
          metrics: Object.fromEntries(metrics.map((m) => [m.name, m.value])),
          page: await page.evaluate(() => ({
            at: performance.now(),
            calls: window.vostrelinRecord.calls.length,
            loopFrames: window.vostrelinRecord.loopFrames,
          })),
        };
      }
      if (elapsed >= WarmUp + Seconds) break;
      const due = next * (screen.period ?? 0) - (next > 0 ? screen.lead ?? 0 : 0);
      if (play.length && elapsed >= due) {
        await page.keyboard.press(play[next % play.length]);
        ++next;
        continue;
      }
      const wakes = [WarmUp + Seconds, ...(before ? [] : [WarmUp]), ...(play.length ? [due] : [])];
      await sleep(Math.min(...wakes) - elapsed);
    }
    const end = performance.now();
    const list = await processes();
    if (profiler) {
      await new Promise((done) => profiler.on('exit', done));
    }
    const cpu = Object.fromEntries(list.map((p) => [p.id, cpuSeconds(p.id)]));
    const metrics = Object.fromEntries((await pageSession.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const inPage = await page.evaluate((from) => {
      const record = window.vostrelinRecord;
      return {
        at: performance.now(),
        calls: record.calls.slice(from.calls),
        loopFrames: record.loopFrames - from.loopFrames,
      };
    }, before.page);
    if (!other) {
      const seen = classify(await canvasShot(page));
      if (seen !== screen.shows) throw new Error(`showed ${seen} at the end, not ${screen.shows}`);
    }
    const interval = (end - before.time) / 1000;
    const pageInterval = (inPage.at - before.page.at) / 1000;
    const fresh = list.some((p) => p.type === 'renderer' && !earlierRenderers.has(p.id));
    const ours = (p) => !fresh || p.type !== 'renderer' || !earlierRenderers.has(p.id);
    const percent = (type) =>
      (100 *
        list
          .filter((p) => p.type === type && ours(p) && before.cpu[p.id] !== undefined)
          .reduce((sum, p) => sum + (cpu[p.id] - before.cpu[p.id]), 0)) /
      interval;
    // A picture is what one animation frame puts and draws; calls outside one count one each.
    const pictures = new Set(inPage.calls.map((c, i) => c.frame ?? `outside ${i}`)).size;
    return {
      renderer_percent: percent('renderer'),
      gpu_percent: percent('GPU'),
      browser_percent: percent('browser'),
      task_percent: (100 * (metrics.TaskDuration - before.metrics.TaskDuration)) / interval,
      script_percent: (100 * (metrics.ScriptDuration - before.metrics.ScriptDuration)) / interval,
      loop_fps: inPage.loopFrames / pageInterval,
      pictures_per_second: pictures / pageInterval,
      calls_per_second: inPage.calls.length / pageInterval,
      calls_outside_frames: inPage.calls.filter((c) => c.frame === null).length,
    };
  } finally {
    await context.close();
  }
}

// ---- The first picture: from navigation to the first call that puts or draws on a canvas (the
// program's is its menu), on a cold load (a new browser context: no cache, no service worker) and
// on a warm one (the page opened again: the bare page half a second later, a page with a service
// worker once its worker controls it and keeps its files), with when the page's own file was in
// (and its worker started, for a page that its worker answered) and when it was parsed (with the
// scripts that the parsing waits for), and where the program's time goes:
// its files fetched, its WebAssembly compiled and instantiated, its window opened (the first line of
// its log), then the canvas, the font atlas and the first frame.

const StartUpPages = {
  bare: { path: 'bare.html', worker: false },
  'bare-worker': { path: 'bare-worker/page.html', worker: true },
  page: { path: '', worker: true, shows: 'menu' },
};

async function startUp(page) {
  await page.waitForFunction(() => window.vostrelinRecord.calls.length > 0, null, { timeout: 30_000 });
  return page.evaluate(() => {
    const record = window.vostrelinRecord;
    const fetched = (file) =>
      performance.getEntriesByType('resource').find((e) => e.name.endsWith(`/${file}`))?.responseEnd ?? null;
    const navigation = performance.getEntriesByType('navigation')[0];
    return {
      first_picture_ms: record.calls[0].time,
      // The navigation's workerStart is zero when no service worker answered the page.
      worker_start_ms: navigation.workerStart > 0 ? navigation.workerStart : null,
      page_answered_ms: navigation.responseEnd,
      page_parsed_ms: navigation.domInteractive,
      script_fetched_ms: fetched('vostrelin.js'),
      wasm_fetched_ms: fetched('vostrelin.wasm'),
      instantiate_start_ms: record.instantiateStart,
      instantiated_ms: record.instantiated,
      window_opened_ms: record.windowOpened,
    };
  });
}

async function measureStartUp(browser, site, name) {
  const context = await browser.newContext({ viewport: { width: Width, height: Height }, deviceScaleFactor: 1 });
  try {
    const page = await context.newPage();
    await page.addInitScript(recordPage);
    const { path, worker, shows } = StartUpPages[name];
    const url = `${site.url}${path}`;
    await page.goto(url, { waitUntil: 'commit' });
    const cold = await startUp(page);
    if (shows && classify(await canvasShot(page)) !== shows) throw new Error(`the first picture is not the ${shows}`);
    if (worker) {
      // Warm: the service worker has kept every file and answers the next visit.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30_000 });
    } else {
      await sleep(0.5);
    }
    await page.goto(url, { waitUntil: 'commit' });
    const warm = await startUp(page);
    if (worker && warm.worker_start_ms === null) throw new Error('the warm load was not answered by its service worker');
    return { cold, warm };
  } finally {
    await context.close();
  }
}

const pages = mkdtempSync(join(tmpdir(), 'vostrelin-bench-'));
const site = await serveSite(resolve(siteArg), {
  'bare.html': BarePage,
  'floor.html': FloorPage,
  'bare-worker/page.html': bareWorkerPage(pages),
  'bare-worker/worker.js': BareWorker,
});
// No spare renderer started ahead of the next page, whose start-up would count as a page's.
const browser = await launchBrowser(['--disable-features=SpareRendererForSitePerProcess']);
const version = browser.version();
// `start-up` alone as the screens: the first pictures only, more rounds of them in the same time.
const startUpOnly = screenArgs.length === 1 && screenArgs[0] === 'start-up';
const screens = startUpOnly
  ? []
  : ['blank', 'floor-still', 'floor-play', 'bare', ...(screenArgs.length ? screenArgs : Object.keys(Screens))];
const results = {};
const startUps = Object.fromEntries(Object.keys(StartUpPages).map((name) => [name, []]));
const loads = [loadAverage()];
try {
  const browserSession = await browser.newBrowserCDPSession();
  // The browser's first page pays for its start-up: one blank page, not counted, takes it.
  await measureScreen(browser, browserSession, site, 'blank');
  const attempt = async (what, run) => {
    for (let i = 0; i < 5; ++i) {
      try {
        return await run();
      } catch (error) {
        console.error(`${what}: ${error.message}, once more`);
      }
    }
    throw new Error(`${what}: five failed runs`);
  };
  for (let round = 0; round < Rounds; ++round) {
    for (const name of Object.keys(StartUpPages)) {
      const result = await attempt(`round ${round + 1} start-up of ${name}`, () => measureStartUp(browser, site, name));
      startUps[name].push(result);
      console.error(`round ${round + 1} start-up of ${name}: cold ${result.cold.first_picture_ms.toFixed(1)} ms, ` +
        `warm ${result.warm.first_picture_ms.toFixed(1)} ms`);
    }
    const ratio = (name, base, load) =>
      (startUps[name][round][load].first_picture_ms / startUps[base][round][load].first_picture_ms).toFixed(2);
    console.error(`round ${round + 1} first picture × bare page: cold ${ratio('page', 'bare', 'cold')}, ` +
      `warm ${ratio('page', 'bare', 'warm')}; bare page with a worker × bare page: cold ` +
      `${ratio('bare-worker', 'bare', 'cold')}, warm ${ratio('bare-worker', 'bare', 'warm')}; ` +
      `the collection × that: cold ${ratio('page', 'bare-worker', 'cold')}, warm ${ratio('page', 'bare-worker', 'warm')}`);
    for (const name of screens) {
      const result = await attempt(`round ${round + 1} ${name}`, () => measureScreen(browser, browserSession, site, name));
      (results[name] ??= []).push(result);
      console.error(
        `round ${round + 1} ${name}: ` + Object.entries(result).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', '),
      );
    }
    loads.push(loadAverage());
  }
} finally {
  await browser.close();
  await site.close();
  rmSync(pages, { recursive: true, force: true });
}
writeFileSync(
  outArg,
  JSON.stringify(
    {
      browser: version,
      width: Width,
      height: Height,
      rounds: Rounds,
      seconds: Seconds,
      warm_up: WarmUp,
      load_average: loads,
      still: Still.filter((s) => screens.includes(s)),
      play: Play.filter((s) => screens.includes(s)),
      screens: results,
      start_up: startUps,
    },
    null,
    1,
  ),
);
