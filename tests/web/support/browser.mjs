// The common frame of a web end-to-end test: the built site served on 127.0.0.1, Debian's Chromium
// started headless through Playwright, and one page per test that opens the collection, with real
// key presses and pointer events, screenshots read in canvas coordinates, and a record of what the
// page printed, threw and fetched.
import assert from 'node:assert/strict';
import { existsSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { CanvasHeight, CanvasWidth, Shot, selectedRow, showsMenu } from './canvas.mjs';
import { ChromiumPath, ChromiumSwitches } from './chromium.mjs';
import { serveSite } from './site_server.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// The folder of the built site: VOSTRELIN_WEB_SITE (CTest sets it), else the test build's.
export function siteFolder() {
  const folder = process.env.VOSTRELIN_WEB_SITE ?? resolve(here, '../../../build/test/web/site');
  assert.ok(existsSync(join(folder, 'index.html')), `no built site in ${folder}: build the web target first`);
  return folder;
}

export { ChromiumPath };

// Waits are generous: CI may run under load, and each wait ends as soon as its condition holds.
export const StartTimeout = 30_000;
export const WaitTimeout = 10_000;

export async function launchBrowser(switches = []) {
  return chromium.launch({ executablePath: ChromiumPath, headless: true, args: [...ChromiumSwitches, ...switches] });
}

// The browser and the site server shared by the tests of one file; the server sends `headers` with
// every file.
export class Harness {
  static async start(headers = {}) {
    const harness = new Harness();
    harness.site = await serveSite(siteFolder(), {}, { headers });
    harness.browser = await launchBrowser();
    return harness;
  }

  async stop() {
    await this.browser?.close();
    await this.site?.close();
  }

  // A new page (in its own browser context: nothing shared with earlier pages) on the collection,
  // `width` x `height` CSS pixels at one device pixel each (or as `kind`, a Session class, emulates
  // a device), showing the menu.
  async open(testContext, { width = 768, height = 816, kind = Session } = {}) {
    const session = new kind(this, testContext);
    await session.start(width, height);
    return session;
  }
}

export class Session {
  constructor(harness, testContext) {
    this.harness = harness;
    this.site = harness.site;
    this.name = testContext?.name ?? 'test';
    this.consoleErrors = [];
    this.pageErrors = [];
    this.foreignRequests = [];
    this.failedRequests = [];
    this.badResponses = [];
    this.lastShot = null;
    this.shotsSaved = 0;
  }

  // The browser context of a desktop page.
  contextOptions(width, height) {
    return { viewport: { width, height }, deviceScaleFactor: 1 };
  }

  // What a page is given before it opens: nothing for most tests.
  async preparePage() {}

  async start(width, height) {
    this.context = await this.harness.browser.newContext(this.contextOptions(width, height));
    this.page = await this.context.newPage();
    await this.preparePage(this.page);
    this.page.on('console', (message) => {
      if (message.type() === 'error') {
        this.consoleErrors.push(message.text());
      }
    });
    this.page.on('pageerror', (error) => this.pageErrors.push(String(error)));
    this.page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(this.site.url) && !url.startsWith('data:') && !url.startsWith('blob:')) {
        this.foreignRequests.push(url);
      }
    });
    this.page.on('requestfailed', (request) =>
      this.failedRequests.push(`${request.url()}: ${request.failure()?.errorText}`),
    );
    this.page.on('response', (response) => {
      if (response.status() >= 400) {
        this.badResponses.push(`${response.status()} ${response.url()}`);
      }
    });
    await this.page.goto(this.site.url, { waitUntil: 'load', timeout: StartTimeout });
    this.menu = await this.expectScreen(showsMenu, 'the menu', { timeout: StartTimeout });
    // A pointer left over a menu row would take the selection: park it above the rows.
    await this.page.mouse.move(0, 0);
  }

  async close() {
    await this.context?.close();
  }

  // Everything the page should not have done: errors printed or thrown, requests that failed, went
  // outside the site's folder or were answered with an error.
  problems() {
    return [
      ...this.consoleErrors.map((m) => `console error: ${m}`),
      ...this.pageErrors.map((m) => `uncaught: ${m}`),
      ...this.foreignRequests.map((m) => `request outside the site: ${m}`),
      ...this.failedRequests.map((m) => `request failed: ${m}`),
      ...this.badResponses.map((m) => `response: ${m}`),
    ];
  }

  async screenshot() {
    this.lastShot = Shot.fromPng(await this.page.screenshot({ type: 'png' }));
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
    await this.page.evaluate(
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
    await this.page.keyboard.press(key);
  }

  async keyDown(key) {
    await this.page.keyboard.down(key);
  }

  async keyUp(key) {
    await this.page.keyboard.up(key);
  }

  // The page position that shows canvas point (x, y) at the page's present size.
  canvasToPage(x, y) {
    const { width, height } = this.page.viewportSize();
    const scale = Math.min(width / CanvasWidth, height / CanvasHeight);
    return [(width - CanvasWidth * scale) * 0.5 + x * scale, (height - CanvasHeight * scale) * 0.5 + y * scale];
  }

  async movePointer(x, y) {
    await this.page.mouse.move(x, y);
  }

  async click(x, y) {
    await this.page.mouse.click(x, y);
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
      const problems = session.problems();
      await session.close();
      assert.deepEqual(problems, [], 'the page printed an error, threw or fetched outside its folder');
    }
  });
  return {
    session: () => current,
    harness: () => harness,
    // Opens a session at another page size than the file's (replacing the one beforeEach opened).
    reopen: async (t, size) => {
      const replaced = current;
      current = null;
      if (replaced) {
        const problems = replaced.problems();
        await replaced.close();
        assert.deepEqual(problems, [], 'the page printed an error, threw or fetched outside its folder');
      }
      current = await harness.open(t, size);
      return current;
    },
  };
}
