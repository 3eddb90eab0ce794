// The page as a player downloads it: the site folder holds only what the page needs, and all of it,
// each file gzipped as a web server sends it, stays within 200 KB. The service worker keeps all of
// it on the first visit but the manifest's screenshots, which an install dialog alone fetches.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { gzipSync } from 'node:zlib';

const Site = process.env.VOSTRELIN_WEB_SITE;
const Budget = 200 * 1024;

test('the site is the page, the program, the app manifest with its icons and screenshots, the service worker and the notices, within 200 KB gzipped', () => {
  assert.ok(Site, 'VOSTRELIN_WEB_SITE names the built site folder');
  const files = readdirSync(Site).sort();
  assert.deepEqual(files, [
    'apple-touch-icon.png',
    'copyright.txt',
    'icon-192.png',
    'icon-512.png',
    'icon-maskable-512.png',
    'index.html',
    'manifest.webmanifest',
    'page.css',
    'page.js',
    'screenshot-landscape.png',
    'screenshot-portrait.png',
    'service-worker.js',
    'start.js',
    'vostrelin.js',
    'vostrelin.svg',
    'vostrelin.wasm',
  ]);
  let total = 0;
  let screenshots = 0;
  for (const file of files) {
    const size = gzipSync(readFileSync(join(Site, file)), { level: 9 }).length;
    console.log(`${file}: ${size} bytes gzipped`);
    total += size;
    screenshots += file.startsWith('screenshot-') ? size : 0;
  }
  console.log(`the whole page: ${total} bytes gzipped (budget ${Budget}), ${total - screenshots} of them kept offline`);
  assert.ok(total <= Budget, `${total} bytes gzipped is over the budget of ${Budget}`);
});
