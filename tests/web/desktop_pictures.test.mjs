// The page against pictures of the desktop program's window at the same size, 768 x 816: the
// README's pictures in docs/images, and, when CTest runs the suite, pictures that the desktop
// program of the same build has just taken (the `screenshots` tool of the desktop end-to-end tests,
// into VOSTRELIN_DESKTOP_PICTURES). The menu is compared over the whole canvas; the games where
// nothing random is drawn: walls, backgrounds, the key hint in the status strip.
//
// Where a pixel and its neighbours have one colour in the desktop picture (a flat pixel) the page
// must show that colour within the tolerance of the end-to-end checks, 6 per channel. On the edges
// of letters and shapes the two scalers (the desktop's and the browser's, both bilinear) weigh the
// two sides a little differently; there the page may differ from this build's desktop picture by
// up to a tenth of the contrast of dark text on the light background. The README's pictures may
// be older than the program, so their edges are only measured.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { useSessions } from './support/browser.mjs';
import { Black, CanvasView, Grey, Shot, White, near, showsEmptyPlayArea } from './support/canvas.mjs';
import { Bricks, Layout, Snake, Tetromino, showsBricksField, showsSnakeBoard, showsWell } from './support/games.mjs';
import { DesktopPictureSets, Tolerance, difference, isFlat } from './support/pictures.mjs';

const EdgeLargest = 24;

// The README's pictures may be older than the program: their edges are only measured.
const pictureSets = DesktopPictureSets.map((set) => ({ ...set, edgeLargest: set.current ? EdgeLargest : 255 }));

// The differences between two pictures of the same size at the given picture pixels, flat pixels
// (of the desktop picture) and edge pixels apart: how many of each were compared, how many differ
// by more than the tolerance, and the largest difference.
function compare(web, desktop, pixels) {
  const result = {
    flat: { compared: 0, differing: 0, largest: 0, where: [] },
    edge: { compared: 0, differing: 0, largest: 0 },
  };
  for (const [x, y] of pixels) {
    const d = difference(web.at(x, y), desktop.at(x, y));
    const kind = isFlat(desktop, x, y) ? result.flat : result.edge;
    ++kind.compared;
    kind.largest = Math.max(kind.largest, d);
    if (d > Tolerance) {
      ++kind.differing;
      if (kind.where && kind.where.length < 5) {
        kind.where.push(`(${x}, ${y}): ${web.at(x, y)} vs ${desktop.at(x, y)}`);
      }
    }
  }
  return result;
}

// The picture pixels at the centres of canvas points (x, y). With `still`, a point is left out
// when either picture does not show that colour there (within 40): a piece of the game lies on it
// in one of them.
function pointPixels(web, desktop, points, still = null) {
  const w = new CanvasView(web);
  const d = new CanvasView(desktop);
  return points
    .filter(([x, y]) => !still || (near(w.at(x, y), still, 40) && near(d.at(x, y), still, 40)))
    .map(([x, y]) => w.pixel(x + 0.5, y + 0.5));
}

