// The page starts: opened anew (a new browser context, nothing cached), it shows the menu, and its
// start-up stays within loose limits: from navigation to the first picture, and the program's own
// part of it, from its window opening (its first line of log) to its first picture (the canvas, the
// font rasterised from the embedded font into its atlas, the first frame). The limits are many times
// what a busy machine takes, so that a busy machine passes and only start-up work grown by a large
// factor fails; bench/measure_web.mjs gives the figures, against the bare page
// (docs/performance.md). The best of a few loads is checked, as one load may be held up by the
// machine. What the first picture no longer waits for is checked whatever the load: the first
// main-loop call, an animation frame, and the browser's pad service, which starts when the page
// first listens for pads.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, test } from 'node:test';

import { Session, useSessions } from './support/browser.mjs';
import { recordPage } from './support/page_record.mjs';

const Loads = 3;
// Over a hundred times the program's own start-up on a quiet machine (under 10 ms), and three times
// what a load of 25 on two cores gave when it was four times longer (about 300 ms).
const ProgramStartUpLimitMs = 1000;
// The whole first picture: fetching and compiling the WebAssembly included.
const FirstPictureLimitMs = 8000;

class RecordedSession extends Session {
  async preparePage(page) {
    await page.addInitScript(recordPage);
  }
}

const { reopen } = useSessions({ before, after, beforeEach, afterEach }, { open: false });

test('the page starts and shows its first picture, the menu, within loose limits', async (t) => {
  const loads = [];
  for (let i = 0; i < Loads; ++i) {
    // Opening waits for the menu on the canvas.
    const s = await reopen(t, { kind: RecordedSession });
    await s.page.waitForFunction(() => window.vostrelinRecord.padsListened !== null, null, { timeout: 10_000 });
    loads.push(
      await s.page.evaluate(() => {
        const record = window.vostrelinRecord;
        const first = record.calls[0];
        return {
          firstPicture: first.time,
          windowOpened: record.windowOpened,
          inAnimationFrame: first.frame !== null,
          loopFramesBefore: first.loopFrames,
          padsListened: record.padsListened,
        };
      }),
    );
  }
  t.diagnostic(`start-ups (ms): ${JSON.stringify(loads)}`);
  assert.ok(loads.every((l) => l.windowOpened !== null), 'the program wrote no line of log as its window opened');
  for (const l of loads) {
    assert.equal(l.loopFramesBefore, 0, 'the first picture waited for the main loop to call a frame');
    assert.equal(l.inAnimationFrame, false, 'the first picture waited for an animation frame');
    assert.ok(l.padsListened > l.firstPicture, 'the page listened for pads before its first picture');
  }
  const firstPicture = Math.min(...loads.map((l) => l.firstPicture));
  const programStartUp = Math.min(...loads.map((l) => l.firstPicture - l.windowOpened));
  assert.ok(firstPicture < FirstPictureLimitMs, `the first picture came ${firstPicture.toFixed(0)} ms after navigation at best`);
  assert.ok(
    programStartUp < ProgramStartUpLimitMs,
    `the program's first picture came ${programStartUp.toFixed(0)} ms after its window opened at best`,
  );
});
