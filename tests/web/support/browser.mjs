// The common frame of a web end-to-end test: the built site served on 127.0.0.1, the browser engine
// of the run (Chromium headless through Playwright unless VOSTRELIN_WEB_ENGINE names another,
// support/engines.mjs), and one page per test that opens the collection, with real key presses,
// pointer and touch events, screenshots read in canvas coordinates, and a record of what the page
// printed, threw and fetched.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { CanvasHeight, CanvasWidth, Shot, selectedRow, showsMenu } from './canvas.mjs';
import { ChromiumPath, ChromiumSwitches } from './chromium.mjs';
import { launchBrowser } from './engine_chromium.mjs';
import { EngineName, launchEngine, sleep } from './engines.mjs';
import { SiteFolder, serveSite } from './site_server.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// The folder of the built site: VOSTRELIN_WEB_SITE (CTest sets it), else the test build's.
export function siteFolder() {
  const folder = process.env.VOSTRELIN_WEB_SITE ?? resolve(here, '../../../build/test/web/site');
  assert.ok(existsSync(join(folder, 'index.html')), `no built site in ${folder}: build the web target first`);
  return folder;
}

export { ChromiumPath, launchBrowser };

// Waits are generous: CI may run under load, and each wait ends as soon as its condition holds.
export const StartTimeout = 30_000;
export const WaitTimeout = 10_000;

