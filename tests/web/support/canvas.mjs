// Reading screenshots of the page in canvas coordinates, as the desktop end-to-end tests read the
// window: the 512 x 544 canvas is found where the letterbox puts it in the picture, canvas pixels
// are looked up at their centres, and colours are compared with the RAYWHITE tint applied.
import { readFileSync } from 'node:fs';
import { PNG } from 'pngjs';

export const CanvasWidth = 512;
export const CanvasHeight = 544;

// What a canvas colour looks like on the page: every channel times 245/255 (the canvas is drawn
// into the page with a RAYWHITE tint).
export function tinted(r, g, b) {
  return [Math.trunc((r * 245) / 255), Math.trunc((g * 245) / 255), Math.trunc((b * 245) / 255)];
}

export const Black = [0, 0, 0];
export const White = tinted(245, 245, 245);
export const Grey = tinted(80, 80, 80);
export const Purple = tinted(112, 31, 126);

export function near(actual, expected, tolerance = 6) {
  return (
    Math.abs(actual[0] - expected[0]) <= tolerance &&
    Math.abs(actual[1] - expected[1]) <= tolerance &&
    Math.abs(actual[2] - expected[2]) <= tolerance
  );
}

export function describe(c) {
  return `(${c[0]}, ${c[1]}, ${c[2]})`;
}

// A decoded picture of the page (or of a desktop window): RGBA rows, top to bottom.
export class Shot {
  constructor(width, height, data, png = null) {
    this.width = width;
    this.height = height;
    this.data = data;
    this.png = png; // the encoded picture, kept to be saved when a check fails
  }

  static fromPng(buffer) {
    const image = PNG.sync.read(buffer);
    return new Shot(image.width, image.height, image.data, buffer);
  }

  static fromFile(path) {
    return Shot.fromPng(readFileSync(path));
  }

  at(x, y) {
    const i = (y * this.width + x) * 4;
    return [this.data[i], this.data[i + 1], this.data[i + 2]];
  }

  // Pixels within the rectangle [x0, x1) x [y0, y1) whose colour is near `colour`.
  count(x0, y0, x1, y1, colour, tolerance = 6) {
    let n = 0;
    for (let y = Math.max(0, y0); y < Math.min(this.height, y1); ++y) {
      for (let x = Math.max(0, x0); x < Math.min(this.width, x1); ++x) {
        if (near(this.at(x, y), colour, tolerance)) {
          ++n;
        }
      }
    }
    return n;
  }
}

// The canvas inside a picture of the whole page: scaled to fit, centred, the rest black bars.
export class CanvasView {
  constructor(shot) {
    this.shot = shot;
    this.scale = Math.min(shot.width / CanvasWidth, shot.height / CanvasHeight);
    this.x0 = (shot.width - CanvasWidth * this.scale) * 0.5;
    this.y0 = (shot.height - CanvasHeight * this.scale) * 0.5;
    // Pixel counts of the desktop tests are taken at the window's first size, a scale of 1.5;
    // this is what one of their pixels is worth at this picture's scale.
    this.area = (this.scale / 1.5) ** 2;
  }

  // The picture's pixel that shows canvas point (x, y).
  pixel(x, y) {
    return [Math.trunc(this.x0 + x * this.scale), Math.trunc(this.y0 + y * this.scale)];
  }

  // The colour at the centre of canvas pixel (x, y).
  at(x, y) {
    const [px, py] = this.pixel(x + 0.5, y + 0.5);
    return this.shot.at(px, py);
  }

  // Picture pixels near `colour` inside the canvas rectangle [x0, x1) x [y0, y1).
  count(x0, y0, x1, y1, colour, tolerance = 6) {
    const [px0, py0] = this.pixel(x0, y0);
    const [px1, py1] = this.pixel(x1, y1);
    return this.shot.count(px0, py0, px1, py1, colour, tolerance);
  }

  // How many of a 16 x 16 grid of sample points over the play area are near `colour`.
  playAreaSamples(colour, tolerance = 6) {
    let n = 0;
    for (let i = 0; i < 16; ++i) {
      for (let j = 0; j < 16; ++j) {
        n += near(this.at(16 + 32 * i, 16 + 32 * j), colour, tolerance) ? 1 : 0;
      }
    }
    return n;
  }
}

// The menu's rows: row r's name is drawn from canvas y 128 + 32 r, and the row answers the pointer
// over those 32 pixels.
export const MenuRowTop = 128;
export const MenuRowHeight = 32;

// The canvas point at the middle of menu row `row`'s name.
export function menuRowPoint(row) {
  return [256, MenuRowTop + MenuRowHeight * row + MenuRowHeight / 2];
}

// The menu row drawn in DARKPURPLE, or -1 when none is. Descenders of a row reach into the band
// of the row below, so the row with the most purple wins.
export function selectedRow(shot) {
  const view = new CanvasView(shot);
  let selected = -1;
  let most = 50 * view.area;
  for (let row = 0; row < 4; ++row) {
    const top = MenuRowTop + MenuRowHeight * row;
    const purple = view.count(0, top, 512, top + MenuRowHeight, Purple, 12);
    if (purple > most) {
      most = purple;
      selected = row;
    }
  }
  return selected;
}

// The menu: black title, grey rows with one of them purple, the key hint in the black strip.
export function showsMenu(shot) {
  const view = new CanvasView(shot);
  return (
    selectedRow(shot) >= 0 &&
    near(view.at(5, 300), White) &&
    near(view.at(5, 530), Black) &&
    view.count(0, 32, 512, 64, Black) > 200 * view.area
  );
}

// A game that draws nothing on the play area: Pills & Viruses.
export function showsEmptyPlayArea(shot) {
  return new CanvasView(shot).playAreaSamples(White) === 256;
}

export function showsPauseScreen(shot) {
  return new CanvasView(shot).playAreaSamples(Grey) > 230;
}

// The shell's game-over screen: black "GAME OVER" over the game's status line on a plain RAYWHITE
// canvas, with none of the game's picture left at the corners of the play area.
export function showsGameOverScreen(shot) {
  const view = new CanvasView(shot);
  const area = view.area;
  return (
    view.count(0, 154, 512, 186, Black, 30) > 300 * area &&
    view.count(0, 188, 512, 202, Black, 30) > 50 * area &&
    near(view.at(4, 4), White) &&
    near(view.at(507, 4), White) &&
    near(view.at(4, 507), White) &&
    near(view.at(507, 507), White) &&
    view.playAreaSamples(White) > 230
  );
}

// The lit pixels of a band of the canvas, one flag per canvas pixel: a line of text as drawn, to
// tell whether a status line has changed.
export function litPixels(shot, y0, y1, colour = White, tolerance = 60) {
  const view = new CanvasView(shot);
  const lit = [];
  for (let y = y0; y < y1; ++y) {
    for (let x = 0; x < CanvasWidth; ++x) {
      lit.push(near(view.at(x, y), colour, tolerance) ? 1 : 0);
    }
  }
  return lit.join('');
}
