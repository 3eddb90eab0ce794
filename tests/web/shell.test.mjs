// The collection's page in headless Chromium: the menu, its keys and the pointer, the pause
// screen, the letterbox at other page sizes, the focus, quick key taps, the frame-rate counter,
// fullscreen, closing, and what the page loads.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { useSessions } from './support/browser.mjs';
import { can } from './support/engines.mjs';
import {
  Black,
  CanvasView,
  MenuRowHeight,
  MenuRowTop,
  White,
  describe as describeColour,
  near,
  selectedRow,
  showsEmptyPlayArea,
  showsMenu,
  showsPauseScreen,
  tinted,
} from './support/canvas.mjs';
import { gameShown, showsBricksField, showsSnakeBoard, showsWell } from './support/games.mjs';
import { SiteFolder } from './support/site_server.mjs';

const ClosedText = 'The collection has closed.';

// The frame-rate counter's pixels at the canvas's top left, by the colour of its rate.
function counterPixels(shot) {
  const view = new CanvasView(shot);
  const colours = { good: tinted(0, 158, 47), low: tinted(255, 161, 0), bad: tinted(230, 41, 55) };
  return Object.fromEntries(Object.entries(colours).map(([k, c]) => [k, view.count(16, 0, 120, 20, c, 40)]));
}
const counterTotal = (shot) => Object.values(counterPixels(shot)).reduce((a, b) => a + b, 0);

