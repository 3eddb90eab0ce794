// The service worker of the bare page served from a cache (bench/measure_web.mjs serves the bare
// page with a registration of this worker beside it, in a folder of its own). It does what the
// collection's worker does for a visit, and nothing else: it keeps the page in a cache when it is
// installed, takes over the page that registered it, and answers every later request from that cache
// by its exact address, going to the server only for what the cache lacks. The bare page's first
// picture through it is the floor that any page answered by a cache-first worker pays: the worker's
// fetch event and the cache's lookup, with none of the collection's own work.
'use strict';

var Cache = 'bare-page';
// Relative to this worker's folder.
var Files = ['page.html'];

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches.open(Cache).then(function (cache) {
      return cache.addAll(Files.map(function (file) {
        return new Request(file, { cache: 'reload' });
      }));
    })
  );
});

// The page that registered the worker is controlled from then on, as the collection's is, so that it
// can be opened again through the worker at once.
self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(
    caches.open(Cache).then(function (cache) {
      return cache.match(event.request);
    }).then(function (kept) {
      return kept || fetch(event.request);
    })
  );
});
