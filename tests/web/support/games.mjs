// What each game shows, read from a screenshot in canvas coordinates: the same readings as the
// desktop end-to-end tests make of the window. Where things lie is the program's own: the build
// writes the games' geometry from their headers into the file that VOSTRELIN_GAME_LAYOUT names
// (tests/web/game_layout_json.cpp), and nothing of it is copied here.
import { readFileSync } from 'node:fs';
import { Black, CanvasView, Grey, White, near, showsEmptyPlayArea, tinted } from './canvas.mjs';

function readLayout() {
  const path = process.env.VOSTRELIN_GAME_LAYOUT;
  if (!path) {
    throw new Error(
      'VOSTRELIN_GAME_LAYOUT is not set: it names the games\' geometry that the build writes, ' +
        'e.g. build/test/game-layout.json (ctest sets it)',
    );
  }
  return JSON.parse(readFileSync(path, 'utf8'));
}

export const Layout = readLayout();
const { cellSize } = Layout;

// ---- the board games' cells: Snake's board and Tetromino Drop's well lie on one grid of canvas
// cells, column 0 and row 0 at the top left of the play area

// Whether canvas cell (x, y) shows `colour`, read at its centre, far from the smoothed edges.
export function cellIs(view, x, y, colour) {
  return near(view.at(cellSize * x + cellSize / 2, cellSize * y + cellSize / 2), colour, 12);
}

// Canvas cells (column, row) of a block of the play area whose centre shows `colour`, in reading
// order; the whole play area by default.
export function pieceCells(shot, colour, left = 0, top = 0, columns = Layout.canvas.playArea / cellSize, rows = columns) {
  const view = new CanvasView(shot);
  const cells = [];
  for (let r = top; r < top + rows; ++r) {
    for (let c = left; c < left + columns; ++c) {
      if (cellIs(view, c, r, colour)) {
        cells.push([c, r]);
      }
    }
  }
  return cells;
}

// ---- Snake: a board of cells with a wall all round.
function snakeStartCell({ startColumn, startRow }) {
  if (startColumn !== startRow) {
    throw new Error(`the snake's start cell (${startColumn}, ${startRow}) is off the diagonal that the suite reads`);
  }
  return startColumn;
}

export const Snake = {
  wall: Grey,
  food: tinted(230, 41, 55),
  snake: tinted(112, 31, 126),
  lastCell: Layout.snake.boardCells - 1,
  startCell: snakeStartCell(Layout.snake), // its column and its row
  obstacles: Layout.snake.obstacles,
};

export function cellsOf(shot, colour) {
  const board = Layout.snake.boardCells;
  return pieceCells(shot, colour, 0, 0, board, board).length;
}

// Of the border cells, those drawn as walls.
export function wallCellsOnTheBorder(shot) {
  const view = new CanvasView(shot);
  const last = Snake.lastCell;
  let n = 0;
  for (let i = 0; i < last; ++i) {
    n += cellIs(view, i, 0, Snake.wall) ? 1 : 0;
    n += cellIs(view, last, i, Snake.wall) ? 1 : 0;
    n += cellIs(view, last - i, last, Snake.wall) ? 1 : 0;
    n += cellIs(view, 0, last - i, Snake.wall) ? 1 : 0;
  }
  return n;
}

export function showsSnakeBoard(shot) {
  return wallCellsOnTheBorder(shot) === 4 * Snake.lastCell;
}

// ---- Tetromino Drop: a well of cells on a dark background, the next piece shown above it.
const { tetromino } = Layout;
export const Tetromino = {
  background: Grey,
  well: White,
  falling: tinted(200, 122, 255),
  locked: tinted(112, 31, 126),
  wellLeft: tetromino.wellLeftColumn, // in canvas cells
  wellTop: tetromino.wellTopRow,
  wellColumns: tetromino.wellColumns,
  wellRows: tetromino.wellRows,
  boxSize: tetromino.boxSize, // a piece's box, in cells
  spawnColumn: tetromino.spawnColumn, // where a piece's box comes in
  nextBox: [tetromino.nextBoxColumn, tetromino.nextBoxRow], // where the next piece's box is shown
};

export function showsWell(shot) {
  const view = new CanvasView(shot);
  const { well, background } = Tetromino;
  const left = Tetromino.wellLeft * cellSize;
  const right = (Tetromino.wellLeft + Tetromino.wellColumns) * cellSize;
  const top = Tetromino.wellTop * cellSize;
  const bottom = (Tetromino.wellTop + Tetromino.wellRows) * cellSize;
  const middle = (top + bottom) / 2;
  const last = Layout.canvas.playArea - 5;
  // Inside the well's four corner cells, and just outside its four sides.
  return (
    near(view.at(left + 4, top + 4), well) &&
    near(view.at(right - 5, top + 4), well) &&
    near(view.at(left + 4, bottom - 5), well) &&
    near(view.at(right - 5, bottom - 5), well) &&
    near(view.at(left - 5, middle), background) &&
    near(view.at(right + 4, middle), background) &&
    near(view.at(left + 24, top - 5), background) &&
    near(view.at(left + 24, bottom + 4), background) &&
    near(view.at(4, 4), background) &&
    near(view.at(last, last), background)
  );
}

