// Keeps the page's files so that after one visit it starts without a network. The version is
// made from the files at build time: a new build is a new worker, which the browser fetches on
// the next visit with a network; it keeps the new files and drops the old ones.
'use strict';
const version = '@PAGE_VERSION@';
const kept = 'chessrec-' + version;
// The page itself, the program, its icons and the engine's worker, as the build lists them.
const files = [@PAGE_FILES@];

self.addEventListener('install', event => {
  // Fetched afresh, past the browser's HTTP cache, so the new version is kept whole.
  event.waitUntil(caches.open(kept)
    .then(cache => cache.addAll(files.map(f => new Request(f, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('chessrec-') && n !== kept).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The kept files first, the network for anything else (and for all of it when nothing is kept).
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kept).then(async cache => {
    const found = await cache.match(request, {ignoreSearch: true}) ||
      (request.mode === 'navigate' ? await cache.match('./') : undefined);
    return found || fetch(request);
  }));
});
