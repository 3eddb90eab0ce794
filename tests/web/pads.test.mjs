// The collection played with a pad alone on the page: a pad in the standard mapping plugged in while
// the menu shows, the menu and every game started, paused, resumed and left, a pad pulled out, and
// Snake, Tetromino Drop and Bricks & Paddle played.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { useSessions } from './support/browser.mjs';
import { selectedRow, showsEmptyPlayArea, showsGameOverScreen, showsPauseScreen } from './support/canvas.mjs';
import {
  Tetromino,
  ballAtRest,
  ballCentre,
  ballRose,
  fallingPiece,
  form,
  leftmostColumn,
  paddleLeft,
  pieceCells,
  showsBricksField,
  showsSnakeBoard,
  showsWell,
} from './support/games.mjs';
import { Button, Pad } from './support/pad.mjs';

const playing = (shot) => selectedRow(shot) < 0 && !showsPauseScreen(shot);

// The pad plugged in on the menu, and the game of menu row `row` chosen with the d-pad and started
// with A.
async function startWithPad(s, row, firstScreen, what) {
  const pad = new Pad(s);
  await pad.plugIn();
  for (let current = selectedRow(await s.screenshot()); current !== row; ) {
    current = (current + 1) % 4;
    await pad.tap(Button.Down);
    await s.expectScreen((shot) => selectedRow(shot) === current, `the highlight on row ${current} after the d-pad`);
  }
  await pad.tap(Button.A);
  return { pad, first: await s.expectScreen(firstScreen, what) };
}

describe('the shell with a pad', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach });

  test('the stick and the d-pad select; every game starts with A, pauses and resumes with Start or B, and Back leaves it', async () => {
    const s = session();
    const pad = new Pad(s);
    await pad.plugIn();
    await pad.push(0, 1);
    await s.expectScreen((shot) => selectedRow(shot) === 1, 'the highlight on row 1 after the stick');
    await pad.push(0, -1);
    await s.expectScreen((shot) => selectedRow(shot) === 0, 'the highlight on row 0 after the stick');

    for (let row = 0; row < 4; ++row) {
      for (let current = 0; current !== row; ) {
        current += 1;
        await pad.tap(Button.Down);
        await s.expectScreen((shot) => selectedRow(shot) === current, `the highlight on row ${current}`);
      }
      await pad.tap(Button.A);
      await s.expectScreen(playing, `the game of row ${row}`);
      for (const resume of [Button.Start, Button.B]) {
        await pad.tap(Button.Start);
        await s.expectScreen(showsPauseScreen, `the pause screen in the game of row ${row}`);
        await pad.tap(resume);
        await s.expectScreen(playing, `the game of row ${row} resumed by button ${resume}`);
      }
      await pad.tap(Button.Back);
      await s.expectScreen((shot) => selectedRow(shot) === row, `the menu after Back in the game of row ${row}`);
      // Back to the first row for the next game.
      for (let current = row; current !== 0; ) {
        current -= 1;
        await pad.tap(Button.Up);
        await s.expectScreen((shot) => selectedRow(shot) === current, `the highlight on row ${current}`);
      }
    }
  });

  test('a pad pulled out pauses the game; plugged in again B resumes it, and Back in the menu closes the collection', async () => {
    const s = session();
    const { pad } = await startWithPad(s, 2, showsEmptyPlayArea, 'Pills & Viruses');
    await pad.pullOut();
    await s.expectScreen(showsPauseScreen, 'the pause screen after the pad was pulled out');
    await pad.plugIn();
    await s.frames(20);
    assert.ok(showsPauseScreen(await s.screenshot()), 'plugging the pad in again resumed the game');
    await pad.tap(Button.B);
    await s.expectScreen(showsEmptyPlayArea, 'the game resumed by B');
    await pad.tap(Button.Back);
    await s.expectScreen((shot) => selectedRow(shot) === 2, 'the menu after Back');
    // The collection closes on the press: no frame is left to sample a release.
    await pad.press(Button.Back);
    await s.page.waitForFunction(() => document.getElementById('closed').checkVisibility(), null, { timeout: 10_000 });
  });
});

