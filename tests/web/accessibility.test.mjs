// The page for every player: axe-core's rules, its experimental ones included, on the menu, a game in
// play, the pause screen, the game-over screen and the closed page, on a desktop page and on phones
// played by touch; the buttons' and the canvas's accessible names as Chromium computes them; the
// keyboard's way through the page (Tab reaches the canvas and the fullscreen button, the focus
// shows, Tab is no key of the games, Enter and Space on a focused button press that button alone);
// and pinches on the canvas and the pad, which zoom nothing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Session, useSessions } from './support/browser.mjs';
import { selectedRow, showsEmptyPlayArea, showsGameOverScreen, showsMenu, showsPauseScreen } from './support/canvas.mjs';
import { fallingPiece, showsSnakeBoard, showsWell } from './support/games.mjs';
import { Phone, PhoneLandscape, TouchSession } from './support/touch.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const AxeSource = readFileSync(join(here, 'node_modules/axe-core/axe.min.js'), 'utf8');

// Every rule of axe-core that has failed on the page, with the elements it failed on. axe is put
// into the page through the DevTools protocol, which the page's Content-Security-Policy does not
// govern (a script element added to the page would be refused).
async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.evaluate(AxeSource);
  }
  return page.evaluate(async () => {
    const rules = window.axe.getRules().map((rule) => rule.ruleId);
    const { violations } = await window.axe.run(document, {
      runOnly: { type: 'rule', values: rules },
      resultTypes: ['violations'],
    });
    return violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// The buttons that a touch screen shows for the keys of the program.
const ButtonOf = { ArrowUp: 'Up', ArrowDown: 'Down', Space: 'Space', Escape: 'Esc', KeyP: 'P' };

// A key of the program, pressed as the page's player would: its button on a touch screen, else the key.
const press = (s, code) => (s instanceof TouchSession ? s.press(ButtonOf[code]) : s.tap(code));

const shortLandscape = { name: 'a short phone in landscape', width: 568, height: 320 };

describe('axe-core finds nothing', () => {
  const { reopen } = useSessions({ before, after, beforeEach, afterEach }, { open: false });

  const devices = [
    { name: 'a desktop page', width: 768, height: 816, kind: Session },
    { ...Phone, kind: TouchSession },
    { ...PhoneLandscape, kind: TouchSession },
    { ...shortLandscape, kind: TouchSession },
  ];
  for (const device of devices) {
    test(`on ${device.name}: the menu, a game in play, the pause screen, the game-over screen, the closed page`, async (t) => {
      const s = await reopen(t, device);
      if (device.kind === TouchSession) {
        // Above the menu's rows, where a tap does nothing.
        await s.tapAt(await s.pagePoint(256, 40));
      }
      const check = async (screen) =>
        assert.deepEqual(await axeViolations(s.page), [], `axe-core on ${screen}, on ${device.name}`);
      await check('the menu');

      await press(s, 'ArrowDown');
      await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 1, 'row 1');
      await press(s, 'Space');
      await s.expectScreen(showsWell, 'the well');
      await press(s, 'Space');
      await s.expectScreen((x) => fallingPiece(x).length === 4, 'a falling piece');
      await check('Tetromino Drop in play');
      await press(s, 'KeyP');
      await s.expectScreen(showsPauseScreen, 'the pause screen');
      await check('the pause screen');
      await press(s, 'KeyP');
      await s.expectScreen((x) => fallingPiece(x).length === 4, 'the game again');
      await press(s, 'Escape');
      await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 1, 'the menu on row 1');

      // A snake sent straight on meets the wall or an obstacle.
      await press(s, 'ArrowUp');
      await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 0, 'row 0');
      await press(s, 'Space');
      await s.expectScreen(showsSnakeBoard, 'the Snake board');
      await press(s, 'ArrowUp');
      await s.expectScreen(showsGameOverScreen, 'the game-over screen', { timeout: 30_000 });
      await check('the game-over screen');
      await press(s, 'Space');
      await s.expectScreen(showsMenu, 'the menu');

      await press(s, 'Escape');
      await s.page.waitForFunction(() => document.getElementById('closed').checkVisibility());
      await check('the closed page');
    });
  }
});

// Each element of a role that Chromium's accessibility tree holds (hidden ones are not in it), with
// its accessible name and the words it shows (its innerText, split at white space).
async function accessibleElements(s, roles) {
  const cdp = s.cdp ?? (await s.context.newCDPSession(s.page));
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const found = [];
  for (const node of nodes.filter((n) => !n.ignored && roles.includes(n.role?.value))) {
    const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId });
    const { result } = await cdp.send('Runtime.callFunctionOn', {
      objectId: object.objectId,
      functionDeclaration: 'function () { return this.innerText; }',
      returnByValue: true,
    });
    found.push({ role: node.role.value, name: node.name?.value ?? '', shown: result.value.split(/\s+/).filter(Boolean) });
  }
  return found;
}

