// The page as an app: its service worker keeps every file of the build, so that the page plays
// without a connection; a new build's files replace the old ones whole; two builds on one origin
// keep their own; the page still plays where there is no service worker; and Chromium finds the page
// installable from its manifest and icons.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { PNG } from 'pngjs';

import { StartTimeout, inInstallingProfile, launchBrowser, siteFolder, useSessions } from './support/browser.mjs';
import { can, onlyIn } from './support/engines.mjs';
import { Shot, selectedRow, showsEmptyPlayArea, showsMenu } from './support/canvas.mjs';
import { serveSite } from './support/site_server.mjs';

const source = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const Worker = 'service-worker.js';

// The files that the service worker keeps: every file of the site but itself and the manifest's
// screenshots, which only an install dialog shows, and the folder's address, which serves the page.
const keptFiles = (folder) =>
  ['', ...readdirSync(folder).filter((f) => f !== Worker && !/^screenshot-.*\.png$/.test(f))].sort();

// Runs in the page: the caches of the page's origin, and the files in each, relative to `base`.
async function cachesOf(base) {
  const kept = {};
  for (const name of await caches.keys()) {
    const requests = await (await caches.open(name)).keys();
    kept[name] = requests.map((r) => r.url.slice(base.length)).sort();
  }
  return kept;
}

// The name of the cache that the worker in `folder` keeps its build in when its scope is `scope`.
function cacheOf(folder, scope) {
  const digest = /'vostrelin-([0-9a-f]{16}) '/.exec(readFileSync(join(folder, Worker), 'utf8'));
  assert.ok(digest, `no cache name in ${folder}/${Worker}`);
  return `vostrelin-${digest[1]} ${scope}`;
}

const workerControls = (page) =>
  page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: StartTimeout });

// A copy of the built site in a temporary folder, to be changed as a new build changes it.
function copyOfSite() {
  const folder = mkdtempSync(join(tmpdir(), 'vostrelin-site-'));
  cpSync(siteFolder(), folder, { recursive: true });
  return folder;
}

// Changes the site in `folder` as a new build does: one file differs (the notices end in `line`),
// and the build's last step writes the service worker again.
function rebuild(folder, line) {
  appendFileSync(join(folder, 'copyright.txt'), `\n${line}\n`);
  execFileSync(process.env.VOSTRELIN_CMAKE ?? 'cmake', [
    `-DSITE=${folder}`,
    `-DTEMPLATE=${join(source, 'packaging/web/service-worker.js.in')}`,
    '-P',
    join(source, 'cmake/web_service_worker.cmake'),
  ]);
}

// Waits until the page's registration has a new worker waiting to take over.
const newWorkerWaits = (page) =>
  page.evaluate(
    (timeout) =>
      new Promise((done, fail) => {
        const deadline = Date.now() + timeout;
        const check = async () => {
          if ((await navigator.serviceWorker.getRegistration()).waiting) {
            done();
          } else if (Date.now() > deadline) {
            fail(new Error('no new worker is waiting'));
          } else {
            setTimeout(check, 100);
          }
        };
        check();
      }),
    StartTimeout,
  );

// Waits until the worker of the scope `url` is the only one and has taken over, seen from `watcher`,
// a page of the same origin outside every build's folder, which keeps no build's page open.
const workerTakesOver = (watcher, url) =>
  watcher.evaluate(
    async ({ url, timeout }) => {
      for (const deadline = Date.now() + timeout; ; await new Promise((wait) => setTimeout(wait, 100))) {
        const registration = await navigator.serviceWorker.getRegistration(url);
        if (!registration.waiting && !registration.installing && registration.active.state === 'activated') {
          return;
        }
        if (Date.now() > deadline) {
          throw new Error(`the new worker of ${url} did not take over`);
        }
      }
    },
    { url, timeout: StartTimeout },
  );

// Takes screenshots of `page` until `condition` holds of one.
async function until(page, condition, what) {
  const deadline = Date.now() + StartTimeout;
  while (!condition(Shot.fromPng(await page.screenshot()))) {
    assert.ok(Date.now() < deadline, `${what} did not show`);
  }
}

// Plays the page a little: the menu, then Pills & Viruses started with the keys.
async function play(page, what) {
  await until(page, showsMenu, `the menu ${what}`);
  for (const row of [1, 2]) {
    await page.keyboard.press('ArrowDown');
    await until(page, (x) => selectedRow(x) === row, `row ${row} ${what}`);
  }
  await page.keyboard.press('Enter');
  await until(page, showsEmptyPlayArea, `Pills & Viruses ${what}`);
}

