// Firefox's engine, Gecko, as the web suite drives it: Debian's Firefox ESR started headless through
// puppeteer over WebDriver BiDi, a browser context (a user context of its own: cookies, storage,
// caches and service workers apart) per page, touches as WebDriver pointer actions of type 'touch'.
import puppeteer from 'puppeteer-core';

import { SharedApiPage, webDriverKey } from './engines.mjs';

export const FirefoxPath = process.env.VOSTRELIN_FIREFOX ?? '/usr/bin/firefox-esr';

export async function launch() {
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: FirefoxPath, headless: true });
  return {
    name: 'firefox',
    version: `Firefox ${(await browser.version()).replace(/^firefox\//, '')}`,
    newPage: (options) => FirefoxPage.open(browser, options),
    close: () => browser.close(),
  };
}

// Puppeteer's BiDi mouse and fingers take whole CSS pixels.
const whole = Math.round;

class FirefoxPage extends SharedApiPage {
  static async open(browser, { width, height }) {
    const userContext = await browser.createBrowserContext();
    const page = new FirefoxPage(await userContext.newPage(), { key: webDriverKey, point: whole });
    page.userContext = userContext;
    await page.resize(width, height);
    return page;
  }

  screenshot({ clip } = {}) {
    return this.tab.screenshot({ type: 'png', ...(clip ? { clip } : {}) });
  }

  async fingerDown(id, x, y) {
    this.fingers.set(id, await this.tab.touchscreen.touchStart(whole(x), whole(y)));
  }

  async fingerMove(id, x, y) {
    await this.fingers.get(id).move(whole(x), whole(y));
  }

  async fingerUp(id) {
    const finger = this.fingers.get(id);
    this.fingers.delete(id);
    await finger.end();
  }

  async resize(width, height) {
    await this.tab.setViewport({ width, height });
    this.viewport = { width, height };
  }

  size() {
    return this.viewport;
  }

  async letFocusGo() {}

  // Another tab in front: this one is hidden and has no focus.
  async loseFocus() {
    const other = await this.userContext.newPage();
    await other.bringToFront();
    return { keyUp: (code) => other.keyboard.up(this.key(code)), close: () => other.close() };
  }

  regainFocus() {
    return this.tab.bringToFront();
  }

  goOffline() {
    return this.tab.setOfflineMode(true);
  }

  close() {
    return this.userContext.close();
  }
}
