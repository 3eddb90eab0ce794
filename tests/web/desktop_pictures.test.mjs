// The page against the desktop program's pictures in docs/images (768 x 816 windows, taken by the
// desktop end-to-end harness): the same screens at the same size must look the same, within the
// tolerance of the end-to-end checks, 6 per channel. The menu is compared over the whole canvas;
// the games where nothing random is drawn: walls, backgrounds, the status strip's key hint.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { useSessions } from './support/browser.mjs';
import { Black, CanvasView, Grey, Shot, White, near, showsEmptyPlayArea } from './support/canvas.mjs';
import { Bricks, Snake, showsBricksField, showsSnakeBoard, showsWell } from './support/games.mjs';

const images = join(dirname(fileURLToPath(import.meta.url)), '../../docs/images');
const Tolerance = 6;

const difference = (a, b) => Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));

// Compares two pictures of the same size pixel for pixel over the picture rectangle
// [x0, x1) x [y0, y1): how many pixels differ by more than the tolerance, and the largest difference.
function comparePixels(web, desktop, [x0, y0, x1, y1]) {
  let compared = 0;
  let differing = 0;
  let largest = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const d = difference(web.at(x, y), desktop.at(x, y));
      ++compared;
      differing += d > Tolerance ? 1 : 0;
      largest = Math.max(largest, d);
    }
  }
  return { compared, differing, largest };
}

// Compares canvas points (x, y) at their pixel centres. A point is left out when either picture
// does not show `still` there (within 40): a piece of the game lies on it in one of them.
function comparePoints(web, desktop, points, still = null) {
  const w = new CanvasView(web);
  const d = new CanvasView(desktop);
  let compared = 0;
  let differing = 0;
  let largest = 0;
  const where = [];
  for (const [x, y] of points) {
    const a = w.at(x, y);
    const b = d.at(x, y);
    if (still && !(near(a, still, 40) && near(b, still, 40))) {
      continue;
    }
    const diff = difference(a, b);
    ++compared;
    largest = Math.max(largest, diff);
    if (diff > Tolerance) {
      ++differing;
      where.push(`(${x}, ${y}): ${a} vs ${b}`);
    }
  }
  return { compared, differing, largest, where: where.slice(0, 5) };
}

// Canvas points every `step` pixels over the canvas rectangle [x0, x1) x [y0, y1).
function grid([x0, y0, x1, y1], step) {
  const points = [];
  for (let y = y0; y < y1; y += step) {
    for (let x = x0; x < x1; x += step) {
      points.push([x, y]);
    }
  }
  return points;
}

// The picture rectangle of canvas rows [y0, y1) across the whole canvas.
const band = (shot, y0, y1) => {
  const view = new CanvasView(shot);
  return [0, Math.trunc(view.y0 + y0 * view.scale), shot.width, Math.trunc(view.y0 + y1 * view.scale)];
};

const report = (t, what, r) =>
  t.diagnostic(`${what}: ${r.differing} of ${r.compared} differ by more than ${Tolerance}, largest difference ${r.largest}`);

describe('the page beside the desktop pictures', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach });

  test('the menu looks as on the desktop', async (t) => {
    const s = session();
    const desktop = Shot.fromFile(join(images, 'menu.png'));
    const web = s.menu;
    assert.deepEqual([web.width, web.height], [desktop.width, desktop.height]);

    // A grid over the whole canvas, text included: points on the smoothed edges of letters may
    // differ where the two scalers round differently.
    const points = comparePoints(web, desktop, grid([1, 1, 512, 544], 4));
    report(t, 'menu, grid of canvas points 4 apart', points);
    assert.ok(points.differing <= points.compared * 0.01, JSON.stringify(points));

    // Every pixel of the lines of text: the title, the credit and licence lines, the four rows and
    // the key hint. Only a small part, edges of letters, may differ.
    const lines = [
      ['title', 32, 66],
      ['credit and licence lines', 68, 100],
      ['game rows', 128, 256],
      ['key hint', 516, 540],
    ];
    for (const [what, y0, y1] of lines) {
      const pixels = comparePixels(web, desktop, band(web, y0, y1));
      report(t, `menu, ${what}, every pixel`, pixels);
      assert.ok(pixels.differing <= pixels.compared * 0.02, `${what}: ${JSON.stringify(pixels)}`);
    }
    // Where nothing is drawn the two are the same colour exactly.
    const plain = comparePoints(web, desktop, grid([8, 264, 512, 508], 16), White);
    assert.equal(plain.largest, 0, `the empty part of the menu: ${JSON.stringify(plain)}`);
  });

  // The still parts of each game's first screens.
  const hint = [0, 527, 512, 544]; // "[P] Pause & Help - [ESC] Main Menu"
  const cellCentres = (cells) => cells.map(([x, y]) => [16 * x + 8, 16 * y + 8]);
  const border = [];
  for (let i = 0; i < 31; ++i) {
    border.push([i, 0], [31, i], [31 - i, 31], [0, 31 - i]);
  }
  const games = [
    {
      name: 'Snake',
      row: 0,
      image: 'snake.png',
      first: showsSnakeBoard,
      parts: [
        ['the walls of the border', cellCentres(border), Snake.wall],
        ['the free cells', grid([24, 24, 496, 496], 16), White],
      ],
    },
    {
      name: 'Tetromino Drop',
      row: 1,
      image: 'tetromino.png',
      first: showsWell,
      parts: [
        ['the background beside the well', [...grid([8, 8, 168, 504], 16), ...grid([344, 8, 504, 504], 16)], Grey],
        ['the empty well', grid([184, 104, 336, 384], 16), White],
      ],
    },
    {
      name: 'Pills & Viruses',
      row: 2,
      image: 'pills.png',
      first: showsEmptyPlayArea,
      parts: [['the play area', grid([4, 4, 512, 512], 8), White]],
    },
    {
      name: 'Bricks & Paddle',
      row: 3,
      image: 'bricks.png',
      first: showsBricksField,
      parts: [
        ['the band above the ceiling', grid([4, 4, 512, 124], 8), Black],
        // Below the wall only down to the tip of the aim arrow; the desktop picture was taken with
        // the paddle moved while aiming.
        ['the field above and below the wall', [...grid([4, 136, 512, 248], 8), ...grid([4, 380, 512, 444], 8)], Bricks.field],
      ],
    },
  ];
  for (const game of games) {
    test(`${game.name} shows its still parts as on the desktop`, async (t) => {
      const s = session();
      const desktop = Shot.fromFile(join(images, game.image));
      const web = await s.startGame(game.row, game.first, `${game.name}'s first screen`);
      for (const [what, points, still] of game.parts) {
        const r = comparePoints(web, desktop, points, still);
        report(t, `${game.name}, ${what}`, r);
        assert.ok(r.compared >= points.length / 2, `${what}: too few points to compare: ${JSON.stringify(r)}`);
        assert.equal(r.differing, 0, `${what}: ${JSON.stringify(r)}`);
      }
      // The key hint of a game, every pixel.
      const pixels = comparePixels(web, desktop, band(web, hint[1], hint[3]));
      report(t, `${game.name}, the key hint, every pixel`, pixels);
      assert.ok(pixels.differing <= pixels.compared * 0.02, `key hint: ${JSON.stringify(pixels)}`);
      assert.ok(near(new CanvasView(web).at(2, 520), Black) && near(new CanvasView(desktop).at(2, 520), Black));
    });
  }
});
