// The page on touch screens: phones and a tablet as Chromium emulates them (a mobile viewport, a
// touch screen, three device pixels to the CSS pixel), fingers put down, moved and lifted as the
// browser's own touch input (through the DevTools protocol in Chromium, as WebDriver pointer actions
// of type 'touch' in Firefox), the page's buttons found by their names, and pictures of the canvas
// element alone, which CanvasView reads as it reads a whole page. A driver that emulates no touch
// screen gives a desktop page of the same size, which shows the controls from its first touch on:
// the session touches it once as it opens.
//
// A picture of a whole phone in device pixels takes seconds on a loaded machine, too long to follow a
// game: the checks of a game read the canvas's picture at one pixel a CSS pixel, a tenth of that.
import { Shot, showsMenu } from './canvas.mjs';
import { Session } from './browser.mjs';
import { can } from './engines.mjs';

export const Phone = { name: 'a phone in portrait', width: 390, height: 844 };
export const PhoneLandscape = { name: 'the phone in landscape', width: 844, height: 390 };
export const Tablet = { name: 'a tablet', width: 820, height: 1180 };

// The accessible names of the page's buttons start with the keys they press.
export const ButtonKeys = ['Up', 'Down', 'Left', 'Right', 'Space', 'A', 'D', 'P', 'Esc'];

// Run in the page: each button of `selector` that shows, with its name, its box and the box inside
// its border as [left, top, right, bottom] in CSS pixels, and the box of its label (its text and
// small line), or null for a button drawn without text.
export function shownButtons(selector) {
  const edges = (r) => [r.left, r.top, r.right, r.bottom];
  return [...document.querySelectorAll(selector)]
    .filter((b) => b.checkVisibility({ opacityProperty: true, checkOpacity: true }))
    .map((b) => {
      const box = b.getBoundingClientRect();
      const border = parseFloat(getComputedStyle(b).borderLeftWidth);
      const range = document.createRange();
      range.selectNodeContents(b);
      const label = range.getBoundingClientRect();
      return {
        name: b.getAttribute('aria-label'),
        box: edges(box),
        inside: [box.left + border, box.top + border, box.right - border, box.bottom - border],
        label: label.width > 0 ? edges(label) : null,
      };
    });
}

