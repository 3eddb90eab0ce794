// Chromium's engine, Blink, as the web suite drives it: Debian's Chromium started headless through
// Playwright, a browser context per page, touches through the DevTools protocol.
import { chromium } from 'playwright-core';

import { ChromiumPath, ChromiumSwitches } from './chromium.mjs';
import { SharedApiPage } from './engines.mjs';

export async function launchBrowser(switches = []) {
  return chromium.launch({ executablePath: ChromiumPath, headless: true, args: [...ChromiumSwitches, ...switches] });
}

export async function launch() {
  const browser = await launchBrowser();
  return {
    name: 'chromium',
    version: `Chromium ${browser.version()}`,
    browser,
    newPage: (options) => ChromiumPage.open(browser, options),
    close: () => browser.close(),
  };
}

class ChromiumPage extends SharedApiPage {
  static async open(browser, { width, height, context, prepare }) {
    const browserContext = await browser.newContext(context ?? { viewport: { width, height }, deviceScaleFactor: 1 });
    const page = new ChromiumPage(await browserContext.newPage());
    page.context = browserContext;
    await prepare?.(page.page);
    return page;
  }

  // Playwright's page, for the cases that only Chromium plays.
  get page() {
    return this.tab;
  }

  // In CSS pixels, or in device pixels with scale 'device'.
  screenshot({ clip, scale = 'css' } = {}) {
    return this.page.screenshot({ type: 'png', ...(clip ? { clip, scale } : {}) });
  }

  async devTools() {
    this.cdp ??= await this.context.newCDPSession(this.page);
    return this.cdp;
  }

  // The protocol is given every finger on the screen as it goes down or moves, and the finger that
  // lifts.
  async touch(type, points) {
    await (await this.devTools()).send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  async fingerDown(id, x, y) {
    this.fingers.set(id, { id, x, y });
    await this.touch('touchStart', [...this.fingers.values()]);
  }

  async fingerMove(id, x, y) {
    this.fingers.set(id, { id, x, y });
    await this.touch('touchMove', [...this.fingers.values()]);
  }

  async fingerUp(id) {
    const finger = this.fingers.get(id);
    this.fingers.delete(id);
    await this.touch('touchEnd', [finger]);
  }

  resize(width, height) {
    return this.page.setViewportSize({ width, height });
  }

  size() {
    return this.page.viewportSize();
  }

  // Playwright keeps every page focused; without that emulation a page in front takes the focus.
  async letFocusGo() {
    await (await this.devTools()).send('Emulation.setFocusEmulationEnabled', { enabled: false });
  }

  async loseFocus() {
    await this.letFocusGo();
    const other = await this.context.newPage();
    await other.bringToFront();
    return { keyUp: (code) => other.keyboard.up(code), close: () => other.close() };
  }

  regainFocus() {
    return this.page.bringToFront();
  }

  goOffline() {
    return this.context.setOffline(true);
  }

  close() {
    return this.context.close();
  }
}
