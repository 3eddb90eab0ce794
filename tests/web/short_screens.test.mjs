// Phones on their side with short screens, measured: the controls beside the canvas shrink so that
// the game's picture keeps 280 CSS px of height or more and every button 44 x 44 CSS px or more,
// each inside the page, clear of the canvas and of the others, its label inside it; the pad and a tap
// play there. A screen wide enough for the usual controls keeps them.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, test } from 'node:test';

import { useSessions } from './support/browser.mjs';
import { menuRowPoint, selectedRow, showsMenu } from './support/canvas.mjs';
import { showsBricksField } from './support/games.mjs';
import { TouchSession, shownButtons } from './support/touch.mjs';

const { reopen } = useSessions({ before, after, beforeEach, afterEach }, { open: false });

// The page, the canvas element and each button that shows, as [left, top, right, bottom] in CSS
// pixels, each button with the box of its label (its text and small line) inside its border.
async function measure(s) {
  const page = await s.evaluate(() => [0, 0, innerWidth, innerHeight]);
  const canvas = await s.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  });
  return { page, canvas, buttons: await s.evaluate(shownButtons, 'button') };
}

const within = (a, b, margin = 0) =>
  a[0] >= b[0] + margin && a[1] >= b[1] + margin && a[2] <= b[2] - margin && a[3] <= b[3] - margin;
const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

const screens = [
  { name: 'a small phone on its side', width: 568, height: 320, button: 44, picture: 280 },
  { name: 'a phone on its side', width: 640, height: 360, button: 44, picture: 280 },
  { name: 'a long phone on its side', width: 844, height: 390, button: 52, picture: 390 },
];
for (const screen of screens) {
  test(`on ${screen.name} (${screen.width} x ${screen.height}) the picture is ${screen.picture} px high or more, every button ${screen.button} px or more`, async (t) => {
    const s = await reopen(t, { width: screen.width, height: screen.height, kind: TouchSession });
    const picture = await s.pictureBox();
    t.diagnostic(`the picture: ${picture.width.toFixed(1)} x ${picture.height.toFixed(1)} CSS px`);
    assert.ok(picture.height >= screen.picture, `the picture is ${picture.height} px high`);

    const { page, canvas, buttons } = await measure(s);
    assert.ok(within(canvas, page), `the canvas ${canvas} outside the page`);
    assert.equal(buttons.length, 10, `the buttons: ${JSON.stringify(buttons)}`);
    for (const [i, { name, box, inside, label }] of buttons.entries()) {
      assert.ok(box[2] - box[0] >= screen.button && box[3] - box[1] >= screen.button, `${name} is ${box}`);
      assert.ok(within(box, page), `${name} ${box} outside the page`);
      assert.ok(!overlap(box, canvas), `${name} ${box} over the canvas ${canvas}`);
      assert.ok(!label || within(label, inside, 2), `the label of ${name} ${label} reaches its border ${inside}`);
      for (const other of buttons.slice(i + 1)) {
        assert.ok(!overlap(box, other.box), `${name} over ${other.name}`);
      }
    }

    await s.press('Down');
    await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 1, 'row 1 after Down');
    await s.tapAt(await s.pagePoint(...menuRowPoint(3)));
    await s.expectScreen(showsBricksField, 'Bricks & Paddle started by a tap on its row');
  });
}
