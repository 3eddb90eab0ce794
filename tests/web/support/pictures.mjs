// Pictures of the page against pictures of the desktop program. Where a pixel and its neighbours
// have one colour (a flat pixel) two bilinear scalers have nothing to blend and must agree within the
// tolerance of the end-to-end checks, 6 per channel; on the edges of letters and shapes they weigh
// the two sides a little differently.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { CanvasView } from './canvas.mjs';

export const Tolerance = 6;

// The desktop program's pictures at 768 x 816: the README's in docs/images, and, when CTest runs the
// suite, the ones that the desktop program of the same build has just taken (`current`).
export const DesktopPictureSets = [
  { name: 'README', folder: join(dirname(fileURLToPath(import.meta.url)), '../../../docs/images'), current: false },
];
if (process.env.VOSTRELIN_DESKTOP_PICTURES) {
  DesktopPictureSets.push({ name: 'this build', folder: process.env.VOSTRELIN_DESKTOP_PICTURES, current: true });
}

export const difference = (a, b) =>
  Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));

// Whether the eight neighbours of picture pixel (x, y) have its colour, within the tolerance.
export function isFlat(shot, x, y) {
  const c = shot.at(x, y);
  for (let dy = -1; dy <= 1; ++dy) {
    for (let dx = -1; dx <= 1; ++dx) {
      const nx = Math.min(Math.max(x + dx, 0), shot.width - 1);
      const ny = Math.min(Math.max(y + dy, 0), shot.height - 1);
      if (difference(shot.at(nx, ny), c) > Tolerance) {
        return false;
      }
    }
  }
  return true;
}

// Two pictures of the canvas at any two scales, compared at the centres of canvas points where
// both are flat: how many points that is, how many of them differ by more than the tolerance (with
// the first few), and the largest difference.
export function compareFlatPoints(web, desktop, points) {
  const w = new CanvasView(web);
  const d = new CanvasView(desktop);
  const result = { compared: 0, differing: 0, largest: 0, where: [] };
  for (const [x, y] of points) {
    const wp = w.pixel(x + 0.5, y + 0.5);
    const dp = d.pixel(x + 0.5, y + 0.5);
    if (!isFlat(web, ...wp) || !isFlat(desktop, ...dp)) {
      continue;
    }
    const delta = difference(web.at(...wp), desktop.at(...dp));
    ++result.compared;
    result.largest = Math.max(result.largest, delta);
    if (delta > Tolerance) {
      ++result.differing;
      if (result.where.length < 5) {
        result.where.push(`canvas (${x}, ${y}): ${web.at(...wp)} vs ${desktop.at(...dp)}`);
      }
    }
  }
  return result;
}