export function fallingPiece(shot) {
  return pieceCells(shot, Tetromino.falling);
}

export function leftmostColumn(cells) {
  return Math.min(...cells.map(([c]) => c));
}

export function topRow(cells) {
  return Math.min(...cells.map(([, r]) => r));
}

// The cells moved so that the piece's top-left corner is at (0, 0): its form, wherever it stands.
export function form(cells) {
  const left = leftmostColumn(cells);
  const top = topRow(cells);
  return cells
    .map(([c, r]) => [c - left, r - top])
    .sort((a, b) => a[0] - b[0] || a[1] - b[1])
    .join(' ');
}

// ---- Bricks & Paddle: a black band above the ceiling, a light field, the paddle at the bottom.
const { bricks } = Layout;
export const Bricks = {
  field: White,
  twoHitBrick: tinted(130, 130, 130),
  oneHitBrick: tinted(200, 200, 200),
  ball: tinted(0, 158, 47),
  arrow: tinted(230, 230, 250),
  paddleMiddle: tinted(220, 180, 255),
  paddleEnd: tinted(112, 31, 126),
  ceiling: bricks.ceiling,
  paddleStart: bricks.paddleStart, // { x, y, width, height }
  paddleRow: bricks.paddleStart.y + bricks.paddleStart.height / 2, // the paddle's middle row
  aim: [bricks.aimMinX, bricks.aimMaxX], // where the paddle's left edge stays while the player aims
  // The centre of the ball resting on the paddle.
  rest: { x: bricks.ballRest.x + bricks.ballRest.width / 2, y: bricks.ballRest.y + bricks.ballRest.height / 2 },
};

export function showsBricksField(shot) {
  const view = new CanvasView(shot);
  return (
    near(view.at(4, 4), Black) &&
    near(view.at(Layout.canvas.width - 5, Bricks.ceiling - 4), Black) &&
    near(view.at(4, Bricks.ceiling + 4), Bricks.field) &&
    near(view.at(Bricks.rest.x, Bricks.paddleRow), Bricks.paddleMiddle, 12)
  );
}

// ---- which game shows

// The menu row of the game whose first picture `shot` shows, or -1 for none. Snake's walls and
// Tetromino Drop's background are the same dark grey along the board's edges, so Snake's board is
// the one without the well.
export function gameShown(shot) {
  const firstPictures = [(x) => showsSnakeBoard(x) && !showsWell(x), showsWell, showsEmptyPlayArea, showsBricksField];
  const shown = firstPictures.flatMap((shows, row) => (shows(shot) ? [row] : []));
  return shown.length === 1 ? shown[0] : -1;
}

// The centre of the ball's LIME pixels in canvas coordinates, or null if the ball does not show.
export function ballCentre(shot) {
  const view = new CanvasView(shot);
  let sumX = 0;
  let sumY = 0;
  let n = 0;
  for (let y = Bricks.ceiling; y < Layout.canvas.playArea; ++y) {
    for (let x = 0; x < Layout.canvas.width; ++x) {
      if (near(view.at(x, y), Bricks.ball, 30)) {
        sumX += x;
        sumY += y;
        ++n;
      }
    }
  }
  return n < 20 ? null : { x: sumX / n + 0.5, y: sumY / n + 0.5 };
}

// The ball rests above the paddle while the player aims.
export function ballAtRest(shot) {
  const ball = ballCentre(shot);
  return ball !== null && Math.abs(ball.x - Bricks.rest.x) < 1.5 && Math.abs(ball.y - Bricks.rest.y) < 1.5;
}

export function ballRose(shot) {
  const ball = ballCentre(shot);
  return ball !== null && ball.y < 470;
}

// The paddle's left edge in canvas pixels: the first pixel of its row that is not the light field.
// Read in picture pixels, so it is good to a canvas pixel.
export function paddleLeft(shot) {
  const view = new CanvasView(shot);
  const [, row] = view.pixel(0, Bricks.paddleRow);
  const [start] = view.pixel(0, 0);
  const [end] = view.pixel(Layout.canvas.width, 0);
  for (let x = start; x < end; ++x) {
    if (!near(shot.at(x, row), Bricks.field, 30)) {
      return (x - view.x0) / view.scale;
    }
  }
  return null;
}

// The mean x of the aim arrow's pixels between the ball and the arrow's tip, relative to the ball's
// centre at rest: about 0 for an arrow straight up, positive when it leans right.
export function arrowLean(shot) {
  const view = new CanvasView(shot);
  const { rest } = Bricks;
  let sum = 0;
  let n = 0;
  for (let y = rest.y - 51; y < rest.y - 7; ++y) {
    for (let x = rest.x - 52; x < rest.x + 52; ++x) {
      if (near(view.at(x, y), Bricks.arrow, 5)) {
        sum += x + 0.5;
        ++n;
      }
    }
  }
  return n < 10 ? null : sum / n - Bricks.rest.x;
}
