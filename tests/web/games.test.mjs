// Each game played on the page: Snake into the wall and its game-over screen, a Tetromino piece
// falling, moving and the help text, the time of Pills & Viruses, and the Bricks paddle and launch.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { useSessions } from './support/browser.mjs';
import { can, lacks } from './support/engines.mjs';
import {
  Black,
  CanvasView,
  White,
  litPixels,
  near,
  selectedRow,
  showsEmptyPlayArea,
  showsGameOverScreen,
  showsMenu,
  showsPauseScreen,
} from './support/canvas.mjs';
import {
  Bricks,
  Layout,
  Snake,
  Tetromino,
  arrowLean,
  ballAtRest,
  ballCentre,
  ballRose,
  cellIs,
  cellsOf,
  fallingPiece,
  form,
  leftmostColumn,
  paddleLeft,
  pieceCells,
  showsBricksField,
  showsSnakeBoard,
  showsWell,
  topRow,
  wallCellsOnTheBorder,
} from './support/games.mjs';

// The line of light text in the upper half of the status strip, where the games write their status.
const { statusLineY, statusLineSize } = Layout.canvas;
const statusLine = (shot) => litPixels(shot, statusLineY, statusLineY + statusLineSize);

describe('Snake', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach });

  const directions = [
    { key: 'ArrowUp', dx: 0, dy: -1 },
    { key: 'ArrowDown', dx: 0, dy: 1 },
    { key: 'ArrowLeft', dx: -1, dy: 0 },
    { key: 'ArrowRight', dx: 1, dy: 0 },
  ];

  // The cells from the start cell to the border in direction d.
  function* path(d) {
    const { startCell, lastCell } = Snake;
    for (let x = startCell + d.dx, y = startCell + d.dy; x > 0 && x < lastCell && y > 0 && y < lastCell; ) {
      yield [x, y];
      x += d.dx;
      y += d.dy;
    }
  }

  // A direction with no obstacle up to the border if the board has one, else one with a free first
  // cell: the game ends against the border or an obstacle either way.
  function openDirection(shot) {
    const view = new CanvasView(shot);
    const free = ([x, y]) => !cellIs(view, x, y, Snake.wall);
    return (
      directions.find((d) => [...path(d)].every(free)) ??
      directions.find((d) => free([Snake.startCell + d.dx, Snake.startCell + d.dy])) ??
      directions[0]
    );
  }

  test('waits on a walled board with one food until an arrow key sends it into the wall', async () => {
    const s = session();
    const board = await s.startGame(0, showsSnakeBoard, 'the Snake board');
    const view = new CanvasView(board);
    // The border's cells and the obstacles, one fewer when an obstacle fell on the snake's cell.
    const border = 4 * Snake.lastCell;
    const walls = cellsOf(board, Snake.wall);
    assert.ok(walls >= border + Snake.obstacles - 1 && walls <= border + Snake.obstacles, `${walls} wall cells`);
    assert.equal(cellsOf(board, Snake.food), 1, 'one food');
    assert.equal(cellsOf(board, Snake.snake), 1, 'a snake of one cell');
    assert.ok(cellIs(view, Snake.startCell, Snake.startCell, Snake.snake), 'the snake on its start cell');
    assert.ok(view.count(0, statusLineY, 512, statusLineY + statusLineSize, White, 30) > 100, 'status line');

    await s.frames(30);
    assert.equal(cellsOf(await s.screenshot(), Snake.snake), 1, 'the snake moved without a key');
    assert.ok(cellIs(new CanvasView(s.lastShot), Snake.startCell, Snake.startCell, Snake.snake));

    const d = openDirection(board);
    await s.tap(d.key);
    // The snake has left its start cell once that cell is free and a cell on its way is purple.
    await s.expectScreen((x) => {
      const v = new CanvasView(x);
      return (
        !cellIs(v, Snake.startCell, Snake.startCell, Snake.snake) &&
        [...path(d)].some(([cx, cy]) => cellIs(v, cx, cy, Snake.snake))
      );
    }, `the snake moving ${d.key}`);

    // At most 16 steps of 0.15 s to the border.
    const over = await s.expectScreen(showsGameOverScreen, `the game-over screen after moving ${d.key}`, {
      timeout: 20_000,
    });
    const overView = new CanvasView(over);
    // "GAME OVER", the status text and "Press Enter to Continue" in black from y 154 to 218.
    for (const [y0, y1, what] of [
      [154, 186, 'GAME OVER'],
      [186, 202, 'the status text'],
      [202, 218, 'Press Enter to Continue'],
    ]) {
      assert.ok(overView.count(0, y0, 512, y1, Black, 30) > 50, what);
    }
    assert.equal(overView.count(0, 0, 512, 150, Black, 30), 0, 'nothing dark above GAME OVER');
    assert.equal(overView.count(0, 222, 512, 512, Black, 30), 0, 'nothing dark below the texts');
    assert.equal(overView.count(0, 0, 512, 512, Snake.snake, 12), 0, 'the board is gone');
    assert.equal(wallCellsOnTheBorder(over), 0, 'the board is gone');

    // Esc does nothing here; Enter returns to the menu.
    await s.tap('Escape');
    await s.frames(10);
    assert.ok(showsGameOverScreen(await s.screenshot()), 'Esc left the game-over screen');
    await s.tap('Enter');
    await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 0, 'the menu on Snake');
  });
});