describe('names', () => {
  const { reopen } = useSessions({ before, after, beforeEach, afterEach }, { open: false });

  // A word has a letter or a digit; the turning arrows beside "turn" are pictures.
  const isWord = (w) => /[\p{L}\p{N}]/u.test(w);

  for (const device of [Phone, shortLandscape]) {
    test(`on ${device.name} every button's name begins with the words it shows, in their order`, async (t) => {
      const s = await reopen(t, { ...device, kind: TouchSession });
      const buttons = await accessibleElements(s, ['button']);
      assert.equal(buttons.length, 10, `the buttons: ${JSON.stringify(buttons)}`);
      for (const { name, shown } of buttons) {
        const words = shown.filter(isWord).join(' ');
        assert.ok(name.length > 0, 'a button without a name');
        const rest = name.slice(words.length);
        assert.ok(!words || (name.startsWith(words) && !isWord(rest.charAt(0))), `"${name}" does not begin with "${words}"`);
      }
      // The pad's arrows show no words: each is named by its direction.
      assert.deepEqual(
        buttons.filter((b) => b.shown.length === 0).map((b) => b.name),
        ['Up', 'Left', 'Right', 'Down'],
      );
    });
  }

  test('the page has one main landmark and one level-one heading, and the canvas says what it is and how it is played', async (t) => {
    const s = await reopen(t, {});
    const [main, ...others] = await accessibleElements(s, ['main']);
    assert.equal(others.length, 0, 'more than one main landmark');
    assert.ok(main, 'no main landmark');
    const heading = s.page.getByRole('heading', { level: 1 });
    assert.equal(await heading.count(), 1);
    assert.match(await heading.textContent(), /Vostrelin Game Collection/);
    const canvas = await accessibleElements(s, ['application']);
    assert.equal(canvas.length, 1, 'the canvas is no application');
    const name = canvas[0].name;
    assert.match(name, /game screen/i);
    for (const key of [/arrow keys/, /Enter/, /\bP\b/, /\bEsc\b/, /touch/]) {
      assert.match(name, key, `the canvas's name tells nothing of ${key}`);
    }
  });
});

// The element that has the keyboard's focus: its id or its button's key, and whether it shows it.
const focused = (s) =>
  s.page.evaluate(() => {
    const e = document.activeElement;
    return { what: e.dataset.code ?? (e.id || e.tagName), visible: e.matches(':focus-visible') };
  });

// The pixels of an element's box and `margin` CSS px around it: where its focus ring is drawn.
async function around(s, selector, margin) {
  const box = await s.page.locator(selector).boundingBox();
  return s.page.screenshot({
    clip: { x: box.x - margin, y: box.y - margin, width: box.width + 2 * margin, height: box.height + 2 * margin },
  });
}