// A browser context whose pages record the errors they print or throw into `errors`, and `open(url)`
// that opens a page of it once its service worker controls it.
async function contextRecordingErrors(browser, errors) {
  const context = await browser.newContext({ viewport: { width: 768, height: 816 } });
  context.on('weberror', (error) => errors.push(String(error.error())));
  const open = async (url) => {
    const page = await context.newPage();
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    await page.goto(url, { waitUntil: 'load', timeout: StartTimeout });
    await workerControls(page);
    return page;
  };
  return { context, open };
}

describe('the page offline', () => {
  const { harness, reopen } = useSessions({ before, after, beforeEach, afterEach }, { open: false });

  // Served on its own, so that the server can stop; the browser is told it is offline too where its
  // driver can tell it.
  test('once its service worker controls it, the page plays without a connection', async (t) => {
    const site = await serveSite(siteFolder());
    let stopped = false;
    try {
      const s = await reopen(t, { site });
      await s.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: StartTimeout });
      const kept = await s.evaluate(cachesOf, s.site.url);
      const names = Object.keys(kept);
      assert.deepEqual(names, [cacheOf(siteFolder(), s.site.url)]);
      assert.deepEqual(kept[names[0]], keptFiles(siteFolder()));

      await site.close();
      stopped = true;
      if (can('offline')) {
        await s.goOffline();
      }
      await s.reload();
      await s.expectScreen(showsMenu, 'the menu offline', { timeout: StartTimeout });
      await s.startGame(2, showsEmptyPlayArea, 'Pills & Viruses offline');
    } finally {
      if (!stopped) {
        await site.close();
      }
    }
  });

  // The site copied and served on its own, changed as a new build changes it.
  test('a new build replaces the old cache whole once no page of the old build is open', { skip: onlyIn('chromium', "written against Playwright's browser contexts") }, async () => {
    const folder = copyOfSite();
    const site = await serveSite(folder);
    const errors = [];
    const { context, open } = await contextRecordingErrors(harness().browser, errors);
    try {
      const first = await open(site.url);
      const old = Object.keys(await first.evaluate(cachesOf, site.url));
      const oldNotice = await first.evaluate(async () => (await fetch('copyright.txt')).text());
      await first.close();

      rebuild(folder, 'A new build.');

      // Opened while the old build's worker is in charge: the new worker fills its own cache and
      // waits; the page runs the old build whole.
      const second = await open(site.url);
      await newWorkerWaits(second);
      assert.equal(await second.evaluate(async () => (await fetch('copyright.txt')).text()), oldNotice);
      const both = await second.evaluate(cachesOf, site.url);
      assert.equal(Object.keys(both).length, 2, `caches while the new worker waits: ${Object.keys(both)}`);
      await second.close();

      // With no page of the old build open the new worker takes over.
      const watcher = await context.newPage();
      await watcher.goto(site.origin, { waitUntil: 'load' });
      await workerTakesOver(watcher, site.url);
      await watcher.close();

      // The next page gets the new build, and one cache.
      const third = await open(site.url);
      const kept = await third.evaluate(cachesOf, site.url);
      const names = Object.keys(kept);
      assert.equal(names.length, 1, `caches: ${names}`);
      assert.notEqual(names[0], old[0], 'the cache of the new build has the old name');
      assert.equal(names[0], cacheOf(folder, site.url), 'a cache the worker does not name');
      assert.deepEqual(kept[names[0]], keptFiles(folder));
      assert.match(await third.evaluate(async () => (await fetch('copyright.txt')).text()), /A new build\.\n$/);
      await third.close();
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await site.close();
      rmSync(folder, { recursive: true, force: true });
    }
  });

  // Two builds, each in a folder of its own on one origin, as a host may serve a release and a trial
  // build side by side; the origin also holds the caches of an earlier build of each, named before
  // caches were named after their scope, and a cache of another program.
  test('two builds at two paths of one origin keep their own offline copies', { skip: onlyIn('chromium', "written against Playwright's browser contexts") }, async () => {
    const folders = [copyOfSite(), copyOfSite()];
    rebuild(folders[1], 'The second build.');
    const SecondFolder = '/play/vostrelin/';
    const site = await serveSite(folders[0], {}, { others: { [SecondFolder]: folders[1] } });
    const scopes = [site.url, `${site.origin}${SecondFolder}`];
    const earlier = ['vostrelin-0123456789abcdef', 'vostrelin-fedcba9876543210'];
    const Other = 'another-program';
    const errors = [];
    const { context, open } = await contextRecordingErrors(harness().browser, errors);
    try {
      const watcher = await context.newPage();
      await watcher.goto(site.origin, { waitUntil: 'load' });
      await watcher.evaluate(
        async (kept) => {
          for (const [name, url] of kept) {
            await (await caches.open(name)).put(url, new Response('an earlier build'));
          }
        },
        [[earlier[0], scopes[0]], [earlier[1], scopes[1]], [Other, scopes[0]]],
      );
      const cacheNames = async () => Object.keys(await watcher.evaluate(cachesOf, site.origin)).sort();

      // Each worker deletes its own scope's earlier cache, and no other.
      const firstCache = cacheOf(folders[0], scopes[0]);
      await (await open(scopes[0])).close();
      assert.deepEqual(await cacheNames(), [Other, earlier[1], firstCache].sort(), 'after the first build');
      const secondCache = cacheOf(folders[1], scopes[1]);
      await (await open(scopes[1])).close();
      assert.deepEqual(await cacheNames(), [Other, firstCache, secondCache].sort(), 'after the second build');
      const kept = await watcher.evaluate(cachesOf, site.origin);
      for (const [i, name] of [firstCache, secondCache].entries()) {
        const path = new URL(scopes[i]).pathname;
        assert.deepEqual(kept[name], keptFiles(folders[i]).map((file) => `${path}${file}`), name);
      }

      // A new build of the first replaces its own cache and leaves the second's.
      rebuild(folders[0], 'A new build of the first.');
      const page = await open(scopes[0]);
      await newWorkerWaits(page);
      await page.close();
      await workerTakesOver(watcher, scopes[0]);
      const newFirstCache = cacheOf(folders[0], scopes[0]);
      assert.notEqual(newFirstCache, firstCache);
      assert.deepEqual(await cacheNames(), [Other, newFirstCache, secondCache].sort(), 'after the new build');
      await watcher.close();

      // Each starts offline, and runs its own build.
      await context.setOffline(true);
      for (const [i, scope] of scopes.entries()) {
        const offline = await context.newPage();
        offline.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
        await offline.goto(scope, { waitUntil: 'load', timeout: StartTimeout });
        await play(offline, `offline at ${scope}`);
        const notice = await offline.evaluate(async () => (await fetch('copyright.txt')).text());
        assert.equal(notice, readFileSync(join(folders[i], 'copyright.txt'), 'utf8'), `the notices at ${scope}`);
        await offline.close();
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await site.close();
      for (const folder of folders) {
        rmSync(folder, { recursive: true, force: true });
      }
    }
  });
});

