// The page as an app: its service worker keeps every file of the build, so that the page plays
// without a connection; a new build's files replace the old ones whole; the page still plays where
// there is no service worker; and Chromium finds the page installable from its manifest and icons.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

import { StartTimeout, WaitTimeout, launchBrowser, siteFolder, useSessions } from './support/browser.mjs';
import { can, onlyIn } from './support/engines.mjs';
import { Shot, selectedRow, showsEmptyPlayArea, showsMenu } from './support/canvas.mjs';
import { ChromiumPath, ChromiumSwitches } from './support/chromium.mjs';
import { serveSite } from './support/site_server.mjs';

const source = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const Worker = 'service-worker.js';

// The files that the service worker keeps: every file of the site but itself, and the folder's
// address, which serves the page.
const keptFiles = (folder) => ['', ...readdirSync(folder).filter((f) => f !== Worker)].sort();

// Runs in the page: the caches of the page's origin, and the files in each, relative to `base`.
async function cachesOf(base) {
  const kept = {};
  for (const name of await caches.keys()) {
    const requests = await (await caches.open(name)).keys();
    kept[name] = requests.map((r) => r.url.slice(base.length)).sort();
  }
  return kept;
}

const workerControls = (page) =>
  page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: StartTimeout });

describe('the page offline', () => {
  const { session, harness, reopen } = useSessions({ before, after, beforeEach, afterEach }, { open: false });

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
      assert.equal(names.length, 1, `caches: ${names}`);
      assert.match(names[0], /^vostrelin-[0-9a-f]{16}$/);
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

  // The site copied and served on its own, changed as a new build changes it: one file differs, and
  // the build's last step writes the service worker again.
  test('a new build replaces the old cache whole once no page of the old build is open', { skip: onlyIn('chromium', "written against Playwright's browser contexts") }, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'vostrelin-site-'));
    cpSync(siteFolder(), folder, { recursive: true });
    const site = await serveSite(folder);
    const context = await harness().browser.newContext({ viewport: { width: 768, height: 816 } });
    const errors = [];
    context.on('weberror', (error) => errors.push(String(error.error())));
    const open = async () => {
      const page = await context.newPage();
      page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
      await page.goto(site.url, { waitUntil: 'load', timeout: StartTimeout });
      await workerControls(page);
      return page;
    };
    try {
      const first = await open();
      const old = Object.keys(await first.evaluate(cachesOf, site.url));
      const oldNotice = await first.evaluate(async () => (await fetch('copyright.txt')).text());
      await first.close();

      appendFileSync(join(folder, 'copyright.txt'), '\nA new build.\n');
      execFileSync(process.env.VOSTRELIN_CMAKE ?? 'cmake', [
        `-DSITE=${folder}`,
        `-DTEMPLATE=${join(source, 'packaging/web/service-worker.js.in')}`,
        '-P',
        join(source, 'cmake/web_service_worker.cmake'),
      ]);

      // Opened while the old build's worker is in charge: the new worker fills its own cache and
      // waits; the page runs the old build whole.
      const second = await open();
      await second.evaluate(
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
      assert.equal(await second.evaluate(async () => (await fetch('copyright.txt')).text()), oldNotice);
      const both = await second.evaluate(cachesOf, site.url);
      assert.equal(Object.keys(both).length, 2, `caches while the new worker waits: ${Object.keys(both)}`);
      await second.close();

      // With no page of the old build open the new worker takes over. A page of the same origin
      // outside the site's folder, which keeps no build's page open, sees it done.
      const watcher = await context.newPage();
      await watcher.goto(site.origin, { waitUntil: 'load' });
      await watcher.evaluate(
        async ({ url, timeout }) => {
          for (const deadline = Date.now() + timeout; ; await new Promise((wait) => setTimeout(wait, 100))) {
            const registration = await navigator.serviceWorker.getRegistration(url);
            if (!registration.waiting && !registration.installing && registration.active.state === 'activated') {
              return;
            }
            if (Date.now() > deadline) {
              throw new Error('the new worker did not take over');
            }
          }
        },
        { url: site.url, timeout: StartTimeout },
      );
      await watcher.close();

      // The next page gets the new build, and one cache.
      const third = await open();
      const kept = await third.evaluate(cachesOf, site.url);
      const names = Object.keys(kept);
      assert.equal(names.length, 1, `caches: ${names}`);
      assert.notEqual(names[0], old[0], 'the cache of the new build has the old name');
      assert.ok(readFileSync(join(folder, Worker), 'utf8').includes(`'${names[0]}'`), 'a cache the worker does not name');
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
        const until = async (condition, what) => {
          const deadline = Date.now() + StartTimeout;
          while (!condition(Shot.fromPng(await page.screenshot()))) {
            assert.ok(Date.now() < deadline, `${what} did not show`);
          }
        };
        await until(showsMenu, 'the menu');
        await page.keyboard.press('ArrowDown');
        await until((x) => selectedRow(x) === 1, 'row 1 after Down');
        assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
      } finally {
        await browser.close();
        await site.close();
      }
      assert.deepEqual(problems, [], 'the page printed an error or a warning, or threw');
    });
  }
});

describe('the page as an app', () => {
  // Chromium offers to install only from a profile of its own: an incognito context never qualifies.
  test('Chromium finds it installable, from its manifest and the icons that the build renders', { skip: onlyIn('chromium', "installability is what Chromium's DevTools protocol tells") }, async () => {
    const site = await serveSite(siteFolder());
    const profile = mkdtempSync(join(tmpdir(), 'vostrelin-profile-'));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: ChromiumPath,
      headless: true,
      args: ChromiumSwitches,
    });
    try {
      const page = await context.newPage();
      await page.goto(site.url, { waitUntil: 'load', timeout: StartTimeout });
      const cdp = await context.newCDPSession(page);
      let errors = null;
      for (const deadline = Date.now() + WaitTimeout; Date.now() < deadline; await page.waitForTimeout(200)) {
        ({ installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors'));
        if (errors.length === 0) {
          break;
        }
      }
      assert.deepEqual(errors, [], 'installability errors');

      const { url, data } = await cdp.send('Page.getAppManifest');
      assert.equal(url, `${site.url}manifest.webmanifest`);
      const manifest = JSON.parse(data);
      assert.equal(manifest.name, 'Vostrelin Game Collection I');
      assert.ok(manifest.short_name && manifest.short_name.length <= 12, `short name ${manifest.short_name}`);
      assert.ok(['standalone', 'fullscreen'].includes(manifest.display), `display ${manifest.display}`);
      assert.equal(manifest.background_color, '#000000');
      assert.equal(manifest.theme_color, '#000000');
      // Relative to the folder, so that the page installs from whatever path a server gives it.
      for (const key of ['start_url', 'scope']) {
        assert.equal(new URL(manifest[key], url).href, site.url, key);
      }
      const icons = Object.fromEntries(manifest.icons.map((icon) => [icon.sizes, icon]));
      assert.equal(icons.any?.type, 'image/svg+xml');
      for (const size of [192, 512]) {
        const icon = icons[`${size}x${size}`];
        assert.equal(icon?.type, 'image/png', `the ${size} px icon`);
        const png = readFileSync(join(siteFolder(), icon.src));
        assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `${icon.src} is not ${size} px`);
      }
    } finally {
      await context.close();
      await site.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });
});