describe('Tetromino Drop', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach });

  const steadyPiece = async (s) => fallingPiece(await s.expectScreen((x) => fallingPiece(x).length === 4, 'a piece'));

  // Space starts the game: the status line changes from the start prompt.
  const start = async (s, waiting) => {
    const prompt = statusLine(waiting);
    await s.tap('Space');
    await s.expectScreen((x) => statusLine(x) !== prompt, 'the running status line after Space');
  };

  test('the first piece waits at the top of the empty well, and falls after Space', async () => {
    const s = session();
    const waiting = await s.startGame(1, showsWell, 'the well');
    const piece = fallingPiece(waiting);
    assert.equal(piece.length, 4, 'a falling piece of four cells');
    for (const [column, row] of piece) {
      // The spawn box covers well columns 4 to 7, and the piece its top two rows.
      assert.ok(column >= Tetromino.wellLeft + 4 && column <= Tetromino.wellLeft + 7, `column ${column}`);
      assert.ok(row >= Tetromino.wellTop && row <= Tetromino.wellTop + 1, `row ${row}`);
    }
    const { wellLeft, wellTop, wellColumns, wellRows } = Tetromino;
    assert.equal(pieceCells(waiting, Tetromino.locked, wellLeft, wellTop, wellColumns, wellRows).length, 0);
    assert.equal(pieceCells(waiting, Tetromino.locked, 15, 1, 4, 4).length, 4, 'the next piece');

    await s.frames(40);
    assert.equal(form(fallingPiece(await s.screenshot())), form(piece), 'the piece moved before Space');
    assert.equal(topRow(fallingPiece(s.lastShot)), topRow(piece), 'the piece fell before Space');

    await start(s, waiting);
    // Gravity: two rows a second.
    await s.expectScreen((x) => {
      const now = fallingPiece(x);
      return now.length === 4 && form(now) === form(piece) && topRow(now) > topRow(piece);
    }, 'the piece one row lower');
  });

  test('Left and Right move the falling piece by one column', async () => {
    const s = session();
    await start(s, await s.startGame(1, showsWell, 'the well'));
    const piece = await steadyPiece(s);
    const column = leftmostColumn(piece);
    const standsAt = (left) => (x) => {
      const now = fallingPiece(x);
      return now.length === 4 && form(now) === form(piece) && leftmostColumn(now) === left;
    };
    for (const [key, left] of [
      ['ArrowLeft', column - 1],
      ['ArrowRight', column],
      ['ArrowRight', column + 1],
    ]) {
      await s.tap(key);
      await s.expectScreen(standsAt(left), `the piece in column ${left} after ${key}`);
    }
  });

  // A piece turned by A is as tall as it was wide; D turns it back to its form; Space drops it onto
  // the floor of the empty well, where it locks at once.
  test('A and D turn the falling piece, and Space drops it to the floor', async () => {
    const s = session();
    const waiting = await s.startGame(1, showsWell, 'the well');
    await start(s, waiting);
    const square = '0,0 0,1 1,0 1,1';
    const { locked, wellLeft, wellTop, wellColumns, wellRows } = Tetromino;
    const lockedCells = (shot) => pieceCells(shot, locked, wellLeft, wellTop, wellColumns, wellRows);
    if (form(fallingPiece(waiting)) === square) {
      // Its turns look alike: dropped, it brings the next piece, never the same.
      await s.tap('Space');
      await s.expectScreen((x) => lockedCells(x).length === 4, 'the square locked');
    }
    const piece = fallingPiece(
      await s.expectScreen((x) => fallingPiece(x).length === 4 && form(fallingPiece(x)) !== square, 'a piece not the square'),
    );
    const extent = (cells) => {
      const f = form(cells).split(' ').map((p) => p.split(',').map(Number));
      return [Math.max(...f.map(([c]) => c)) + 1, Math.max(...f.map(([, r]) => r)) + 1];
    };
    const [width, height] = extent(piece);
    await s.tap('KeyA');
    await s.expectScreen((x) => {
      const now = fallingPiece(x);
      return now.length === 4 && extent(now).join() === [height, width].join();
    }, `the ${width} x ${height} piece turned by A`);
    await s.tap('KeyD');
    await s.expectScreen((x) => {
      const now = fallingPiece(x);
      return now.length === 4 && form(now) === form(piece);
    }, 'the piece turned back by D');

    const before = lockedCells(await s.screenshot()).length;
    await s.tap('Space');
    const dropped = await s.expectScreen((x) => lockedCells(x).length === before + 4, 'the piece locked');
    assert.equal(Math.max(...lockedCells(dropped).map(([, r]) => r)), wellTop + wellRows - 1, 'the piece short of the floor');
  });

  test('the pause screen shows the help text as four lines under the resume hint', async () => {
    const s = session();
    await start(s, await s.startGame(1, showsWell, 'the well'));
    await s.tap('KeyP');
    const paused = await s.expectScreen(showsPauseScreen, 'the pause screen');
    // Runs of canvas rows with light pixels from y 200: the resume hint and four lines of help,
    // 18 pixels apart (size 16 and 2 between lines), sharing one left edge.
    const view = new CanvasView(paused);
    const rows = [];
    let inRow = false;
    for (let y = 200; y < 320; ++y) {
      let left = -1;
      for (let x = 0; x < 512 && left < 0; ++x) {
        left = near(view.at(x, y), White, 60) ? x : -1;
      }
      if (left < 0) {
        inRow = false;
        continue;
      }
      if (!inRow) {
        rows.push({ top: y, left });
        inRow = true;
      }
      rows.at(-1).left = Math.min(rows.at(-1).left, left);
    }
    assert.equal(rows.length, 5, `lines of text: ${JSON.stringify(rows)}`);
    for (let i = 2; i < rows.length; ++i) {
      assert.ok(Math.abs(rows[i].top - rows[i - 1].top - 18) <= 2, `line ${i} at ${rows[i].top}`);
      assert.ok(Math.abs(rows[i].left - rows[1].left) <= 2, `line ${i} starts at ${rows[i].left}`);
    }
    await s.tap('KeyP');
    await s.expectScreen(showsWell, 'the well after P');
  });
});