// Runs in the page: the rectangles of the buttons on show whose name (their label, else their text)
// starts with `key`; with `click`, the first of them clicked.
function buttonsInPage({ key, click = false }) {
  const name = new RegExp(`^${key}\\b`);
  const buttons = [...document.querySelectorAll('button')].filter(
    (b) => b.checkVisibility() && name.test(b.getAttribute('aria-label') ?? b.textContent.trim()),
  );
  if (click) {
    buttons[0].click();
  }
  return buttons.map((b) => {
    const r = b.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
}

export class TouchSession extends Session {
  contextOptions(width, height) {
    return { viewport: { width, height }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  }

  async start(width, height) {
    await super.start(width, height);
    if (!can('touchScreen')) {
      await this.bringControls();
    }
  }

  // The first touch of a desktop page brings the controls and does nothing else: in the menu's status
  // strip, below the rows.
  async bringControls() {
    await this.tapAt([4, this.driver.size().height - 4]);
    await this.waitForFunction(() => document.documentElement.classList.contains('touch'));
    this.menu = await this.expectScreen(showsMenu, 'the menu beside the controls');
  }

  // The canvas element's rectangle on the page, in CSS pixels.
  async canvasBox() {
    return this.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
  }

  // Where the canvas's picture lies on the page: letterboxed into the canvas element.
  async pictureBox() {
    const box = await this.canvasBox();
    const scale = Math.min(box.width / 512, box.height / 544);
    return {
      x: box.x + (box.width - 512 * scale) / 2,
      y: box.y + (box.height - 544 * scale) / 2,
      width: 512 * scale,
      height: 544 * scale,
    };
  }

  // The canvas's picture alone, one pixel a CSS pixel.
  async screenshot() {
    const clip = await this.pictureBox();
    this.lastShot = Shot.fromPng(await this.driver.screenshot({ clip, scale: 'css' }));
    return this.lastShot;
  }

  // The canvas element whole, its bars included, in device pixels.
  async canvasShot() {
    const clip = await this.canvasBox();
    this.lastShot = Shot.fromPng(await this.driver.screenshot({ clip, scale: 'device' }));
    return this.lastShot;
  }

  // The page position that shows canvas point (x, y), in CSS pixels.
  async pagePoint(x, y) {
    const picture = await this.pictureBox();
    return [picture.x + (x * picture.width) / 512, picture.y + (y * picture.height) / 544];
  }

  // Chromium's accessible buttons of that name (a Playwright locator).
  buttonNamed(key) {
    return this.page.getByRole('button', { name: new RegExp(`^${key}\\b`) });
  }

  // How many buttons on show have a name that starts with `key`: by the accessible name where the
  // driver reads it (Chromium), else by the label that gives the name.
  async buttonsNamed(key) {
    if (this.page) {
      return this.buttonNamed(key).count();
    }
    return (await this.evaluate(buttonsInPage, { key })).length;
  }

  // The rectangle of the button on show whose name starts with `key`, in CSS pixels.
  async buttonBox(key) {
    const [box] = await this.evaluate(buttonsInPage, { key });
    if (!box) {
      throw new Error(`no button named ${key} on show`);
    }
    return box;
  }

  async buttonCentre(key) {
    const box = await this.buttonBox(key);
    return [box.x + box.width / 2, box.y + box.height / 2];
  }

  // A click of the button with no pointer behind it, as a keyboard or a screen reader gives one.
  async clickButton(key) {
    await this.evaluate(buttonsInPage, { key, click: true });
  }

  // ---- fingers, each with its own id

  async fingerDown(id, [x, y]) {
    this.fingerAt ??= new Map();
    this.fingerAt.set(id, [x, y]);
    await this.driver.fingerDown(id, x, y);
  }

  async fingerMove(id, [x, y]) {
    this.fingerAt.set(id, [x, y]);
    await this.driver.fingerMove(id, x, y);
  }

  async fingerUp(id) {
    this.fingerAt.delete(id);
    await this.driver.fingerUp(id);
  }

  // Finger `id`, down, moved from where it is to `to` in `steps` moves, as a thumb rolls.
  async roll(id, to, steps = 6) {
    const [x, y] = this.fingerAt.get(id);
    for (let i = 1; i <= steps; ++i) {
      await this.fingerMove(id, [x + ((to[0] - x) * i) / steps, y + ((to[1] - y) * i) / steps]);
    }
  }

  async tapAt(point, id = 1) {
    await this.fingerDown(id, point);
    await this.fingerUp(id);
  }

  // A finger from `from` to `to` in `steps` moves.
  async swipe(from, to, steps = 6, id = 1) {
    await this.fingerDown(id, from);
    for (let i = 1; i <= steps; ++i) {
      await this.fingerMove(id, [from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps]);
    }
    await this.fingerUp(id);
  }

  // Two fingers about `centre`, `from` CSS pixels apart to `to` apart.
  async pinch([x, y], from, to, steps = 6) {
    await this.fingerDown(1, [x - from / 2, y]);
    await this.fingerDown(2, [x + from / 2, y]);
    for (let i = 1; i <= steps; ++i) {
      const half = (from + ((to - from) * i) / steps) / 2;
      await this.fingerMove(1, [x - half, y]);
      await this.fingerMove(2, [x + half, y]);
    }
    await this.fingerUp(2);
    await this.fingerUp(1);
  }

  async press(key, id = 1) {
    await this.tapAt(await this.buttonCentre(key), id);
  }

  async hold(key, id) {
    await this.fingerDown(id, await this.buttonCentre(key));
  }

  // The keys that reach the window from now on, as 'ArrowUp' for a keydown and 'up ArrowUp' for a
  // keyup; takeKeys() gives those recorded since the last call.
  async recordKeys() {
    await this.evaluate(() => {
      window.keyRecord = [];
      addEventListener('keydown', (e) => keyRecord.push(e.code));
      addEventListener('keyup', (e) => keyRecord.push(`up ${e.code}`));
    });
  }

  async takeKeys() {
    return this.evaluate(() => keyRecord.splice(0));
  }

  // The program's frames stop and start again: what happens in between falls between two frames.
  async stopFrames() {
    await this.evaluate(() => Module.pauseMainLoop());
  }

  async resumeFrames() {
    await this.evaluate(() => Module.resumeMainLoop());
  }
}
