// WebKit, the engine of Safari and of every browser on an iPhone or iPad, as the web suite drives
// it: WebKitGTK's MiniBrowser started in automation mode by Debian's WebKitWebDriver, through
// selenium-webdriver (classic WebDriver: WebKitWebDriver has no BiDi), in a window on a private Xvfb
// display that this module starts. Each page is a WebDriver session of its own, so a MiniBrowser of
// its own with nothing kept from the pages before it.
//
// Classic WebDriver tells nothing of what a page prints or fetches: the page's console errors and
// uncaught errors are recorded by a listener that is put into the page once it has loaded, and what
// it fetched is read from the site server's own record (the session asks `watchesRequests`).
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import { PNG } from 'pngjs';
import { Builder, Origin } from 'selenium-webdriver';

import { evaluateAsync, sleep, webDriverKey } from './engines.mjs';

export const WebKitDriverPath = process.env.VOSTRELIN_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
export const MiniBrowserPath =
  process.env.VOSTRELIN_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const XvfbPath = process.env.VOSTRELIN_XVFB ?? 'Xvfb';

// Room for the largest window the cases ask for, a page of 1024 x 1000 CSS pixels and the browser's
// own bar above it. There is no window manager: the X server gives the keyboard's focus to the
// window under the pointer, which stays where the server put it, in the middle of the screen, so
// every window is placed around that point.
const Screen = { width: 1600, height: 1280 };
const StartTimeout = 30_000;

// A private display: Xvfb writes the number it took to the descriptor it is given.
async function startXvfb() {
  const screen = `${Screen.width}x${Screen.height}x24`;
  const xvfb = spawn(XvfbPath, ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  xvfb.stderr.on('data', (data) => (errors += data));
  let written = '';
  const display = await new Promise((resolve, reject) => {
    xvfb.stdio[3].on('data', (data) => {
      written += data;
      if (written.includes('\n')) {
        resolve(`:${written.trim()}`);
      }
    });
    xvfb.once('error', reject);
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
  return { display, stop: () => xvfb.kill() };
}

async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

// The driver on a port that was free a moment ago: another program may take it first, so a driver
// that ends at once is started again on another.
async function startDriver(display) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await startDriverOn(await freePort(), display);
    } catch (error) {
      if (attempt === 3) {
        throw error;
      }
    }
  }
}

