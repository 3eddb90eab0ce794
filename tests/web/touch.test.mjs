// The page on touch screens, played by touch alone: where the controls sit on a phone in portrait
// and in landscape and on a tablet, the canvas letterboxed beside them as on the desktop, the
// buttons holding the program's keys (one finger each; a thumb rolls across the pad and rocks between
// the face buttons), every label inside its button, swipes and taps on the canvas, the closed
// line and its way back, and a page that neither scrolls, zooms nor selects under the fingers. A
// desktop page shows no controls until it is touched.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { StartTimeout, useSessions } from './support/browser.mjs';
import { lacks, sleep } from './support/engines.mjs';
import { Black, CanvasView, MenuRowHeight, MenuRowTop, Shot, menuRowPoint, selectedRow, showsEmptyPlayArea, showsMenu, showsPauseScreen, near } from './support/canvas.mjs';
import {
  Snake,
  Tetromino,
  cellIs,
  fallingPiece,
  form,
  gameShown,
  leftmostColumn,
  paddleLeft,
  showsBricksField,
  showsSnakeBoard,
  showsWell,
  topRow,
} from './support/games.mjs';
import { DesktopPictureSets, compareFlatPoints } from './support/pictures.mjs';
import { ButtonKeys, Phone, PhoneLandscape, Tablet, TouchSession, shownButtons } from './support/touch.mjs';

// Where the tests leave the README's pictures of the phone, when CTest names a folder.
const PhonePictures = process.env.VOSTRELIN_PHONE_PICTURES;

// Every button that shows and the canvas element, as [left, top, right, bottom] in CSS pixels.
async function layoutOf(s) {
  return s.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom];
    };
    return {
      page: [innerWidth, innerHeight],
      scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      canvas: box(document.getElementById('screen')),
      buttons: [...document.querySelectorAll('button')]
        .filter((b) => b.checkVisibility({ opacityProperty: true, checkOpacity: true }))
        .map((b) => ({ name: b.getAttribute('aria-label') ?? b.textContent, box: box(b) })),
    };
  });
}

const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

// Every control inside the page, outside the canvas and clear of the others, 48 CSS px or more
// each way; one button for each key, found by its accessible name, and one for fullscreen.
async function checkControls(s, where) {
  const { page, scroll, canvas, buttons } = await layoutOf(s);
  assert.deepEqual(scroll, page, `something to scroll on ${where}`);
  for (const key of ButtonKeys) {
    assert.equal(await s.buttonsNamed(key), 1, `one button named ${key} on ${where}`);
  }
  assert.equal(buttons.length, ButtonKeys.length + 1, `the buttons on ${where}: ${JSON.stringify(buttons)}`);
  for (const [i, { name, box }] of buttons.entries()) {
    const [left, top, right, bottom] = box;
    assert.ok(left >= 0 && top >= 0 && right <= page[0] && bottom <= page[1], `${name} outside ${where}: ${box}`);
    assert.ok(right - left >= 48 && bottom - top >= 48, `${name} smaller than 48 px on ${where}: ${box}`);
    assert.ok(!overlap(box, canvas), `${name} ${box} over the canvas ${canvas} on ${where}`);
    for (const other of buttons.slice(i + 1)) {
      assert.ok(!overlap(box, other.box), `${name} over ${other.name} on ${where}`);
    }
  }
  const [left, top, right, bottom] = canvas;
  assert.ok(left >= 0 && top >= 0 && right <= page[0] && bottom <= page[1], `the canvas ${canvas} outside ${where}`);
}

// Every button's label (its text, its small line) inside the button, clear of its border by 2 CSS
// px at least; the pad's arrows are drawn by its CSS, inside their buttons by construction.
async function checkLabels(s, where) {
  const labels = await s.evaluate(shownButtons, '.cluster button');

  assert.ok(labels.filter((l) => l.label).length >= 5, `the labels on ${where}: ${JSON.stringify(labels)}`);
  for (const { name, inside, label } of labels.filter((l) => l.label)) {
    const clear = Math.min(label[0] - inside[0], label[1] - inside[1], inside[2] - label[2], inside[3] - label[3]);
    assert.ok(clear >= 2, `the label of ${name} ${label} reaches the border of its button ${inside} on ${where}`);
  }
}

