// The page served by a strict host. Its own Content-Security-Policy (its <meta>) allows nothing but
// the page's own origin; served with that policy again as a response header, and with a host's
// `script-src 'self' 'wasm-unsafe-eval'; style-src 'self'`, the page plays on a desktop and on a
// phone, closes, starts offline from its service worker and is installable, and breaks neither
// policy: a listener for securitypolicyviolation is in the page before any script of the page runs,
// and the console holds no error (useSessions checks it after each test).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { Session, StartTimeout, inInstallingProfile, siteFolder, useSessions } from './support/browser.mjs';
import { menuRowPoint, selectedRow, showsMenu, showsPauseScreen } from './support/canvas.mjs';
import { fallingPiece, showsBricksField, showsWell } from './support/games.mjs';
import { serveSite } from './support/site_server.mjs';
import { Phone, TouchSession } from './support/touch.mjs';

// The policy of the page's <meta>, as directive -> its sources.
function pagePolicy() {
  const html = readFileSync(join(siteFolder(), 'index.html'), 'utf8');
  const meta = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
  assert.ok(meta, 'index.html has no Content-Security-Policy <meta>');
  return meta[1];
}

const parse = (policy) =>
  new Map(
    policy
      .split(';')
      .map((d) => d.trim().split(/\s+/))
      .filter((d) => d[0])
      .map(([name, ...sources]) => [name, sources]),
  );

test("the page's own policy allows its own origin alone, WebAssembly's compilation besides", () => {
  const policy = parse(pagePolicy());
  // Each directive and the sources it may allow at most; 'none' is stricter than any.
  const most = {
    'default-src': ["'self'"],
    'script-src': ["'self'", "'wasm-unsafe-eval'"],
    'style-src': ["'self'"],
    'img-src': ["'self'"],
    'connect-src': ["'self'"],
    'worker-src': ["'self'"],
    'manifest-src': ["'self'"],
    'object-src': [],
    'base-uri': [],
    'form-action': [],
  };
  for (const [directive, allowed] of Object.entries(most)) {
    const sources = policy.get(directive);
    assert.ok(sources, `no ${directive}`);
    const isNone = sources.length === 1 && sources[0] === "'none'";
    assert.ok(isNone || (sources.length > 0 && sources.every((s) => allowed.includes(s))), `${directive} ${sources.join(' ')}`);
  }
  for (const [directive, sources] of policy) {
    assert.ok(directive in most || sources.every((s) => s === "'self'" || s === "'none'"), `${directive} ${sources.join(' ')}`);
  }
});

// The page with a record of every violation of a policy that it reports.
const watched = (Base) =>
  class extends Base {
    async preparePage(page) {
      await super.preparePage(page);
      await page.addInitScript(() => {
        window.policyViolations = [];
        document.addEventListener(
          'securitypolicyviolation',
          (e) => window.policyViolations.push(`${e.effectiveDirective}: ${e.blockedURI} (${e.sourceFile}:${e.lineNumber})`),
          true,
        );
      });
    }
  };
const WatchedSession = watched(Session);
const WatchedTouchSession = watched(TouchSession);

const violations = (s) => s.page.evaluate(() => window.policyViolations);

const policies = [
  { name: "the page's own policy", policy: pagePolicy },
  { name: "a host's script-src 'self' 'wasm-unsafe-eval'; style-src 'self'", policy: () => "script-src 'self' 'wasm-unsafe-eval'; style-src 'self'" },
];

for (const { name, policy } of policies) {
  describe(`served with ${name} as a header`, () => {
    const headers = { 'Content-Security-Policy': policy() };
    const { reopen } = useSessions({ before, after, beforeEach, afterEach }, { open: false, headers });

    test('the page plays, pauses and closes on a desktop', async (t) => {
      const s = await reopen(t, { kind: WatchedSession });
      assert.deepEqual(
        await s.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON()),
        { x: 0, y: 0, left: 0, top: 0, width: 768, height: 816, right: 768, bottom: 816 },
        'the canvas does not fill the page: no style',
      );
      await s.startGame(1, showsWell, 'the well');
      await s.tap('Space');
      await s.expectScreen((x) => fallingPiece(x).length === 4, 'a falling piece');
      await s.tap('KeyP');
      await s.expectScreen(showsPauseScreen, 'the pause screen');
      await s.tap('KeyP');
      await s.expectScreen((x) => fallingPiece(x).length === 4, 'the game again');
      await s.tap('Escape');
      await s.expectScreen((x) => showsMenu(x) && selectedRow(x) === 1, 'the menu');
      await s.tap('Escape');
      await s.page.waitForFunction(() => document.getElementById('again').checkVisibility());
      assert.deepEqual(await violations(s), []);
    });

    test('the phone shows its controls beside the canvas, and a tap starts a game', async (t) => {
      const s = await reopen(t, { width: Phone.width, height: Phone.height, kind: WatchedTouchSession });
      const pad = await s.page.getByRole('group', { name: 'Direction pad' }).boundingBox();
      const canvas = await s.canvasBox();
      assert.ok(pad && pad.width >= 150 && pad.y >= canvas.y + canvas.height, `the pad ${JSON.stringify(pad)}`);
      await s.tapAt(await s.pagePoint(...menuRowPoint(3)));
      await s.expectScreen(showsBricksField, 'Bricks & Paddle started by a tap');
      assert.deepEqual(await violations(s), []);
    });

    test('the page starts offline from its service worker', async (t) => {
      const s = await reopen(t, { kind: WatchedSession });
      await s.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: StartTimeout });
      await s.context.setOffline(true);
      await s.page.reload({ waitUntil: 'load' });
      await s.expectScreen(showsMenu, 'the menu offline', { timeout: StartTimeout });
      await s.startGame(1, showsWell, 'the well offline');
      assert.deepEqual(await violations(s), []);
    });

    test('Chromium finds the page installable', async () => {
      const site = await serveSite(siteFolder(), {}, { headers });
      try {
        await inInstallingProfile(site, ({ errors }) => assert.deepEqual(errors, [], 'installability errors'));
      } finally {
        await site.close();
      }
    });
  });
}