describe('the keyboard', () => {
  const { reopen } = useSessions({ before, after, beforeEach, afterEach }, { open: false });

  test('on a touch screen Tab reaches the fullscreen button and the canvas, each showing its focus', async (t) => {
    const s = await reopen(t, { ...PhoneLandscape, kind: TouchSession });
    // The page gives the canvas the focus without its ring, which would cover the picture's edge.
    assert.deepEqual(await focused(s), { what: 'screen', visible: false });
    const unfocused = await around(s, '[data-code="F11"]', 6);
    await s.tap('Tab');
    assert.deepEqual(await focused(s), { what: 'F11', visible: true });
    assert.notDeepEqual(await around(s, '[data-code="F11"]', 6), unfocused, 'no focus ring around the fullscreen button');
    const canvasBefore = await around(s, '#screen', 0);
    await s.tap('Shift+Tab');
    assert.deepEqual(await focused(s), { what: 'screen', visible: true });
    assert.notDeepEqual(await around(s, '#screen', 0), canvasBefore, 'no focus ring on the canvas');
    // Nothing else on the page takes the focus: past the fullscreen button it leaves the page.
    await s.tap('Tab');
    await s.tap('Tab');
    assert.equal((await focused(s)).what, 'BODY');
  });

  test('on a desktop page Tab reaches the fullscreen button, which shows only while it has the focus', async (t) => {
    const s = await reopen(t, {});
    const shows = () =>
      s.page.evaluate(() => document.querySelector('[data-code="F11"]').checkVisibility({ opacityProperty: true, checkOpacity: true }));
    const [width, height] = await s.page.evaluate(() => [innerWidth, innerHeight]);
    const corner = { x: width - 64, y: height - 64, width: 64, height: 64 };
    const unfocused = await s.page.screenshot({ clip: corner });
    assert.equal(await shows(), false, 'the fullscreen button shows on a desktop page');
    await s.tap('Tab');
    assert.deepEqual(await focused(s), { what: 'F11', visible: true });
    assert.equal(await shows(), true, 'the focused fullscreen button does not show');
    const box = await s.page.locator('[data-code="F11"]').boundingBox();
    assert.ok(box.width >= 44 && box.height >= 44, `the focused button is ${box.width} x ${box.height}`);
    assert.ok(box.x >= corner.x && box.y >= corner.y && box.x + box.width <= width && box.y + box.height <= height,
      `the focused button ${JSON.stringify(box)} is not in the page's corner`);
    assert.notDeepEqual(await s.page.screenshot({ clip: corner }), unfocused, 'the focused button is not drawn');
    // It covers nothing of the play area: the menu reads as before.
    const shot = await s.screenshot();
    assert.ok(showsMenu(shot) && selectedRow(shot) === 0, `the menu under the focused button; picture: ${s.saveLastShot()}`);
    await s.tap('Shift+Tab');
    assert.deepEqual(await focused(s), { what: 'screen', visible: true });
    assert.equal(await shows(), false, 'the fullscreen button still shows without the focus');
  });

  test('keys on the focused fullscreen button reach the program, but Enter and Space press the button alone', async (t) => {
    const s = await reopen(t, { ...Phone, kind: TouchSession });
    await s.tap('Tab');
    assert.equal((await focused(s)).what, 'F11');
    await s.recordKeys();
    await s.tap('ArrowDown');
    await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 1, 'row 1 after Down on the button');
    await s.tap('Enter');
    await s.page.waitForFunction(() => document.fullscreenElement !== null);
    await s.tap('Space');
    await s.page.waitForFunction(() => document.fullscreenElement === null);
    await s.frames(10);
    const shot = await s.screenshot();
    assert.ok(showsMenu(shot) && selectedRow(shot) === 1, 'Enter or Space on the button started a game');
    assert.deepEqual(await s.takeKeys(), ['ArrowDown', 'up ArrowDown', 'F11', 'up F11', 'F11', 'up F11']);
  });

  // Tab is no key of the games: it moves the focus, as its own action. On the fullscreen button the
  // game goes on; past it the focus leaves the page, and the game pauses as it does for any loss of
  // the focus, and stays paused when the focus comes back.
  const tabbing = [
    { where: 'a touch screen', device: { ...PhoneLandscape, kind: TouchSession }, tabs: 1, away: 'F11', screen: showsEmptyPlayArea, afterP: showsPauseScreen },
    { where: 'a desktop page', device: {}, tabs: 1, away: 'F11', screen: showsEmptyPlayArea, afterP: showsPauseScreen },
    { where: 'a desktop page, out of it', device: {}, tabs: 2, away: 'BODY', screen: showsPauseScreen, afterP: showsEmptyPlayArea },
  ];
  for (const c of tabbing) {
    test(`Tab and Shift+Tab in play on ${c.where} move the focus away and back, and the program reads no key of them`, async (t) => {
      const s = await reopen(t, c.device);
      await s.startGame(2, showsEmptyPlayArea, 'Pills & Viruses');
      await s.page.evaluate(() => {
        window.tabs = [];
        addEventListener('keydown', (e) => e.code === 'Tab' && tabs.push(e.defaultPrevented));
      });
      for (let i = 0; i < c.tabs; ++i) {
        await s.tap('Tab');
      }
      assert.equal((await focused(s)).what, c.away);
      await s.frames(10);
      await s.expectScreen(c.screen, 'the screen with the focus away');
      for (let i = 0; i < c.tabs; ++i) {
        await s.tap('Shift+Tab');
      }
      assert.deepEqual(await focused(s), { what: 'screen', visible: true });
      await s.frames(10);
      assert.ok(c.screen(await s.screenshot()), `the screen with the focus back; picture: ${s.saveLastShot()}`);
      assert.deepEqual(await s.page.evaluate(() => tabs), Array(2 * c.tabs).fill(false), 'the page stopped the action of Tab');
      await s.tap('KeyP');
      await s.expectScreen(c.afterP, 'the screen after P');
    });
  }
});

describe('pinches', () => {
  const { session } = useSessions(
    { before, after, beforeEach, afterEach },
    { width: Phone.width, height: Phone.height, kind: TouchSession },
  );

  const scale = (s) => s.page.evaluate(() => visualViewport.scale);

  // A pinch on the canvas is a swipe for each finger; the menu does nothing with Left and Right.
  test('on the pad each finger holds the arrow under it, on the canvas each finger swipes, and nothing zooms', async () => {
    const s = session();
    await s.recordKeys();
    const pad = await s.page.getByRole('group', { name: 'Direction pad' }).boundingBox();
    await s.pinch([pad.x + pad.width / 2, pad.y + pad.height / 2], 10, pad.width);
    assert.deepEqual(await s.takeKeys(), ['ArrowLeft', 'ArrowRight', 'up ArrowRight', 'up ArrowLeft']);
    assert.equal(await scale(s), 1, 'a pinch on the pad zoomed the page');
    await s.pinch(await s.pagePoint(256, 300), 40, 300);
    await s.frames(2);
    assert.equal(await scale(s), 1, 'a pinch on the canvas zoomed the page');
    assert.deepEqual(await s.takeKeys(), ['ArrowLeft', 'up ArrowLeft', 'ArrowRight', 'up ArrowRight']);
    assert.ok(showsMenu(await s.screenshot()), 'the menu');
  });
});