describe('Pills & Viruses', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach });

  test('counts the time while played, and not while paused', async () => {
    const s = session();
    const first = await s.startGame(2, showsEmptyPlayArea, 'the empty play area');
    // The time in the status strip ticks by a tenth of a second.
    const counting = await s.expectScreen((x) => statusLine(x) !== statusLine(first), 'the time counting');
    await s.expectScreen((x) => statusLine(x) !== statusLine(counting), 'the time counting on');

    await s.tap('KeyP');
    const paused = await s.expectScreen(showsPauseScreen, 'the pause screen');
    // The help text on the pause screen shows the time; it stands still.
    const help = (x) => litPixels(x, 218, 236);
    await s.frames(30);
    assert.equal(help(await s.screenshot()), help(paused), 'the time ran on while paused');
    await s.tap('KeyP');
    await s.expectScreen(showsEmptyPlayArea, 'the game again');
  });
});

describe('Bricks & Paddle', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach });

  test('starts with the wall, the paddle and the ball aimed straight up', async () => {
    const s = session();
    const aiming = await s.startGame(3, showsBricksField, 'the Bricks field');
    const view = new CanvasView(aiming);
    assert.ok(near(view.at(4, 4), Black) && near(view.at(Layout.canvas.width - 5, Bricks.ceiling - 8), Black), 'the black band');
    // Each brick read at its middle.
    const wall = Layout.bricks;
    const bricks = wall.brickColumns * wall.brickRows;
    let twoHit = 0;
    let oneHit = 0;
    for (let i = 0; i < bricks; ++i) {
      const c = view.at(
        wall.wallLeft + wall.brickPitchX * (i % wall.brickColumns) + wall.brickWidth / 2,
        wall.wallTop + wall.brickPitchY * Math.trunc(i / wall.brickColumns) + wall.brickHeight / 2,
      );
      twoHit += near(c, Bricks.twoHitBrick, 8) ? 1 : 0;
      oneHit += near(c, Bricks.oneHitBrick, 8) ? 1 : 0;
    }
    assert.equal(twoHit + oneHit, bricks, 'every brick stands, GRAY or LIGHTGRAY');
    assert.ok(twoHit > 0 && oneHit > 0, `${twoHit} bricks of two hits, ${oneHit} of one`);
    const paddle = Bricks.paddleStart;
    assert.ok(Math.abs(paddleLeft(aiming) - paddle.x) <= 1.5, `paddle at ${paddleLeft(aiming)}`);
    assert.ok(near(view.at(paddle.x + 3, Bricks.paddleRow), Bricks.paddleEnd, 30), 'dark left end');
    assert.ok(near(view.at(paddle.x + paddle.width - 4, Bricks.paddleRow), Bricks.paddleEnd, 30), 'dark right end');
    assert.ok(ballAtRest(aiming), `ball at ${JSON.stringify(ballCentre(aiming))}`);
    const lean = arrowLean(aiming);
    assert.ok(lean !== null && Math.abs(lean) <= 1.5, `aim arrow leaning ${lean}`);
  });

  test('a held arrow key moves the paddle to the end of the aiming range and turns the arrow', async () => {
    const s = session();
    await s.startGame(3, showsBricksField, 'the Bricks field');
    for (const { key, stop, sign } of [
      { key: 'ArrowLeft', stop: Bricks.aim[0], sign: 1 },
      { key: 'ArrowRight', stop: Bricks.aim[1], sign: -1 },
    ]) {
      await s.keyDown(key);
      try {
        const shot = await s.expectScreen((x) => {
          const left = paddleLeft(x);
          return left !== null && Math.abs(left - stop) <= 1.5;
        }, `the paddle at ${stop} while ${key} is held`);
        assert.ok(ballAtRest(shot), 'the ball moved while aiming');
        const lean = arrowLean(shot);
        // At the ends of the range the arrow is turned by about 26 degrees.
        assert.ok(lean !== null && lean * sign > 8 && lean * sign < 18, `aim arrow leaning ${lean}`);
      } finally {
        await s.keyUp(key);
      }
    }
  });

  // A key held when the focus goes to another page, and let go there, is up when the focus comes
  // back. Were ArrowRight still down, a held ArrowLeft would hold the paddle still at the right end
  // (both arrows down), and the paddle would drift back right once ArrowLeft is let go.
  test('an arrow let go on another page is up when the focus comes back', { skip: lacks('keysElsewhere') }, async () => {
    const s = session();
    await s.letFocusGo();
    await s.startGame(3, showsBricksField, 'the Bricks field');
    const paddleAt = (stop) => (x) => {
      const left = paddleLeft(x);
      return !showsPauseScreen(x) && left !== null && Math.abs(left - stop) <= 1.5;
    };
    await s.keyDown('ArrowRight');
    await s.expectScreen(paddleAt(Bricks.aim[1]), 'the paddle at the right end while ArrowRight is held');
    const other = await s.loseFocus();
    if (can('seeAway')) {
      await s.expectScreen(showsPauseScreen, 'the pause screen after the focus went to another page');
    }
    await other.keyUp('ArrowRight');

    await s.regainFocus();
    await s.tap('KeyP');
    await s.expectScreen(paddleAt(Bricks.aim[1]), 'the game after P');
    await s.keyDown('ArrowLeft');
    await s.expectScreen(paddleAt(Bricks.aim[0]), 'the paddle at the left end while ArrowLeft alone is held');
    await s.keyUp('ArrowLeft');
    await s.frames(30); // nothing to wait for: the paddle must simply stay
    const later = await s.screenshot();
    assert.ok(paddleAt(Bricks.aim[0])(later), `the paddle moved by itself to ${paddleLeft(later)}`);
    await other.close();
  });

  test('Space launches the ball upwards and the status line replaces the prompt', async () => {
    const s = session();
    const aiming = await s.startGame(3, showsBricksField, 'the Bricks field');
    await s.tap('Space');
    // The path marker shows while the ball comes down to the paddle, not while it rises; a picture
    // taken late may show the ball on its way back, so the wait is for one without the marker.
    const flying = await s.expectScreen(
      (x) => ballRose(x) && arrowLean(x) === null,
      'the ball rising, without the aim arrow',
    );
    // From the paddle's start position the ball leaves straight up.
    assert.ok(Math.abs(ballCentre(flying).x - Bricks.rest.x) <= 2, `the ball left at x ${ballCentre(flying).x}`);
    assert.notEqual(statusLine(flying), statusLine(aiming), 'the prompt is still there');
  });
});
