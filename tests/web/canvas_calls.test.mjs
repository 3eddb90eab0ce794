// What the page does with its canvas, counted inside the page (support/page_record.mjs wraps the 2D
// context's calls that put or draw pixels, and counts the program's main-loop frames): a check that
// a busy machine cannot fool, since it counts calls rather than time. A still screen puts and draws
// nothing, and its frames slow to every second frame of a display (a few a second without the
// focus); play puts at most one picture per animation frame, while the program runs its 144 frames
// a second.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { Session, useSessions } from './support/browser.mjs';
import { showsEmptyPlayArea, showsPauseScreen } from './support/canvas.mjs';
import { ballRose, showsBricksField, showsSnakeBoard } from './support/games.mjs';
import { picturesPerAnimationFrame, recordPage } from './support/page_record.mjs';

// Every second frame of a display at 60 Hz, the most that a still screen runs with no pad plugged
// in, and ten frames a second without the focus, each with room for a timer that fires a little
// early.
const StillFramesPerSecond = 35;
const UnfocusedFramesPerSecond = 12;

class RecordedSession extends Session {
  async preparePage(page) {
    await page.addInitScript(recordPage);
  }

  // The calls and main-loop frames recorded while `action` runs, and the seconds it took.
  async record(action) {
    const from = await this.page.evaluate(() => ({
      at: performance.now(),
      calls: window.vostrelinRecord.calls.length,
      frames: window.vostrelinRecord.loopFrames,
    }));
    await action();
    const to = await this.page.evaluate((start) => {
      const record = window.vostrelinRecord;
      return { at: performance.now(), calls: record.calls.slice(start.calls), frames: record.loopFrames - start.frames };
    }, from);
    return { calls: to.calls, frames: to.frames, seconds: (to.at - from.at) / 1000 };
  }

  // What the page does over `seconds` once the screen has been still long enough to slow down.
  async recordStill(seconds = 1.5) {
    await this.page.waitForTimeout(1000);
    return this.record(() => this.page.waitForTimeout(seconds * 1000));
  }
}

describe('the canvas calls of the page', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach }, { kind: RecordedSession });

  const stillScreens = [
    { name: 'the menu', reach: async () => {} },
    { name: 'Snake before its first key', reach: (s) => s.startGame(0, showsSnakeBoard, 'the Snake board') },
    { name: 'Bricks & Paddle aiming', reach: (s) => s.startGame(3, showsBricksField, 'the Bricks field') },
    {
      name: 'the pause screen',
      reach: async (s) => {
        await s.startGame(2, showsEmptyPlayArea, 'Pills & Viruses');
        await s.tap('KeyP');
        await s.expectScreen(showsPauseScreen, 'the pause screen');
      },
    },
  ];
  for (const screen of stillScreens) {
    test(`${screen.name} puts and draws nothing, and runs at most every second frame of a display`, async (t) => {
      const s = session();
      await screen.reach(s);
      const still = await s.recordStill();
      const rate = still.frames / still.seconds;
      t.diagnostic(`${screen.name}: ${still.calls.length} canvas calls, ${rate.toFixed(1)} frames a second`);
      assert.deepEqual(still.calls, [], 'calls that put or draw on a still screen');
      assert.ok(still.frames > 0, 'the program ran no frame');
      assert.ok(rate <= StillFramesPerSecond, `${rate} frames a second on a still screen`);
    });
  }

  test('the pause screen without the focus puts nothing, and a key after the focus is back is answered', async () => {
    const s = session();
    const cdp = await s.context.newCDPSession(s.page);
    // Playwright keeps every page focused; without that emulation a page in front takes the focus.
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
    await s.startGame(2, showsEmptyPlayArea, 'Pills & Viruses');
    const other = await s.context.newPage();
    await other.bringToFront();
    await s.expectScreen(showsPauseScreen, 'the pause screen after the focus went to another page');
    const still = await s.recordStill();
    assert.deepEqual(still.calls, [], 'calls that put or draw without the focus');
    assert.ok(still.frames / still.seconds <= UnfocusedFramesPerSecond, `${still.frames} frames in ${still.seconds} s`);
    await s.page.bringToFront();
    await s.page.waitForFunction(() => document.hasFocus());
    await s.tap('KeyP');
    await s.expectScreen(showsEmptyPlayArea, 'the game after P');
    await other.close();
  });

  test('play puts at most one picture per animation frame, and the program runs its 144 frames a second', async (t) => {
    const s = session();
    await s.startGame(3, showsBricksField, 'the Bricks field');
    await s.tap('Space');
    await s.expectScreen(ballRose, 'the ball in flight');
    const play = await s.record(() => s.page.waitForTimeout(2000));
    const pictures = picturesPerAnimationFrame(play.calls);
    const rates = `${(pictures / play.seconds).toFixed(1)} pictures and ${(play.frames / play.seconds).toFixed(1)} frames a second`;
    t.diagnostic(`Bricks & Paddle, ball in flight: ${rates}, ${play.calls.length} canvas calls`);
    // The ball moves every frame: a picture in every animation frame that a loaded machine leaves.
    assert.ok(pictures / play.seconds >= 10, rates);
    assert.ok(play.frames > pictures, rates);
    // Every frame due since the last animation frame runs in it, each at the time it was due: the
    // program keeps its 144 frames a second, and with them the games' clocks keep the real time.
    assert.ok(Math.abs(play.frames / play.seconds - 144) <= 14, rates);
  });
});