// Where the pad lies: its centre and the centres of its arms, in CSS pixels.
async function padPoints(s) {
  const pad = await s.page.getByRole('group', { name: 'Direction pad' }).boundingBox();
  const points = { box: pad, centre: [pad.x + pad.width / 2, pad.y + pad.height / 2] };
  for (const arm of ['Up', 'Down', 'Left', 'Right']) {
    points[arm] = await s.buttonCentre(arm);
  }
  return points;
}

// A thumb put down on the pad and rolled from arm to arm without lifting: the keys that reach the
// window after each step, each arrow released before the next is pressed. A step names an arm, the
// centre, or a point off the pad.
const padRolls = [
  {
    what: 'from Down to Up and back',
    steps: [['Down', ['ArrowDown']], ['Up', ['up ArrowDown', 'ArrowUp']], ['Down', ['up ArrowUp', 'ArrowDown']]],
    lifted: ['up ArrowDown'],
  },
  {
    what: 'from Left through the dead zone to Right',
    steps: [['Left', ['ArrowLeft']], ['centre', ['up ArrowLeft']], ['Right', ['ArrowRight']]],
    lifted: ['up ArrowRight'],
  },
  {
    what: 'from Right off the pad, steering by its direction from the centre',
    steps: [['Right', ['ArrowRight']], ['far right', []], ['above', ['up ArrowRight', 'ArrowUp']]],
    lifted: ['up ArrowUp'],
  },
];

async function rollThePad(s, where) {
  await s.recordKeys();
  const pad = await padPoints(s);
  const off = {
    'far right': [pad.Right[0] + pad.box.width, pad.Right[1]],
    above: [pad.centre[0], pad.box.y - 50],
  };
  const at = (step) => (step === 'centre' ? pad.centre : off[step] ?? pad[step]);
  for (const { what, steps, lifted } of padRolls) {
    for (const [i, [step, keys]] of steps.entries()) {
      await (i === 0 ? s.fingerDown(1, at(step)) : s.roll(1, at(step)));
      assert.deepEqual(await s.takeKeys(), keys, `a thumb rolled ${what}, at ${step}, on ${where}`);
    }
    await s.fingerUp(1);
    assert.deepEqual(await s.takeKeys(), lifted, `a thumb rolled ${what}, lifted, on ${where}`);
  }
}

// The menu letterboxed into the canvas element with black bars, its flat parts as the desktop's.
async function checkLetterbox(t, s, where) {
  await s.expectScreen(showsMenu, `the menu on ${where}`);
  const shot = await s.canvasShot();
  assert.ok(showsMenu(shot), `the menu in the whole canvas on ${where}; picture: ${s.saveLastShot()}`);
  const view = new CanvasView(shot);
  const right = Math.ceil(view.x0 + 512 * view.scale);
  const bottom = Math.ceil(view.y0 + 544 * view.scale);
  const bars = [];
  for (const y of [1, Math.round(shot.height / 2), shot.height - 2]) {
    if (view.x0 >= 4) {
      bars.push([1, y], [Math.floor(view.x0) - 2, y], [right + 1, y], [shot.width - 2, y]);
    }
  }
  for (const x of [1, Math.round(shot.width / 2), shot.width - 2]) {
    if (view.y0 >= 4) {
      bars.push([x, 1], [x, Math.floor(view.y0) - 2], [x, bottom + 1], [x, shot.height - 2]);
    }
  }
  assert.ok(bars.length > 0, `no bars beside the canvas on ${where}`);
  for (const [x, y] of bars) {
    assert.ok(near(shot.at(x, y), Black), `the bar at (${x}, ${y}) on ${where}`);
  }

  const points = [];
  for (let y = 1; y < 544; y += 4) {
    for (let x = 1; x < 512; x += 4) {
      points.push([x, y]);
    }
  }
  for (const set of DesktopPictureSets) {
    const r = compareFlatPoints(shot, Shot.fromFile(join(set.folder, 'menu.png')), points);
    t.diagnostic(`${where}, the menu against the ${set.name} picture: ${r.compared} of ${points.length} canvas points flat in both, ${r.differing} differ (largest ${r.largest})`);
    assert.equal(r.differing, 0, `${where}, the menu against the ${set.name} picture: ${JSON.stringify(r)}`);
    assert.ok(r.compared > points.length * 0.6, `${where}: only ${r.compared} points compared`);
  }
}