describe('the games with a pad', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach });

  // Straight on from its start cell the snake meets the border or an obstacle, whatever the board.
  test('Snake: the stick sends the snake into the wall, and A leads back to the menu', async () => {
    const s = session();
    const { pad } = await startWithPad(s, 0, showsSnakeBoard, 'the Snake board');
    await pad.push(0, -1);
    await s.expectScreen(showsGameOverScreen, 'the game-over screen', { timeout: 20_000 });
    await pad.tap(Button.A);
    await s.expectScreen((shot) => selectedRow(shot) === 0, 'the menu after A');
  });

  test('Tetromino Drop: the face buttons and shoulders turn the piece, the d-pad moves it and A drops it', async () => {
    const s = session();
    const { pad, first } = await startWithPad(s, 1, showsWell, 'the well');
    const isSquare = (cells) => form(cells) === '0,0 0,1 1,0 1,1';
    const extent = (cells) => {
      const f = form(cells).split(' ').map((p) => p.split(',').map(Number));
      return [Math.max(...f.map(([c]) => c)) + 1, Math.max(...f.map(([, r]) => r)) + 1].join('x');
    };
    await pad.tap(Button.A); // starts the game
    if (isSquare(fallingPiece(first))) {
      await pad.tap(Button.A); // dropped: its turns look alike, and the next piece is another one
    }
    const steady = await s.expectScreen((shot) => {
      const piece = fallingPiece(shot);
      return piece.length === 4 && !isSquare(piece);
    }, 'a falling piece that is not the square');
    const piece = fallingPiece(steady);
    const turned = (shot) => {
      const now = fallingPiece(shot);
      return now.length === 4 && extent(now) === extent(piece).split('x').reverse().join('x');
    };
    const asBefore = (shot) => {
      const now = fallingPiece(shot);
      return now.length === 4 && form(now) === form(piece);
    };
    for (const [turn, back] of [
      [Button.Y, Button.X],
      [Button.RightShoulder, Button.LeftShoulder],
    ]) {
      await pad.tap(turn);
      await s.expectScreen(turned, `the piece turned by button ${turn}`);
      await pad.tap(back);
      await s.expectScreen(asBefore, `the piece turned back by button ${back}`);
    }

    const column = leftmostColumn(fallingPiece(await s.screenshot()));
    await pad.tap(Button.Left);
    await s.expectScreen((shot) => {
      const now = fallingPiece(shot);
      return now.length === 4 && leftmostColumn(now) === column - 1;
    }, 'the piece one column to the left');

    const { locked, wellLeft, wellTop, wellColumns, wellRows } = Tetromino;
    const lockedCells = (shot) => pieceCells(shot, locked, wellLeft, wellTop, wellColumns, wellRows);
    const before = lockedCells(await s.screenshot()).length;
    await pad.tap(Button.A);
    const dropped = await s.expectScreen((shot) => lockedCells(shot).length === before + 4, 'the piece locked');
    assert.equal(Math.max(...lockedCells(dropped).map(([, r]) => r)), wellTop + wellRows - 1, 'nothing on the bottom row');
  });

  test('Bricks & Paddle: the held d-pad moves the paddle to the end of the aiming range, and A launches the ball', async () => {
    const s = session();
    const { pad } = await startWithPad(s, 3, showsBricksField, 'the Bricks field');
    await pad.press(Button.Right);
    const atRightStop = (shot) => Math.abs((paddleLeft(shot) ?? -10) - 268) <= 1.5;
    await s.expectScreen(atRightStop, 'the paddle at the right end of the aiming range');
    await s.frames(20);
    const held = await s.screenshot();
    await pad.release(Button.Right);
    assert.ok(atRightStop(held), `the paddle left the aiming range: ${paddleLeft(held)}`);
    assert.ok(ballAtRest(held), 'the ball moved while aiming');

    await pad.tap(Button.A);
    const flying = await s.expectScreen(ballRose, 'the ball rising');
    assert.ok(ballCentre(flying).x < 272, 'aimed from the right end, the ball leaves to the left');
  });
});