// The page where no service worker can keep it: it plays all the same, and says nothing wrong.
describe('the page without a service worker', () => {
  const cases = [
    {
      name: 'opened from a file',
      chromium: 'a page from a file reads the files beside it only in Chromium told so',
      // Chromium reads files next to a page opened from a file only when told to.
      args: ['--allow-file-access-from-files'],
      url: () => pathToFileURL(join(siteFolder(), 'index.html')).href,
    },
    {
      name: 'in a browser without service workers',
      chromium: "the page is given a script before its own through Playwright's init scripts",
      init: () => delete Navigator.prototype.serviceWorker,
      url: (site) => site.url,
    },
  ];
  for (const c of cases) {
    test(`plays ${c.name}`, { skip: onlyIn('chromium', c.chromium) }, async () => {
      const site = await serveSite(siteFolder());
      const browser = await launchBrowser(c.args);
      const problems = [];
      try {
        const context = await browser.newContext({ viewport: { width: 768, height: 816 } });
        if (c.init) {
          await context.addInitScript(c.init);
        }
        const page = await context.newPage();
        page.on('console', (m) => ['error', 'warning'].includes(m.type()) && problems.push(m.text()));
        page.on('pageerror', (e) => problems.push(String(e)));
        await page.goto(c.url(site), { waitUntil: 'load', timeout: StartTimeout });
        await until(page, showsMenu, 'the menu');
        await page.keyboard.press('ArrowDown');
        await until(page, (x) => selectedRow(x) === 1, 'row 1 after Down');
        assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
      } finally {
        await browser.close();
        await site.close();
      }
      assert.deepEqual(problems, [], 'the page printed an error or a warning, or threw');
    });
  }
});

// What a launcher may do with an icon that it masks to a shape of its own, the maskable icon and
// the apple-touch-icon: cut away everything outside the circle of 80 % of the icon's width at its
// centre. Such an icon is opaque to its corners, shows only its background outside that circle (in
// bands across it whole: the play area, the status strip) and its artwork inside. The problems
// found, none when it is so.
function launcherIconProblems(png) {
  const { width, height, data } = PNG.sync.read(png);
  const radius = 0.4 * width;
  const pixel = (x, y) => data.readUInt32BE((y * width + x) * 4);
  let artwork = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      if (data[(y * width + x) * 4 + 3] !== 255) {
        return [`not opaque at (${x}, ${y})`];
      }
      const background = pixel(x, y) === pixel(0, y);
      if (Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) > radius) {
        if (!background) {
          return [`artwork outside the safe zone at (${x}, ${y})`];
        }
      } else if (!background) {
        ++artwork;
      }
    }
  }
  return artwork > 0.01 * width * height ? [] : [`only ${artwork} pixels of artwork`];
}