describe('the controls on a touch screen', { skip: lacks('touchScreen') }, () => {
  const { reopen } = useSessions({ before, after, beforeEach, afterEach }, { open: false });

  const devices = [
    { ...Phone, picture: 'phone-portrait.png' },
    { ...PhoneLandscape, picture: 'phone-landscape.png' },
    { ...Tablet },
  ];
  for (const device of devices) {
    test(`on ${device.name} (${device.width} x ${device.height}) the controls sit beside the letterboxed canvas`, async (t) => {
      const s = await reopen(t, { width: device.width, height: device.height, kind: TouchSession });
      await checkControls(s, device.name);
      await checkLabels(s, device.name);
      await checkLetterbox(t, s, device.name);
      await rollThePad(s, device.name);
      // A tap on the last row starts Bricks & Paddle wherever the canvas lies on the page.
      await s.tapAt(await s.pagePoint(...menuRowPoint(3)));
      await s.expectScreen(showsBricksField, `Bricks & Paddle started by a tap on ${device.name}`);
      if (PhonePictures && device.picture) {
        mkdirSync(PhonePictures, { recursive: true });
        await s.page.screenshot({ path: join(PhonePictures, device.picture), scale: 'css' });
      }
    });
  }

  test('a rotation lays the controls and the canvas out again at once', async (t) => {
    const s = await reopen(t, { width: Phone.width, height: Phone.height, kind: TouchSession });
    for (const device of [PhoneLandscape, Phone]) {
      await s.page.setViewportSize({ width: device.width, height: device.height });
      await checkControls(s, `${device.name} after a rotation`);
      await checkLetterbox(t, s, `${device.name} after a rotation`);
    }
  });
});