async function startDriverOn(port, display) {
  const driver = spawn(WebKitDriverPath, [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let errors = '';
  let failed = null;
  driver.stderr.on('data', (data) => (errors += data));
  driver.once('error', (error) => (failed = error));
  const url = `http://127.0.0.1:${port}`;
  for (const deadline = Date.now() + StartTimeout; ; await sleep(50)) {
    if (failed) {
      throw new Error(`${WebKitDriverPath} did not start: ${failed.message}`);
    }
    if (driver.exitCode !== null) {
      throw new Error(`${WebKitDriverPath} ended (${driver.exitCode}): ${errors}`);
    }
    try {
      if ((await fetch(`${url}/status`)).ok) {
        break;
      }
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) {
      driver.kill();
      throw new Error(`${WebKitDriverPath} did not answer on ${url}: ${errors}`);
    }
  }
  return { url, stop: () => driver.kill() };
}

export async function launch() {
  const xvfb = await startXvfb();
  let driver = null;
  try {
    driver = await startDriver(xvfb.display);
  } catch (error) {
    xvfb.stop();
    throw error;
  }
  const engine = {
    name: 'webkit',
    version: 'WebKitGTK',
    newPage: (options) => WebKitPage.open(driver.url, options),
    close: async () => {
      driver.stop();
      xvfb.stop();
    },
  };
  // The version that the first session reports. An engine that cannot open a page is stopped here,
  // as the file that launched it gets no engine to stop, and its display and driver would keep the
  // test process from ending.
  try {
    const probe = await WebKitPage.open(driver.url, { width: 640, height: 480 });
    engine.version = `WebKitGTK ${probe.version}`;
    await probe.close();
  } catch (error) {
    await engine.close();
    throw error;
  }
  return engine;
}

// Runs in the page once it has loaded: its console errors and uncaught errors, kept for the test.
function recordProblems() {
  if (window.vostrelinProblems) {
    return;
  }
  const problems = [];
  window.vostrelinProblems = problems;
  const error = console.error;
  console.error = function (...args) {
    problems.push(`console error: ${args.map(String).join(' ')}`);
    return error.apply(this, args);
  };
  addEventListener('error', (event) => problems.push(`uncaught: ${event.error ?? event.message}`));
  addEventListener('unhandledrejection', (event) => problems.push(`uncaught: ${event.reason}`));
}

// Part of a PNG, in its pixels.
function crop(png, { x, y, width, height }) {
  const image = PNG.sync.read(png);
  const left = Math.max(0, Math.round(x));
  const top = Math.max(0, Math.round(y));
  const part = new PNG({
    width: Math.min(Math.round(width), image.width - left),
    height: Math.min(Math.round(height), image.height - top),
  });
  PNG.bitblt(image, part, left, top, part.width, part.height, 0, 0);
  return PNG.sync.write(part);
}

class WebKitPage {
  static async open(url, { width, height }) {
    const page = new WebKitPage();
    const capabilities = {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: MiniBrowserPath, args: ['--automation'] },
    };
    page.driver = await new Builder().usingServer(url).withCapabilities(capabilities).build();
    try {
      page.version = (await page.driver.getCapabilities()).get('browserVersion');
      await page.driver.manage().setTimeouts({ script: 120_000, pageLoad: StartTimeout });
      page.watchesRequests = false;
      page.rect = null;
      await page.resize(width, height);
    } catch (error) {
      // The driver keeps one session at a time: a session left open would refuse the next page.
      await page.driver.quit().catch(() => {});
      throw error;
    }
    return page;
  }

  watch() {}

  async problemsSoFar() {
    return this.evaluate(() => (window.vostrelinProblems ?? []).splice(0));
  }

  async goto(url) {
    await this.driver.get(url);
    await this.recordProblems();
  }

  async reload() {
    await this.driver.navigate().refresh();
    await this.recordProblems();
  }

  // On a loaded machine WebKitWebDriver has once failed the first script after a navigation with
  // "Could not parse script result", a result it could not read back from the page. The listener's
  // script may run twice (it puts itself in once), so it is tried again; any other error is the
  // page's or the driver's, and stops the case.
  async recordProblems() {
    for (let attempt = 1; ; ++attempt) {
      try {
        return await this.evaluate(recordProblems);
      } catch (error) {
        if (attempt === 3 || !String(error?.message).includes('Could not parse script result')) {
          throw error;
        }
        await sleep(100);
      }
    }
  }

  evaluate(fn, arg) {
    return evaluateAsync((script, value) => this.driver.executeAsyncScript(script, value), fn, arg);
  }

  async screenshot({ clip } = {}) {
    const png = Buffer.from(await this.driver.takeScreenshot(), 'base64');
    return clip ? crop(png, clip) : png;
  }

  keyDown(code) {
    return this.driver.actions().keyDown(webDriverKey(code)).perform();
  }

  keyUp(code) {
    return this.driver.actions().keyUp(webDriverKey(code)).perform();
  }

  press(code) {
    const key = webDriverKey(code);
    return this.driver.actions().keyDown(key).keyUp(key).perform();
  }

  // WebDriver's pointer moves take whole CSS pixels.
  moveTo(x, y) {
    return this.driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT, duration: 0 });
  }

  mouseMove(x, y) {
    return this.moveTo(x, y).perform();
  }

  click(x, y) {
    return this.moveTo(x, y).press().release().perform();
  }

  fingerDown() {
    throw new Error('WebKitWebDriver sends no touches');
  }

  fingerMove() {
    throw new Error('WebKitWebDriver sends no touches');
  }

  fingerUp() {
    throw new Error('WebKitWebDriver sends no touches');
  }

  // The window is the viewport and MiniBrowser's bar above it: the window is sized, and sized
  // again by what the viewport then lacks, its middle in the middle of the screen.
  async resize(width, height) {
    const browserWindow = this.driver.manage().window();
    const around = (w, h) => ({
      x: Math.round((Screen.width - w) / 2),
      y: Math.round((Screen.height - h) / 2),
      width: w,
      height: h,
    });
    let rect = around(width, height);
    for (let attempt = 0; attempt < 5; ++attempt) {
      await browserWindow.setRect(rect);
      const [innerWidth, innerHeight] = await this.settledViewport();
      if (innerWidth === width && innerHeight === height) {
        this.rect = rect;
        this.viewport = { width, height };
        return;
      }
      rect = around(rect.width + width - innerWidth, rect.height + height - innerHeight);
    }
    throw new Error(`MiniBrowser's viewport did not take ${width} x ${height}`);
  }

  // The viewport's size once the window has taken the one it was given. On a loaded machine a
  // window takes its size some time after the call that set it returned, and once it passed through
  // an older size on the way: a size counts when three reads 50 ms apart agree.
  async settledViewport() {
    let last = '';
    let agreeing = 0;
    for (const deadline = Date.now() + 5_000; agreeing < 3 && Date.now() < deadline; ) {
      const now = (await this.evaluate(() => [window.innerWidth, window.innerHeight])).join(' ');
      agreeing = now === last ? agreeing + 1 : 1;
      last = now;
      if (agreeing < 3) {
        await sleep(50);
      }
    }
    return last.split(' ').map(Number);
  }

  size() {
    return this.viewport;
  }

  async letFocusGo() {}

  // Minimised, the window is hidden and has no focus. A second window would not take the focus:
  // on a display without a window manager the first one keeps it.
  async loseFocus() {
    await this.driver.manage().window().minimize();
    return {
      keyUp: () => {
        throw new Error('no other window takes the keys');
      },
      close: async () => {},
    };
  }

  // Setting the window's size restores it.
  async regainFocus() {
    await this.driver.manage().window().setRect(this.rect);
    await this.settledViewport();
  }

  goOffline() {
    throw new Error('WebKitWebDriver cannot take the browser offline');
  }

  close() {
    return this.driver.quit();
  }
}