describe('the page as an app', () => {
  // Chromium offers to install only from a profile of its own: an incognito context never qualifies.
  test('Chromium finds it installable, from its manifest, icons and screenshots', { skip: onlyIn('chromium', "installability is what Chromium's DevTools protocol tells") }, async () => {
    const site = await serveSite(siteFolder());
    try {
      await inInstallingProfile(site, async ({ page, cdp, errors }) => {
        assert.deepEqual(errors, [], 'installability errors');
        await checkManifest(site, page, cdp);
      });
    } finally {
      await site.close();
    }
  });
});

// What Chromium reads of the manifest of `site`'s page, and the pictures that it and the page name.
async function checkManifest(site, page, cdp) {
  const { url, data, errors: manifestErrors } = await cdp.send('Page.getAppManifest');
  assert.equal(url, `${site.url}manifest.webmanifest`);
  assert.deepEqual(manifestErrors, [], 'what Chromium found wrong in the manifest');
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Vostrelin Game Collection I');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12, `short name ${manifest.short_name}`);
  assert.ok(['standalone', 'fullscreen'].includes(manifest.display), `display ${manifest.display}`);
  assert.equal(manifest.background_color, '#000000');
  assert.equal(manifest.theme_color, '#000000');
  assert.equal(manifest.lang, 'en');
  assert.deepEqual(manifest.categories, ['games']);
  // Relative to the folder, so that the page installs from whatever path a server gives it.
  for (const key of ['start_url', 'scope']) {
    assert.equal(new URL(manifest[key], url).href, site.url, key);
  }

  // Each icon says what it is for: the plain ones as PNGs of the two sizes that browsers ask for
  // and as SVG; one to be masked, as large as the largest plain one.
  assert.ok(manifest.icons.every((icon) => icon.purpose), 'an icon without a purpose');
  const sizesFor = (purpose) =>
    manifest.icons.filter((icon) => icon.purpose.split(' ').includes(purpose)).map((icon) => icon.sizes).sort();
  assert.deepEqual(sizesFor('any'), ['192x192', '512x512', 'any']);
  assert.deepEqual(sizesFor('maskable'), ['512x512']);
  // A narrow screenshot for phones and a wide one for larger screens, each with its words.
  const factors = manifest.screenshots.map((shot) => shot.form_factor).sort();
  assert.deepEqual(factors, ['narrow', 'wide']);
  for (const shot of manifest.screenshots) {
    const [width, height] = shot.sizes.split('x').map(Number);
    assert.equal(shot.form_factor, height > width ? 'narrow' : 'wide', `${shot.src} is ${shot.sizes}`);
    assert.ok(shot.label, `${shot.src} has no label`);
  }

  // Every picture that the manifest and the page name loads from the site as an image of the
  // type and the size they say (the apple-touch-icon's size is the one iOS asks for).
  const appleIcon = await page.evaluate(() => document.querySelector('link[rel="apple-touch-icon"]')?.href);
  assert.ok(appleIcon, 'the page links no apple-touch-icon');
  const pictures = [
    ...manifest.icons,
    ...manifest.screenshots,
    { src: appleIcon, type: 'image/png', sizes: '180x180' },
  ].map((picture) => ({ ...picture, src: new URL(picture.src, url).href }));
  const loaded = await page.evaluate(
    (sources) =>
      Promise.all(
        sources.map(async (src) => {
          const response = await fetch(src);
          const image = new Image();
          image.src = src;
          try {
            await image.decode();
          } catch (error) {
            return { status: response.status, error: String(error) };
          }
          const type = response.headers.get('Content-Type');
          return { status: response.status, type, sizes: `${image.naturalWidth}x${image.naturalHeight}` };
        }),
      ),
    pictures.map((picture) => picture.src),
  );
  for (const [i, picture] of pictures.entries()) {
    const got = loaded[i];
    assert.equal(got.status, 200, picture.src);
    assert.equal(got.error, undefined, picture.src);
    assert.equal(got.type, picture.type, picture.src);
    if (picture.sizes !== 'any') {
      assert.equal(got.sizes, picture.sizes, picture.src);
    }
  }

  const masked = [...manifest.icons.filter((icon) => icon.purpose === 'maskable').map((icon) => icon.src), appleIcon];
  for (const src of masked) {
    const file = join(siteFolder(), new URL(src, url).pathname.slice(new URL(site.url).pathname.length));
    assert.deepEqual(launcherIconProblems(readFileSync(file)), [], src);
  }
}