describe('playing by touch alone', { skip: lacks('touch') }, () => {
  const { session } = useSessions(
    { before, after, beforeEach, afterEach },
    { width: Phone.width, height: Phone.height, kind: TouchSession },
  );

  const rowAfter = async (s, press, row, what) => {
    await press();
    return s.expectScreen((x) => showsMenu(x) && selectedRow(x) === row, `row ${row} after ${what}`);
  };

  // Starts the game on menu row `row` with the pad and Space, and waits for `first`.
  const startGame = async (s, row, first, what) => {
    for (let current = 0; current !== row; ) {
      current = (current + 3) % 4;
      await rowAfter(s, () => s.press('Up'), current, 'Up');
    }
    await s.press('Space');
    return s.expectScreen(first, what);
  };

  test('the pad moves the menu highlight, as does a button pressed without a pointer', async () => {
    const s = session();
    await rowAfter(s, () => s.press('Down'), 1, 'Down');
    await rowAfter(s, () => s.press('Down'), 2, 'Down');
    await rowAfter(s, () => s.press('Up'), 1, 'Up');
    // A keyboard or a screen reader clicks a button with no pointer: one press.
    await rowAfter(s, () => s.clickButton('Down'), 2, 'a click of Down');
    await s.frames(10);
    assert.equal(selectedRow(await s.screenshot()), 2, 'the highlight moved on by itself');
  });

  test('a thumb rolled from Down to Up and back moves the highlight down, up and down', async () => {
    const s = session();
    await s.hold('Down', 1);
    await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 1, 'row 1 under the thumb on Down');
    await s.roll(1, await s.buttonCentre('Up'));
    await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 0, 'row 0 after the roll to Up');
    await s.roll(1, await s.buttonCentre('Down'));
    await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 1, 'row 1 after the roll back to Down');
    await s.fingerUp(1);
    await s.frames(10);
    assert.equal(selectedRow(await s.screenshot()), 1, 'the highlight moved on by itself');
  });

  // A, D and P do nothing in the menu: the keys that reach the window tell what each finger held.
  test('a finger rocks between A and D, and slides onto nothing else', async () => {
    const s = session();
    await s.recordKeys();
    await s.hold('A', 1);
    await s.roll(1, await s.buttonCentre('D'));
    await s.roll(1, await s.buttonCentre('A'));
    assert.deepEqual(await s.takeKeys(), ['KeyA', 'up KeyA', 'KeyD', 'up KeyD', 'KeyA'], 'A rocked to D and back');
    // Onto Esc and beyond: A stays held, and Esc, which acts only for a finger that lands on it, is
    // not pressed.
    await s.roll(1, await s.buttonCentre('Esc'));
    await s.roll(1, [20, 20]);
    await s.fingerUp(1);
    assert.deepEqual(await s.takeKeys(), ['up KeyA'], 'a finger from A onto Esc and off the controls');
    // A finger that lands on P holds P alone, wherever it goes.
    await s.hold('P', 1);
    await s.roll(1, await s.buttonCentre('D'));
    await s.fingerUp(1);
    assert.deepEqual(await s.takeKeys(), ['KeyP', 'up KeyP'], 'a finger from P onto D');
    assert.ok(showsMenu(await s.screenshot()), 'the menu');
  });

  test('two taps of a button that land between two frames count once each', async () => {
    const s = session();
    for (const row of [1, 2]) {
      await s.stopFrames();
      await s.press('Down');
      await s.resumeFrames();
      await s.expectScreen((x) => selectedRow(x) !== row - 1, 'a move of the highlight');
      await s.frames(10);
      assert.equal(selectedRow(await s.screenshot()), row, 'the tap counted other than once');
    }
  });

  test('a tap on a menu row starts its game; a tap elsewhere, or in a game, does nothing', async () => {
    const s = session();
    // Above the rows, in the status strip, and in the bar above the canvas's picture.
    const box = await s.canvasBox();
    for (const point of [await s.pagePoint(256, 90), await s.pagePoint(256, 530), [box.x + 100, box.y + 4]]) {
      await s.tapAt(point);
    }
    await s.frames(20);
    const still = await s.screenshot();
    assert.ok(showsMenu(still) && selectedRow(still) === 0, 'a tap off the rows did something');

    await s.tapAt(await s.pagePoint(...menuRowPoint(2)));
    await s.expectScreen(showsEmptyPlayArea, 'Pills & Viruses started by a tap on its row');
    await s.tapAt(await s.pagePoint(256, 256));
    await s.tapAt(await s.pagePoint(256, 530));
    await s.frames(20);
    assert.ok(showsEmptyPlayArea(await s.screenshot()), 'a tap in the game paused or left it');
  });

  test('a tap on the middle or the lower quarter of a game\'s name starts that game and no other', async () => {
    const s = session();
    for (const [row, name] of ['Snake', 'Tetromino Drop', 'Pills & Viruses', 'Bricks & Paddle'].entries()) {
      for (const depth of [16, 28]) {
        await s.tapAt(await s.pagePoint(256, MenuRowTop + MenuRowHeight * row + depth));
        await s.expectScreen((x) => gameShown(x) === row, `${name} started by a tap ${depth} px below its top`);
        await s.press('Esc');
        await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === row, `the menu again after ${name}`);
      }
    }
  });

  test('Space starts Tetromino Drop, a piece falls, and A and D turn it', async () => {
    const s = session();
    await startGame(s, 1, showsWell, 'the well');
    await s.press('Space');
    const waiting = fallingPiece(await s.expectScreen((x) => fallingPiece(x).length === 4, 'the first piece'));
    await s.expectScreen((x) => {
      const now = fallingPiece(x);
      return now.length === 4 && topRow(now) > topRow(waiting);
    }, 'the piece falling');
    // The square looks the same whichever way it is turned; the next piece is never the same.
    const square = '0,0 0,1 1,0 1,1';
    if (form(waiting) === square) {
      await s.press('Space');
      await s.expectScreen((x) => fallingPiece(x).length === 4 && form(fallingPiece(x)) !== square, 'the next piece');
    }
    const piece = form(fallingPiece(await s.expectScreen((x) => fallingPiece(x).length === 4, 'a piece')));
    await s.press('A');
    const turned = form(
      fallingPiece(
        await s.expectScreen((x) => fallingPiece(x).length === 4 && form(fallingPiece(x)) !== piece, 'the piece turned by A'),
      ),
    );
    await s.press('D');
    await s.expectScreen(
      (x) => fallingPiece(x).length === 4 && form(fallingPiece(x)) === piece,
      `the piece turned back by D from ${turned}`,
    );
  });

  test('a finger rocked from A to D turns a Tetromino piece one way, then the other', async () => {
    const s = session();
    await startGame(s, 1, showsWell, 'the well');
    await s.press('Space');
    // The square looks the same whichever way it is turned; the next piece is never the same.
    const square = '0,0 0,1 1,0 1,1';
    let piece = form(fallingPiece(await s.expectScreen((x) => fallingPiece(x).length === 4, 'the first piece')));
    if (piece === square) {
      await s.press('Space');
      piece = form(fallingPiece(await s.expectScreen((x) => fallingPiece(x).length === 4 && form(fallingPiece(x)) !== square, 'the next piece')));
    }
    await s.hold('A', 1);
    const turned = form(
      fallingPiece(await s.expectScreen((x) => fallingPiece(x).length === 4 && form(fallingPiece(x)) !== piece, 'the piece turned by A')),
    );
    await s.roll(1, await s.buttonCentre('D'));
    await s.expectScreen(
      (x) => fallingPiece(x).length === 4 && form(fallingPiece(x)) === piece,
      `the piece turned back by the finger rocked onto D from ${turned}`,
    );
    await s.fingerUp(1);
  });

  test('a thumb steers on the pad while another finger taps Space', async () => {
    const s = session();
    await s.recordKeys();
    await s.hold('Down', 1);
    try {
      await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 1, 'row 1 under the thumb on Down');
      await s.press('Space', 2);
      await s.expectScreen(showsWell, 'Tetromino Drop started by the other finger');
      await s.press('Space', 2);
      await s.expectScreen((x) => fallingPiece(x).length === 4, 'a piece falling');
      // The thumb, held down all along, rolls to Left: the falling piece moves to the wall.
      await s.roll(1, await s.buttonCentre('Left'));
      await s.expectScreen((x) => fallingPiece(x).length === 4 && leftmostColumn(fallingPiece(x)) === Tetromino.wellLeft, 'a piece at the left wall');
    } finally {
      await s.fingerUp(1);
    }
    assert.deepEqual(await s.takeKeys(), [
      'ArrowDown', 'Space', 'up Space', 'Space', 'up Space', 'up ArrowDown', 'ArrowLeft', 'up ArrowLeft',
    ]);
  });

  test('holding Right moves the Bricks paddle further than a tap does', async () => {
    const s = session();
    await startGame(s, 3, showsBricksField, 'the Bricks field');
    // While aiming the paddle moves a pixel a frame for as long as the key is down, from 212 to 268.
    // It starts from 212, so that the range's end does not stop a held paddle short of a tapped one
    // on a machine whose tap spans a few frames.
    await s.hold('Left', 1);
    try {
      await s.expectScreen((x) => paddleLeft(x) <= 213, 'the paddle at the left end of its aiming range');
    } finally {
      await s.fingerUp(1);
    }
    await s.frames(10);
    const start = paddleLeft(await s.screenshot());
    await s.press('Right');
    await s.frames(10);
    const tapped = paddleLeft(await s.screenshot());
    // Held, the key moves the paddle on for as many frames as the finger stays: the finger stays
    // until the paddle has gone 10 pixels and further than the tap took it, however few frames a
    // busy machine runs in a given time. A key let go at once stops the paddle short of that.
    const further = Math.max(10, tapped - start + 1);
    await s.hold('Right', 1);
    try {
      await s.expectScreen(
        (x) => paddleLeft(x) - tapped >= further,
        `the held paddle ${further} px or more past ${tapped}, where a tap from ${start} took it`,
      );
    } finally {
      await s.fingerUp(1);
    }
  });

  test('holding Right while tapping Space launches the ball, and the paddle keeps moving', async () => {
    const s = session();
    await startGame(s, 3, showsBricksField, 'the Bricks field');
    await s.hold('Right', 1);
    try {
      await s.expectScreen((x) => paddleLeft(x) >= 250, 'the paddle aiming to the right');
      await s.press('Space', 2);
      // While aiming the paddle stays within 212 to 268: beyond that the ball is in play, and the
      // key held since before the launch drives the paddle on.
      await s.expectScreen((x) => paddleLeft(x) > 300, 'the paddle moving on after the launch');
    } finally {
      await s.fingerUp(1);
    }
  });

  test('a swipe up on the canvas turns Snake up', async () => {
    const s = session();
    // The cells above the snake's start, up to the wall.
    const above = [];
    for (let y = Snake.startCell - 1; y > 0; --y) {
      above.push([Snake.startCell, y]);
    }
    // A board with an obstacle close above the snake is started again, so that the snake is seen
    // on its way up.
    const blocked = (board) => above.slice(0, 4).some(([x, y]) => cellIs(new CanvasView(board), x, y, Snake.wall));
    let board = await startGame(s, 0, showsSnakeBoard, 'the Snake board');
    for (let i = 0; i < 5 && blocked(board); ++i) {
      await s.press('Esc');
      await s.expectScreen(showsMenu, 'the menu');
      await s.press('Space');
      board = await s.expectScreen(showsSnakeBoard, 'a new Snake board');
    }
    const from = await s.pagePoint(256, 400);
    await s.swipe(from, [from[0], from[1] - 120]);
    await s.expectScreen((x) => {
      const v = new CanvasView(x);
      return !cellIs(v, Snake.startCell, Snake.startCell, Snake.snake) && above.some(([cx, cy]) => cellIs(v, cx, cy, Snake.snake));
    }, 'the snake moving up');
  });

  // One arrow for each stroke of a finger, whatever its length; a finger that turns makes a new
  // stroke. The keys that reach the window are recorded.
  test('a swipe presses the arrow of its direction once', async () => {
    const s = session();
    await s.evaluate(() => {
      window.keyRecord = [];
      addEventListener('keydown', (e) => keyRecord.push(e.code));
      addEventListener('keyup', (e) => keyRecord.push(`up ${e.code}`));
    });
    const swipes = [
      { moves: [[0, -60]], keys: ['ArrowUp'] },
      { moves: [[0, 60]], keys: ['ArrowDown'] },
      { moves: [[-60, 10]], keys: ['ArrowLeft'] },
      { moves: [[60, -10]], keys: ['ArrowRight'] },
      { moves: [[0, -200]], keys: ['ArrowUp'] },
      { moves: [[6, 6]], keys: [] },
      { moves: [[0, -60], [60, 0]], keys: ['ArrowUp', 'ArrowRight'] },
    ];
    const start = await s.pagePoint(256, 380);
    for (const swipe of swipes) {
      await s.fingerDown(1, start);
      let [x, y] = start;
      for (const [dx, dy] of swipe.moves) {
        for (let i = 1; i <= 4; ++i) {
          await s.fingerMove(1, [x + (dx * i) / 4, y + (dy * i) / 4]);
        }
        [x, y] = [x + dx, y + dy];
      }
      await s.fingerUp(1);
      const record = await s.evaluate(() => keyRecord.splice(0));
      assert.deepEqual(record, swipe.keys.flatMap((k) => [k, `up ${k}`]), `keys of the swipe ${JSON.stringify(swipe.moves)}`);
    }
    await s.frames(10);
    assert.ok(showsMenu(await s.screenshot()), 'a swipe started a game');
  });

  test('P pauses and resumes, and Esc leaves the game', async () => {
    const s = session();
    await startGame(s, 2, showsEmptyPlayArea, 'Pills & Viruses');
    await s.press('P');
    await s.expectScreen(showsPauseScreen, 'the pause screen');
    await s.press('P');
    await s.expectScreen(showsEmptyPlayArea, 'the game again');
    await s.press('Esc');
    await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 2, 'the menu on row 2');
  });

  test('Esc in the menu shows the closed line, and its Start again button brings the menu back', { skip: lacks('touchScreen') }, async () => {
    const s = session();
    await s.press('Esc');
    await s.page.waitForFunction(() => document.getElementById('closed').checkVisibility());
    const closed = await layoutOf(s);
    assert.deepEqual(closed.buttons.map((b) => b.name), ['Start again'], 'the buttons of the closed line');
    const [left, top, right, bottom] = closed.buttons[0].box;
    assert.ok(right - left >= 48 && bottom - top >= 48, `Start again is ${closed.buttons[0].box}`);
    // The closed page may be zoomed again.
    const zoom = await s.page.evaluate(() => ({
      viewport: document.querySelector('meta[name="viewport"]').content,
      touchAction: getComputedStyle(document.documentElement).touchAction,
    }));
    assert.doesNotMatch(zoom.viewport, /user-scalable=no|maximum-scale/);
    assert.equal(zoom.touchAction, 'auto');
    const middle = [Phone.width / 2, Phone.height / 2];
    await s.pinch(middle, 40, 300);
    await s.page.waitForFunction(() => visualViewport.scale > 1.5);
    await s.pinch(middle, 300, 40);
    await s.page.waitForFunction(() => visualViewport.scale === 1);

    const reloaded = s.page.waitForEvent('load');
    await s.tapAt([(left + right) / 2, (top + bottom) / 2]);
    await reloaded;
    await s.expectScreen(showsMenu, 'the menu after Start again', { timeout: StartTimeout });
    await checkControls(s, 'the page started again');
  });

  test('swipes, double taps, long presses and a pinch neither scroll, zoom nor select', async () => {
    const s = session();
    // Left, Right and P do nothing in the menu.
    const strip = await s.pagePoint(256, 530);
    const row = await s.pagePoint(...menuRowPoint(1));
    const label = await s.buttonCentre('P');
    const right = await s.buttonBox('Right');
    const esc = await s.buttonBox('Esc');
    const gap = [(right.x + right.width + esc.x) / 2, right.y + right.height / 2];
    const longPress = async (point) => {
      await s.fingerDown(1, point);
      await sleep(800);
      await s.fingerUp(1);
    };
    const gestures = [
      ['a swipe down the canvas', () => s.swipe(row, [row[0], row[1] + 300])],
      ['a swipe up the canvas', () => s.swipe(strip, [strip[0], 20])],
      ['a swipe from a button across the page', () => s.swipe(label, [20, 20])],
      ['a swipe between the buttons', () => s.swipe(gap, [gap[0], 20])],
      ['a double tap on the status strip', async () => (await s.tapAt(strip), await s.tapAt(strip))],
      ['a double tap between the buttons', async () => (await s.tapAt(gap), await s.tapAt(gap))],
      ['a double tap on Left', async () => (await s.press('Left'), await s.press('Left'))],
      ['a long press on a row', () => longPress(row)],
      ['a long press on a label', () => longPress(label)],
      ['a long press between the buttons', () => longPress(gap)],
      ['a pinch on the canvas', () => s.pinch(row, 40, 300)],
    ];
    for (const [what, gesture] of gestures) {
      await gesture();
      await s.frames(2);
      const page = await s.evaluate(() => ({
        scroll: [scrollX, scrollY, document.documentElement.scrollTop, document.body.scrollTop],
        scale: visualViewport.scale,
        selected: String(getSelection()),
      }));
      assert.deepEqual(page, { scroll: [0, 0, 0, 0], scale: 1, selected: '' }, `after ${what}`);
    }
    const menu = await s.screenshot();
    // The swipes down and up the canvas moved the highlight down and back; nothing else acted.
    assert.ok(showsMenu(menu) && selectedRow(menu) === 0, 'a gesture did more than a swipe');
  });
});

// A page that starts without touch in sight: a desktop with a mouse, touched for the first time.
class FirstTouchSession extends TouchSession {
  contextOptions(width, height) {
    return { viewport: { width, height }, deviceScaleFactor: 1 };
  }

  // The test's touch is the first.
  async bringControls() {}
}

describe('a desktop page', { skip: lacks('touch') }, () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach }, { kind: FirstTouchSession });

  test('shows no controls until it is touched, and the touch that brings them does nothing else', async () => {
    const s = session();
    const before = await layoutOf(s);
    assert.deepEqual(before.buttons, [], 'controls on a desktop page');
    assert.deepEqual(before.canvas, [0, 0, 768, 816], 'the canvas covers the whole page');

    await s.tapAt(await s.pagePoint(...menuRowPoint(2)));
    await checkControls(s, 'the desktop page after a touch');
    await s.frames(20);
    const menu = await s.expectScreen(showsMenu, 'the menu in its new place');
    assert.equal(selectedRow(menu), 0, 'the first touch selected a row');
    await s.tapAt(await s.pagePoint(...menuRowPoint(2)));
    await s.expectScreen(showsEmptyPlayArea, 'Pills & Viruses started by the next tap');
  });
});
