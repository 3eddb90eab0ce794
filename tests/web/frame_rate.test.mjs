// How often the page's canvas shows a new picture, measured in the page without asking the program
// anything: the canvas as a video stream (captureStream) gives one video frame per picture the
// program puts on it, whatever drives its loop. Measured on the menu, where nothing moves, in
// Pills & Viruses, whose clock ticks ten times a second, and in Bricks & Paddle with the ball in
// flight, which changes every frame; printed, and held to the program's own pace: never above its
// target of 144 frames a second, and no slide show while the ball flies.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { useSessions } from './support/browser.mjs';
import { showsEmptyPlayArea } from './support/canvas.mjs';
import { ballRose, showsBricksField } from './support/games.mjs';

const Seconds = 3;

// Video frames of the canvas per second over `seconds`, counted in the page, and beside them the
// page's own frames (requestAnimationFrame callbacks) per second, the display's refresh.
async function canvasPicturesPerSecond(page, seconds) {
  return page.evaluate(async (milliseconds) => {
    const track = document.getElementById('screen').captureStream().getVideoTracks()[0];
    const reader = new MediaStreamTrackProcessor({ track }).readable.getReader();
    const timeUp = (deadline) => new Promise((done) => setTimeout(() => done(null), deadline - performance.now()));
    const start = performance.now();
    const deadline = start + milliseconds;
    let refreshes = 0;
    const refresh = () => {
      if (performance.now() < deadline) {
        ++refreshes;
        requestAnimationFrame(refresh);
      }
    };
    requestAnimationFrame(refresh);
    let pictures = 0;
    for (;;) {
      const result = await Promise.race([reader.read(), timeUp(deadline)]);
      if (!result || result.done) {
        break;
      }
      result.value.close();
      ++pictures;
    }
    const elapsed = (performance.now() - start) / 1000;
    await reader.cancel();
    track.stop();
    return { pictures: pictures / elapsed, refresh: refreshes / elapsed };
  }, seconds * 1000);
}

describe('the page frame rate', () => {
  const { session } = useSessions({ before, after, beforeEach, afterEach });

  test('the canvas shows new pictures at the program\'s pace, 144 a second at most', async (t) => {
    const s = session();
    const rates = {};
    rates.menu = await canvasPicturesPerSecond(s.page, Seconds);

    await s.startGame(2, showsEmptyPlayArea, 'Pills & Viruses');
    rates['Pills & Viruses'] = await canvasPicturesPerSecond(s.page, Seconds);
    await s.tap('Escape');

    await s.startGame(3, showsBricksField, 'Bricks & Paddle');
    await s.tap('Space');
    await s.expectScreen(ballRose, 'the ball in flight');
    rates['Bricks & Paddle, ball in flight'] = await canvasPicturesPerSecond(s.page, Seconds);

    for (const [scene, rate] of Object.entries(rates)) {
      const line = `${scene}: ${rate.pictures.toFixed(1)} canvas pictures a second (the page refreshes ${rate.refresh.toFixed(1)} times a second)`;
      t.diagnostic(line);
      console.log(`frame rate, ${line}`);
      assert.ok(rate.pictures <= 150, `${scene}: ${rate.pictures} pictures a second, above the target of 144`);
    }
    // The ball moves 300 pixels a second: every frame is a new picture. Under load frames get
    // longer, but never this long.
    assert.ok(rates['Bricks & Paddle, ball in flight'].pictures >= 20, JSON.stringify(rates));
  });
});
