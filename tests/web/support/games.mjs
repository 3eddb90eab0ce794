// What each game shows, read from a screenshot in canvas coordinates: the same readings as the
// desktop end-to-end tests make of the window.
import { Black, CanvasView, Grey, White, near, showsEmptyPlayArea, tinted } from './canvas.mjs';

// ---- Snake: a 32 x 32 board of 16-pixel cells with a wall all round.
export const Snake = {
  wall: Grey,
  food: tinted(230, 41, 55),
  snake: tinted(112, 31, 126),
  lastCell: 31,
  startCell: 16,
};

// Cells are read at their centres, far from the smoothed edges.
export function cellIs(view, x, y, colour) {
  return near(view.at(16 * x + 8, 16 * y + 8), colour, 12);
}

export function cellsOf(shot, colour) {
  const view = new CanvasView(shot);
  let n = 0;
  for (let x = 0; x <= Snake.lastCell; ++x) {
    for (let y = 0; y <= Snake.lastCell; ++y) {
      n += cellIs(view, x, y, colour) ? 1 : 0;
    }
  }
  return n;
}

// Of the 124 border cells, those drawn as walls.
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
  return wallCellsOnTheBorder(shot) === 124;
}

// ---- Tetromino Drop: a 10 x 18 well of 16-pixel cells from canvas (176, 96) on a dark background.
export const Tetromino = {
  background: Grey,
  well: White,
  falling: tinted(200, 122, 255),
  locked: tinted(112, 31, 126),
  wellLeft: 11, // in canvas cells
  wellTop: 6,
  wellColumns: 10,
  wellRows: 18,
};

export function showsWell(shot) {
  const view = new CanvasView(shot);
  const { well, background } = Tetromino;
  // Inside the well's four corner cells, and just outside its four sides.
  return (
    near(view.at(180, 100), well) &&
    near(view.at(331, 100), well) &&
    near(view.at(180, 379), well) &&
    near(view.at(331, 379), well) &&
    near(view.at(171, 240), background) &&
    near(view.at(340, 240), background) &&
    near(view.at(200, 91), background) &&
    near(view.at(200, 388), background) &&
    near(view.at(4, 4), background) &&
    near(view.at(507, 507), background)
  );
}

// Canvas cells (column, row) of a block of the play area whose centre shows `colour`.
export function pieceCells(shot, colour, left = 0, top = 0, columns = 32, rows = 32) {
  const view = new CanvasView(shot);
  const cells = [];
  for (let r = top; r < top + rows; ++r) {
    for (let c = left; c < left + columns; ++c) {
      if (near(view.at(16 * c + 8, 16 * r + 8), colour, 12)) {
        cells.push([c, r]);
      }
    }
  }
  return cells;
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
export const Bricks = {
  field: White,
  twoHitBrick: tinted(130, 130, 130),
  oneHitBrick: tinted(200, 200, 200),
  ball: tinted(0, 158, 47),
  arrow: tinted(230, 230, 250),
  paddleMiddle: tinted(220, 180, 255),
  paddleEnd: tinted(112, 31, 126),
  paddleRow: 502, // the paddle covers canvas y 496 to 508
};

export function showsBricksField(shot) {
  const view = new CanvasView(shot);
  return (
    near(view.at(4, 4), Black) &&
    near(view.at(507, 124), Black) &&
    near(view.at(4, 132), Bricks.field) &&
    near(view.at(272, 502), Bricks.paddleMiddle, 12)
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
  for (let y = 128; y < 512; ++y) {
    for (let x = 0; x < 512; ++x) {
      if (near(view.at(x, y), Bricks.ball, 30)) {
        sumX += x;
        sumY += y;
        ++n;
      }
    }
  }
  return n < 20 ? null : { x: sumX / n + 0.5, y: sumY / n + 0.5 };
}

// The ball rests above the paddle while the player aims: centre (272, 491).
export function ballAtRest(shot) {
  const ball = ballCentre(shot);
  return ball !== null && Math.abs(ball.x - 272) < 1.5 && Math.abs(ball.y - 491) < 1.5;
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
  const [end] = view.pixel(512, 0);
  for (let x = start; x < end; ++x) {
    if (!near(shot.at(x, row), Bricks.field, 30)) {
      return (x - view.x0) / view.scale;
    }
  }
  return null;
}

// The mean x of the aim arrow's pixels between the ball and the arrow's tip, relative to the ball's
// centre at 272: about 0 for an arrow straight up, positive when it leans right.
export function arrowLean(shot) {
  const view = new CanvasView(shot);
  let sum = 0;
  let n = 0;
  for (let y = 440; y < 484; ++y) {
    for (let x = 220; x < 324; ++x) {
      if (near(view.at(x, y), Bricks.arrow, 5)) {
        sum += x + 0.5;
        ++n;
      }
    }
  }
  return n < 10 ? null : sum / n - 272;
}