// Chromium offers to install a page only from a profile of its own (an incognito context never
// qualifies): the page of `site` opened in a fresh one, its installability errors asked for until
// there are none or WaitTimeout has passed, then `check({ page, cdp, errors })` run on it before the
// profile goes. `cdp` is the page's DevTools session, for what else the check asks.
export async function inInstallingProfile(site, check) {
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
    return await check({ page, cdp, errors });
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// The engine and the site server shared by the tests of one file; the server sends `headers` with
// every file.
export class Harness {
  static async start(headers = {}) {
    const harness = new Harness();
    harness.site = await serveSite(siteFolder(), {}, { headers });
    try {
      harness.engine = await launchEngine();
    } catch (error) {
      // The file that asked gets no harness to stop, and an open server would keep it running.
      await harness.site.close();
      throw error;
    }
    // Chromium's Playwright browser, for the cases that only it plays.
    harness.browser = harness.engine.browser ?? null;
    console.log(`the page in ${harness.engine.version}`);
    return harness;
  }

  async stop() {
    await this.engine?.close();
    await this.site?.close();
  }

  // A new page (in its own browser context: nothing shared with earlier pages) on the collection,
  // `width` x `height` CSS pixels at one device pixel each (or as `kind`, a Session class, emulates
  // a device), showing the menu; from `site` (a server of serveSite) rather than the harness's.
  async open(testContext, { width = 768, height = 816, kind = Session, site = this.site } = {}) {
    const session = new kind(this, testContext, site);
    try {
      await session.start(width, height);
    } catch (error) {
      // A page that did not come up is closed here, as the case that asked for it gets no session
      // to close: WebKitWebDriver keeps one session at a time, and a page left open would stop
      // every later case from opening its own.
      await session.close().catch(() => {});
      throw error;
    }
    return session;
  }
}

export class Session {
  constructor(harness, testContext, site = harness.site) {
    this.harness = harness;
    this.site = site;
    this.name = testContext?.name ?? 'test';
    this.consoleErrors = [];
    this.pageErrors = [];
    this.foreignRequests = [];
    this.failedRequests = [];
    this.badResponses = [];
    this.lastShot = null;
    this.shotsSaved = 0;
  }

  // The browser context of a desktop page, as Chromium's driver gives it (the other drivers give a
  // page its size alone).
  contextOptions(width, height) {
    return { viewport: { width, height }, deviceScaleFactor: 1 };
  }

  // What a page is given before it opens: nothing for most tests (Chromium's Playwright page).
  async preparePage() {}

  async start(width, height) {
    this.driver = await this.harness.engine.newPage({
      width,
      height,
      context: this.contextOptions(width, height),
      prepare: (page) => this.preparePage(page),
    });
    // Chromium's Playwright page and context, for the cases that only it plays.
    this.page = this.driver.page ?? null;
    this.context = this.driver.context ?? null;
    this.requestsBefore = this.site.requests.length;
    this.driver.watch({
      consoleError: (text) => this.consoleErrors.push(text),
      pageError: (text) => this.pageErrors.push(text),
      request: (url) => {
        if (!url.startsWith(this.site.url) && !url.startsWith('data:') && !url.startsWith('blob:')) {
          this.foreignRequests.push(url);
        }
      },
      requestFailed: (text) => this.failedRequests.push(text),
      badResponse: (text) => this.badResponses.push(text),
    });
    await this.driver.goto(this.site.url, { timeout: StartTimeout });
    this.menu = await this.expectScreen(showsMenu, 'the menu', { timeout: StartTimeout });
    // A pointer left over a menu row would take the selection: park it above the rows.
    await this.driver.mouseMove(0, 0);
  }

  async close() {
    await this.driver?.close();
  }

  // Everything the page should not have done: errors printed or thrown, requests that failed, went
  // outside the site's folder or were answered with an error. A driver that sees no requests leaves
  // them to the site server's record.
  async problems() {
    const problems = [
      ...this.consoleErrors.map((m) => `console error: ${m}`),
      ...this.pageErrors.map((m) => `uncaught: ${m}`),
      ...this.foreignRequests.map((m) => `request outside the site: ${m}`),
      ...this.failedRequests.map((m) => `request failed: ${m}`),
      ...this.badResponses.map((m) => `response: ${m}`),
    ];
    if (this.driver.watchesRequests === false) {
      for (const { method, path, status } of this.site.requests.slice(this.requestsBefore)) {
        if (!path.startsWith(SiteFolder)) {
          problems.push(`request outside the site: ${method} ${path}`);
        } else if (status !== 200) {
          problems.push(`response: ${status} ${path}`);
        }
      }
    }
    try {
      problems.push(...(await this.driver.problemsSoFar()));
    } catch (error) {
      problems.push(`the page could not be asked what it printed: ${error}`);
    }
    return problems;
  }

  // Runs fn(arg) in the page and gives its result (awaited).
  evaluate(fn, arg) {
    return this.driver.evaluate(fn, arg);
  }

  // Waits until fn(arg), run in the page, is true.
  async waitForFunction(fn, arg, { timeout = WaitTimeout } = {}) {
    for (const deadline = Date.now() + timeout; !(await this.evaluate(fn, arg)); await sleep(50)) {
      assert.ok(Date.now() < deadline, `the page did not come to ${fn}`);
    }
  }

  async reload() {
    await this.driver.reload({ timeout: StartTimeout });
  }

  // The page at another size, in CSS pixels.
  async resize(width, height) {
    await this.driver.resize(width, height);
  }

  // The focus away from the page (to another page, or the window minimised, as the engine's driver
  // can) until the page has lost it or is hidden, and the program has run two frames since, the
  // first of which sees it gone; resolves to what has the focus meanwhile ({ keyUp(code), close() }).
  async loseFocus() {
    const away = await this.driver.loseFocus();
    await this.waitForFunction(() => !document.hasFocus() || document.hidden);
    await this.programFrames(2);
    return away;
  }

  async regainFocus() {
    await this.driver.regainFocus();
    await this.waitForFunction(() => document.hasFocus() && !document.hidden);
  }

  // The browser told that it has no network (where its driver can: `can('offline')`).
  async goOffline() {
    await this.driver.goOffline();
  }

  // Lets the focus go when the page is left: Chromium's driver otherwise keeps every page focused.
  async letFocusGo() {
    await this.driver.letFocusGo();
  }

  // Waits until the program's main loop has run `count` more frames, on a hidden page too, where no
  // animation frame comes. Every frame reads the clock (performance.now, through emscripten's
  // emscripten_get_now), and a frame runs in one task of the page's event loop: a task in which the
  // clock is read counts once. (emscripten's Module.preMainLoop hook cannot count them: the newer
  // emscripten reads it only when the main loop starts or resumes.)
  async programFrames(count) {
    const start = await this.evaluate(() => {
      if (window.vostrelinLoopFrames === undefined) {
        window.vostrelinLoopFrames = 0;
        const now = performance.now.bind(performance);
        let counted = false;
        performance.now = () => {
          if (!counted) {
            counted = true;
            ++window.vostrelinLoopFrames;
            queueMicrotask(() => {
              counted = false;
            });
          }
          return now();
        };
      }
      return window.vostrelinLoopFrames;
    });
    await this.waitForFunction((target) => window.vostrelinLoopFrames >= target, start + count);
  }

  async screenshot() {
    this.lastShot = Shot.fromPng(await this.driver.screenshot());
    return this.lastShot;
  }

  // Takes screenshots until `condition` holds; the picture that met it, or null when time ran out.
  async waitFor(condition, { timeout = WaitTimeout } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const shot = await this.screenshot();
      if (condition(shot)) {
        return shot;
      }
      if (Date.now() > deadline) {
        return null;
      }
    }
  }

  // As waitFor, but a check: fails with `what` and keeps the last picture in the temporary folder.
  async expectScreen(condition, what, options) {
    const shot = await this.waitFor(condition, options);
    if (!shot) {
      assert.fail(`${what} did not show; last picture: ${this.saveLastShot()}`);
    }
    return shot;
  }

  saveLastShot() {
    if (!this.lastShot?.png) {
      return 'none';
    }
    const safe = this.name.replace(/[^A-Za-z0-9]+/g, '-').slice(0, 80);
    const path = join(tmpdir(), `vostrelin-web-${safe}-${++this.shotsSaved}.png`);
    writeFileSync(path, this.lastShot.png);
    return path;
  }

  // Waits until the page has rendered `count` more frames: time for the program to have run many
  // frames of its own, where a check is that something does not happen.
  async frames(count) {
    await this.evaluate(
      (n) =>
        new Promise((done) => {
          const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
          requestAnimationFrame(step);
        }),
      count,
    );
  }

  // Keys by their KeyboardEvent.code names: ArrowUp, Enter, Space, Escape, KeyP, F11, ...
  async tap(key) {
    await this.driver.press(key);
  }

  async keyDown(key) {
    await this.driver.keyDown(key);
  }

  async keyUp(key) {
    await this.driver.keyUp(key);
  }

  // The page position that shows canvas point (x, y) at the page's present size.
  canvasToPage(x, y) {
    const { width, height } = this.driver.size();
    const scale = Math.min(width / CanvasWidth, height / CanvasHeight);
    return [(width - CanvasWidth * scale) * 0.5 + x * scale, (height - CanvasHeight * scale) * 0.5 + y * scale];
  }

  async movePointer(x, y) {
    await this.driver.mouseMove(x, y);
  }

  async click(x, y) {
    await this.driver.click(x, y);
  }

  // One key press, then the menu highlight on `row`.
  async selectRow(key, row) {
    await this.tap(key);
    return this.expectScreen((s) => selectedRow(s) === row, `the highlight on row ${row} after ${key}`);
  }

  // Walks the menu highlight to `row` with the arrow keys, each press waiting for its effect. It
  // starts once the menu shows: a key that leaves a game (Esc) may not have been taken yet.
  async walkTo(row) {
    let current = selectedRow(await this.expectScreen((s) => selectedRow(s) >= 0, 'the menu with a row highlighted'));
    const down = (row - current + 4) % 4 <= 2;
    while (current !== row) {
      current = (current + (down ? 1 : 3)) % 4;
      await this.selectRow(down ? 'ArrowDown' : 'ArrowUp', current);
    }
  }

  // Starts the game on menu row `row` with Enter and waits for `firstScreen`.
  async startGame(row, firstScreen, what) {
    await this.walkTo(row);
    await this.tap('Enter');
    return this.expectScreen(firstScreen, what);
  }
}

// The per-file set-up of node:test: one harness for the file, one session per test, and after each
// test the check that the page printed no error, threw nothing and fetched only its own files.
// The test gets its session from `session()`. `options.headers` go with every file served.
export function useSessions({ before, after, beforeEach, afterEach }, options = {}) {
  let harness = null;
  let current = null;
  before(async () => {
    harness = await Harness.start(options.headers);
  });
  after(async () => {
    await harness?.stop();
  });
  beforeEach(async (t) => {
    if (options.open !== false) {
      current = await harness.open(t, options);
    }
  });
  afterEach(async () => {
    const session = current;
    current = null;
    if (session) {
      const problems = await session.problems();
      await session.close();
      assert.deepEqual(problems, [], 'the page printed an error, threw or fetched outside its folder');
    }
  });
  return {
    session: () => current,
    harness: () => harness,
    // Opens a session at another page size (or of another kind, or on another site) than the file's,
    // replacing the one beforeEach opened.
    reopen: async (t, size) => {
      const replaced = current;
      current = null;
      if (replaced) {
        const problems = await replaced.problems();
        await replaced.close();
        assert.deepEqual(problems, [], 'the page printed an error, threw or fetched outside its folder');
      }
      current = await harness.open(t, size);
      return current;
    },
  };
}
