// Firefox's engine, Gecko, as the web suite drives it: Debian's Firefox ESR started headless through
// puppeteer over WebDriver BiDi, a browser context (a user context of its own: cookies, storage,
// caches and service workers apart) per page, touches as WebDriver pointer actions of type 'touch'.
import puppeteer from 'puppeteer-core';

import { watchPageEvents, webDriverKey } from './engines.mjs';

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

class FirefoxPage {
  static async open(browser, { width, height }) {
    const page = new FirefoxPage();
    page.userContext = await browser.createBrowserContext();
    page.tab = await page.userContext.newPage();
    await page.tab.setViewport({ width, height });
    page.viewport = { width, height };
    page.fingers = new Map();
    return page;
  }

  watch(sink) {
    watchPageEvents(this.tab, sink);
  }

  // The page's events tell everything.
  async problemsSoFar() {
    return [];
  }

  async goto(url, { timeout }) {
    await this.tab.goto(url, { waitUntil: 'load', timeout });
  }

  async reload({ timeout }) {
    await this.tab.reload({ waitUntil: 'load', timeout });
  }

  evaluate(fn, arg) {
    return this.tab.evaluate(fn, arg);
  }

  screenshot({ clip } = {}) {
    return this.tab.screenshot({ type: 'png', ...(clip ? { clip } : {}) });
  }

  keyDown(code) {
    return this.tab.keyboard.down(webDriverKey(code));
  }

  keyUp(code) {
    return this.tab.keyboard.up(webDriverKey(code));
  }

  press(code) {
    return this.tab.keyboard.press(webDriverKey(code));
  }

  mouseMove(x, y) {
    return this.tab.mouse.move(whole(x), whole(y));
  }

  click(x, y) {
    return this.tab.mouse.click(whole(x), whole(y));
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
    return { keyUp: (code) => other.keyboard.up(webDriverKey(code)), close: () => other.close() };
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