describe('the collection page', () => {
  const { session, reopen } = useSessions({ before, after, beforeEach, afterEach });

  test('opens on the menu with the first row highlighted, its canvas filling the page', async () => {
    const s = session();
    const view = new CanvasView(s.menu);
    assert.equal(selectedRow(s.menu), 0);
    assert.ok(near(view.at(5, 300), White), `background ${describeColour(view.at(5, 300))}`);
    assert.ok(near(view.at(5, 530), Black), `status strip ${describeColour(view.at(5, 530))}`);
    assert.ok(view.count(0, 32, 512, 64, Black) > 200, 'title');
    assert.ok(view.count(0, 518, 512, 540, White, 30) > 100, 'key hint');
    // Only the unselected rows are dark grey, only the selected one purple.
    assert.ok(view.count(0, 160, 512, 256, tinted(80, 80, 80), 12) > 1000, 'the other rows');
    assert.ok(view.count(0, 160, 512, 256, tinted(112, 31, 126), 12) < 50, 'one purple row');

    const layout = await s.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas?.getBoundingClientRect();
      const closed = document.getElementById('closed');
      return {
        canvas: canvas?.tagName,
        box: box && [box.left, box.top, box.width, box.height],
        page: [innerWidth, innerHeight],
        scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        closedShown: closed ? closed.checkVisibility() : null,
        title: document.title,
      };
    });
    assert.equal(layout.canvas, 'CANVAS');
    assert.deepEqual(layout.box, [0, 0, 768, 816], 'the canvas element covers the whole page');
    assert.deepEqual(layout.scroll, layout.page, 'nothing to scroll');
    assert.equal(layout.closedShown, false, 'the closing line is there and hidden');
    assert.match(layout.title, /Vostrelin/);
  });

  test('loads its files from its own folder only, the icon included', async () => {
    const s = session();
    const served = s.site.requests.map((r) => `${r.status} ${r.path}`);
    for (const file of ['', 'vostrelin.js', 'vostrelin.wasm']) {
      assert.ok(served.includes(`200 ${SiteFolder}${file}`), `${file || 'the page'} was not served: ${served}`);
    }
    assert.deepEqual(
      s.site.requests.filter((r) => r.status !== 200 || !r.path.startsWith(SiteFolder)),
      [],
      'requests outside the folder or for missing files',
    );
    const icon = await s.evaluate(async () => {
      const link = document.querySelector('link[rel~="icon"]');
      if (!link) {
        return null;
      }
      const response = await fetch(link.href);
      return { href: link.href, status: response.status, type: response.headers.get('content-type') };
    });
    assert.ok(icon, 'the page names no icon');
    assert.equal(icon.href, `${s.site.url}vostrelin.svg`);
    assert.equal(icon.status, 200);
    assert.match(icon.type, /^image\/svg\+xml/);
  });

  test('arrow keys move the highlight with wrap-around', async () => {
    const s = session();
    await s.selectRow('ArrowDown', 1);
    await s.selectRow('ArrowUp', 0);
    await s.selectRow('ArrowUp', 3);
    await s.selectRow('ArrowDown', 0);
  });

  // Each row's game, started with Enter (or Space), shows its first screen, and Esc leads back to
  // the menu with that row still highlighted.
  const games = [
    { row: 0, name: 'Snake', key: 'Enter', first: showsSnakeBoard, what: 'the walled Snake board' },
    { row: 1, name: 'Tetromino Drop', key: 'Space', first: showsWell, what: 'the empty well' },
    { row: 2, name: 'Pills & Viruses', key: 'Enter', first: showsEmptyPlayArea, what: 'the empty play area' },
    { row: 3, name: 'Bricks & Paddle', key: 'Enter', first: showsBricksField, what: 'the field and the paddle' },
  ];
  for (const game of games) {
    test(`${game.key} on row ${game.row} starts ${game.name}`, async () => {
      const s = session();
      await s.walkTo(game.row);
      await s.tap(game.key);
      const shot = await s.expectScreen(game.first, game.what);
      const view = new CanvasView(shot);
      assert.ok(near(view.at(3, 530), Black), 'the status strip');
      assert.ok(view.count(0, 527, 512, 543, White, 30) > 100, 'the key hint of a game');
      await s.tap('Escape');
      await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === game.row, `the menu on row ${game.row}`);
    });
  }

  test('P shows the pause screen with the help text; Esc resumes, then leaves for the menu', async () => {
    const s = session();
    await s.startGame(2, showsEmptyPlayArea, 'Pills & Viruses');
    await s.tap('KeyP');
    const paused = await s.expectScreen(showsPauseScreen, 'the pause screen');
    const view = new CanvasView(paused);
    assert.ok(view.count(0, 170, 512, 202, White, 30) > 200, 'PAUSED');
    assert.ok(view.count(0, 202, 512, 234, White, 30) > 100, 'resume hint and help text');
    assert.ok(view.count(0, 0, 512, 160, White, 30) === 0, 'nothing light above PAUSED');
    assert.ok(near(view.at(3, 530), Black), 'the status strip stays black');

    await s.tap('Escape');
    await s.expectScreen(showsEmptyPlayArea, 'the game again after Esc');
    await s.tap('Escape');
    await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 2, 'the menu after the second Esc');
  });

  test('a moving pointer selects the row under it, a resting one leaves the keys in charge, a click starts', async () => {
    const s = session();
    // Row r is drawn from canvas y 128 + 32 r and answers the pointer over the 32 pixels of its
    // name (row 2: 192 to 223); the page shows the canvas at scale 1.5.
    await s.movePointer(384, 290);
    await s.expectScreen((x) => selectedRow(x) === 2, 'the highlight under the pointer on row 2');
    await s.selectRow('ArrowDown', 3);
    await s.frames(20);
    assert.equal(selectedRow(await s.screenshot()), 3, 'the resting pointer took the highlight back');
    await s.movePointer(390, 292);
    await s.expectScreen((x) => selectedRow(x) === 2, 'the highlight back under the moved pointer');

    // Above the rows and beside them nothing starts.
    for (const [x, y] of [
      [384, 150],
      [384, 400],
    ]) {
      await s.click(x, y);
    }
    await s.frames(20);
    assert.ok(showsMenu(await s.screenshot()), 'a click off the rows started something');

    await s.click(384, 250); // row 1
    await s.expectScreen(showsWell, 'Tetromino Drop started by the click');
  });

  test('a click on the middle or the lower quarter of a game\'s name starts that game and no other', async () => {
    const s = session();
    for (const [row, name] of ['Snake', 'Tetromino Drop', 'Pills & Viruses', 'Bricks & Paddle'].entries()) {
      for (const depth of [16, 28]) {
        await s.click(...s.canvasToPage(256, MenuRowTop + MenuRowHeight * row + depth));
        await s.expectScreen((x) => gameShown(x) === row, `${name} started by a click ${depth} px below its top`);
        await s.tap('Escape');
        await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === row, `the menu again after ${name}`);
      }
    }
  });

  // Bars where the page's shape is not the canvas's, and the pointer mapped through them.
  test('the canvas is letterboxed into the page at any size, and again when the page is resized', async (t) => {
    const sizes = [
      { width: 1024, height: 816, canvas: [128, 0, 768, 816], row: 3 },
      { width: 512, height: 1000, canvas: [0, 228, 512, 544], row: 1 },
      { width: 800, height: 600, canvas: [117.6, 0, 564.7, 600], row: 2 },
      { width: 768, height: 816, canvas: [0, 0, 768, 816], row: 0 },
    ];
    const s = await reopen(t, { width: sizes[0].width, height: sizes[0].height });
    for (const size of sizes) {
      const where = `a ${size.width} x ${size.height} page`;
      await s.resize(size.width, size.height);
      const [left, top, width, height] = size.canvas;
      const right = left + width;
      const bottom = top + height;
      const bars = [];
      for (const y of [2, Math.round(size.height / 2), size.height - 3]) {
        if (left >= 4) {
          bars.push([0, y], [Math.floor(left) - 2, y], [Math.ceil(right) + 1, y], [size.width - 1, y]);
        }
      }
      for (const x of [2, Math.round(size.width / 2), size.width - 3]) {
        if (top >= 4) {
          bars.push([x, 0], [x, Math.floor(top) - 2], [x, Math.ceil(bottom) + 1], [x, size.height - 1]);
        }
      }
      // Canvas points on the light play area, at its left and right edges and in the middle.
      const light = [
        [2, 300],
        [509, 300],
        [256, 100],
      ].map(([x, y]) => s.canvasToPage(x + 0.5, y + 0.5).map(Math.floor));
      const shot = await s.expectScreen(
        (x) =>
          x.width === size.width &&
          x.height === size.height &&
          bars.every(([px, py]) => near(x.at(px, py), Black)) &&
          light.every(([px, py]) => near(x.at(px, py), White)),
        `the canvas at ${size.canvas} with black bars around it in ${where}`,
      );
      assert.ok(showsMenu(shot), `the menu in ${where}`);

      // The pointer over a row selects that row, also right beside a bar (the canvas's first
      // column); a click in a bar starts nothing.
      const [middle, py] = s.canvasToPage(256, 144 + 32 * size.row);
      const px = left >= 4 ? Math.ceil(left) + 1 : middle;
      await s.movePointer(px, py);
      await s.expectScreen((x) => selectedRow(x) === size.row, `row ${size.row} under the pointer in ${where}`);
      if (left >= 4 || top >= 4) {
        await s.click(left >= 4 ? left / 2 : px, left >= 4 ? py : top / 2);
        await s.frames(10);
        assert.ok(showsMenu(await s.screenshot()), `a click in a bar started a game in ${where}`);
      }
    }
  });

  test('losing the focus pauses the game and getting it back leaves the pause screen up', async () => {
    const s = session();
    await s.letFocusGo();
    await s.startGame(2, showsEmptyPlayArea, 'Pills & Viruses');
    assert.equal(await s.evaluate(() => document.hasFocus()), true);

    const away = await s.loseFocus();
    if (can('seeAway')) {
      await s.expectScreen(showsPauseScreen, 'the pause screen after the focus went to another page');
    }

    await s.regainFocus();
    await s.frames(20);
    assert.ok(showsPauseScreen(await s.screenshot()), 'the pause screen went away with the focus back');
    await s.tap('KeyP');
    await s.expectScreen(showsEmptyPlayArea, 'the game after P');
    await away.close();
  });

  // A press and a release that fall between two frames count as one press: the highlight moves by
  // exactly one row.
  const taps = [
    { name: 'by the keyboard, down and up at once', send: (s) => s.tap('ArrowDown') },
    {
      name: 'as keydown and keyup events of one task, so within one frame',
      send: (s) =>
        s.evaluate(() => {
          const target = document.activeElement ?? document.body;
          for (const type of ['keydown', 'keyup']) {
            const init = { key: 'ArrowDown', code: 'ArrowDown', keyCode: 40, which: 40, bubbles: true, cancelable: true };
            target.dispatchEvent(new KeyboardEvent(type, init));
          }
        }),
    },
  ];
  for (const tap of taps) {
    test(`a key pressed and released ${tap.name} counts once`, async () => {
      const s = session();
      for (const expected of [1, 2, 3, 0]) {
        await tap.send(s);
        const shot = await s.expectScreen((x) => selectedRow(x) !== (expected + 3) % 4, 'a move of the highlight');
        assert.equal(selectedRow(shot), expected);
        await s.frames(10);
        assert.equal(selectedRow(await s.screenshot()), expected, 'the highlight moved on by itself');
      }
    });
  }

  test('F shows and hides the frame-rate counter', async () => {
    const s = session();
    assert.equal(counterTotal(s.menu), 0);
    await s.tap('KeyF');
    const shown = await s.expectScreen((x) => counterTotal(x) > 10, 'the frame-rate counter');
    const pixels = counterPixels(shown);
    console.log(`frame-rate counter pixels: ${JSON.stringify(pixels)} (good is 30 frames a second or more)`);
    await s.tap('KeyF');
    await s.expectScreen((x) => counterTotal(x) === 0, 'the menu without the counter');
  });

  test('the page stops the default action of the keys the collection reads, and of no others', async () => {
    const s = session();
    await s.evaluate(() => {
      window.keyRecord = [];
      addEventListener('keydown', (e) => keyRecord.push([e.code, e.defaultPrevented]));
    });
    const press = async (key, effect, what) => {
      await s.tap(key);
      if (effect) {
        await s.expectScreen(effect, what);
      }
    };
    const menuOnRow = (row) => (x) => showsMenu(x) && selectedRow(x) === row;
    await press('ArrowDown', menuOnRow(1), 'row 1');
    await press('ArrowUp', menuOnRow(0), 'row 0');
    const others = ['KeyQ', 'Digit1', 'Minus', 'KeyW', 'ShiftLeft', 'Numpad8', 'Backquote'];
    for (const key of ['ArrowLeft', 'ArrowRight', 'KeyA', 'KeyD', 'KeyP', ...others]) {
      await press(key);
    }
    // Each F waits for its effect: two presses within one frame count once, and a counter left on
    // covers the middle of Snake's top wall cells.
    await press('KeyF', (x) => counterTotal(x) > 10, 'the counter');
    await press('KeyF', (x) => counterTotal(x) === 0, 'the counter gone');
    await press('Space', showsSnakeBoard, 'Snake started by Space');
    await press('Escape', menuOnRow(0), 'the menu');
    await press('Enter', showsSnakeBoard, 'Snake started by Enter');
    await press('Escape', menuOnRow(0), 'the menu');
    const record = Object.fromEntries(await s.evaluate(() => keyRecord));
    const game = ['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', 'KeyA', 'KeyD', 'KeyP', 'KeyF', 'Space', 'Escape', 'Enter'];
    for (const key of game) {
      assert.equal(record[key], true, `${key} keeps its default action`);
    }
    // Keys that the program is told of too, but does not read.
    for (const key of others) {
      assert.equal(record[key], false, `${key} lost its default action`);
    }
    assert.deepEqual(await s.evaluate(() => [scrollX, scrollY]), [0, 0]);
  });

  test('F11 puts the page into fullscreen and takes it out again', async () => {
    const s = session();
    await s.evaluate(() => {
      window.f11Prevented = [];
      addEventListener('keydown', (e) => e.code === 'F11' && f11Prevented.push(e.defaultPrevented));
    });
    await s.tap('F11');
    await s.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 10_000 });
    const shot = await s.expectScreen(showsMenu, 'the menu in fullscreen');
    assert.equal(selectedRow(shot), 0);
    await s.tap('F11');
    await s.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 10_000 });
    await s.expectScreen((x) => showsMenu(x) && x.width === 768 && x.height === 816, 'the menu after fullscreen');
    assert.deepEqual(await s.evaluate(() => f11Prevented), [true, true]);
  });

  test('Esc in the menu closes the collection, and the page says how to start it again', async () => {
    const s = session();
    assert.equal(await s.evaluate(() => document.getElementById('closed').checkVisibility()), false);
    await s.tap('Escape');
    await s.waitForFunction(() => document.getElementById('closed').checkVisibility(), null, { timeout: 10_000 });
    const text = await s.evaluate(() => document.getElementById('closed').textContent.trim());
    assert.equal(text, ClosedText);
    // The program has ended: keys start nothing any more.
    await s.tap('Enter');
    await s.frames(10);
    assert.equal(await s.evaluate(() => document.getElementById('closed').checkVisibility()), true);
  });
});