// Every picture pixel of canvas rows [y0, y1) across the whole canvas.
function bandPixels(shot, y0, y1) {
  const view = new CanvasView(shot);
  const pixels = [];
  for (let y = Math.trunc(view.y0 + y0 * view.scale); y < Math.trunc(view.y0 + y1 * view.scale); ++y) {
    for (let x = 0; x < shot.width; ++x) {
      pixels.push([x, y]);
    }
  }
  return pixels;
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

// Prints what was compared, and checks it: flat pixels agree within the tolerance, and edge pixels
// within `edgeLargest`.
function check(t, what, r, edgeLargest) {
  const all = r.flat.compared + r.edge.compared;
  const percent = all ? ((100 * r.edge.differing) / all).toFixed(1) : '0';
  t.diagnostic(
    `${what}: ${all} pixels, ${r.flat.compared} flat, ${r.flat.differing} of them differ by more than ` +
      `${Tolerance} (largest ${r.flat.largest}); ${r.edge.differing} edge pixels differ, ${percent}% of all ` +
      `(largest ${r.edge.largest})`,
  );
  assert.equal(r.flat.differing, 0, `${what}, flat pixels: ${JSON.stringify(r.flat)}`);
  assert.ok(r.edge.largest <= edgeLargest, `${what}, edge pixels: ${JSON.stringify(r.edge)}`);
}

describe('the page beside the desktop pictures', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach });

  test('the menu looks as on the desktop', async (t) => {
    const web = session().menu;
    // A grid over the whole canvas, text included, then every pixel of the lines of text: the
    // title, the credit and licence lines, the four rows and the key hint.
    const parts = [
      ['canvas points 4 apart', (desktop) => pointPixels(web, desktop, grid([1, 1, 512, 544], 4))],
      ['title', () => bandPixels(web, 32, 66)],
      ['credit and licence lines', () => bandPixels(web, 68, 100)],
      ['game rows', () => bandPixels(web, 128, 256)],
      ['key hint', () => bandPixels(web, 516, 540)],
    ];
    for (const set of pictureSets) {
      const desktop = Shot.fromFile(join(set.folder, 'menu.png'));
      assert.deepEqual([web.width, web.height], [desktop.width, desktop.height]);
      for (const [what, pixels] of parts) {
        check(t, `${set.name}, menu, ${what}`, compare(web, desktop, pixels(desktop)), set.edgeLargest);
      }
    }
  });

  // The still parts of each game's first screens.
  const { cellSize } = Layout;
  const half = cellSize / 2;
  const play = Layout.canvas.playArea;
  const cellCentres = (cells) => cells.map(([x, y]) => [cellSize * x + half, cellSize * y + half]);
  const last = Snake.lastCell;
  const border = [];
  for (let i = 0; i < last; ++i) {
    border.push([i, 0], [last, i], [last - i, last], [0, last - i]);
  }
  // The well's edges in canvas pixels.
  const well = {
    left: Tetromino.wellLeft * cellSize,
    top: Tetromino.wellTop * cellSize,
    right: (Tetromino.wellLeft + Tetromino.wellColumns) * cellSize,
    bottom: (Tetromino.wellTop + Tetromino.wellRows) * cellSize,
  };
  const wall = Layout.bricks;
  const wallBottom = wall.wallTop + wall.brickRows * wall.brickPitchY;
  const games = [
    {
      name: 'Snake',
      row: 0,
      image: 'snake.png',
      first: showsSnakeBoard,
      parts: [
        ['the walls of the border', cellCentres(border), Snake.wall],
        ['the free cells', grid([cellSize + half, cellSize + half, play - cellSize, play - cellSize], cellSize), White],
      ],
    },
    {
      name: 'Tetromino Drop',
      row: 1,
      image: 'tetromino.png',
      first: showsWell,
      parts: [
        [
          'the background beside the well',
          [...grid([half, half, well.left - half, play - half], cellSize), ...grid([well.right + half, half, play - half, play - half], cellSize)],
          Grey,
        ],
        ['the empty well', grid([well.left + half, well.top + half, well.right, well.bottom], cellSize), White],
      ],
    },
    {
      name: 'Pills & Viruses',
      row: 2,
      image: 'pills.png',
      first: showsEmptyPlayArea,
      parts: [['the play area', grid([4, 4, play, play], 8), White]],
    },
    {
      name: 'Bricks & Paddle',
      row: 3,
      image: 'bricks.png',
      first: showsBricksField,
      parts: [
        ['the band above the ceiling', grid([4, 4, play, Bricks.ceiling - 4], 8), Black],
        // Below the wall only down to the tip of the aim arrow, 47 px above the resting ball's centre;
        // the desktop picture was taken with the paddle moved while aiming.
        [
          'the field above and below the wall',
          [...grid([4, Bricks.ceiling + 8, play, wall.wallTop - 8], 8), ...grid([4, wallBottom + 12, play, Bricks.rest.y - 47], 8)],
          Bricks.field,
        ],
      ],
    },
  ];
  for (const game of games) {
    test(`${game.name} shows its still parts as on the desktop`, async (t) => {
      const web = await session().startGame(game.row, game.first, `${game.name}'s first screen`);
      for (const set of pictureSets) {
        const desktop = Shot.fromFile(join(set.folder, game.image));
        for (const [what, points, still] of game.parts) {
          const pixels = pointPixels(web, desktop, points, still);
          assert.ok(pixels.length >= points.length / 2, `${what}: ${pixels.length} of ${points.length} points free`);
          const r = compare(web, desktop, pixels);
          check(t, `${set.name}, ${game.name}, ${what}`, r, set.edgeLargest);
          assert.equal(r.edge.compared, 0, `${what}: a still part with edges`);
        }
        // The key hint of a game, every pixel, below the game's own status line.
        const hint = compare(web, desktop, bandPixels(web, 530, 544));
        check(t, `${set.name}, ${game.name}, the key hint`, hint, set.edgeLargest);
      }
    });
  }
});
