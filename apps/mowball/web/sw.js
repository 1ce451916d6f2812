'use strict';
// Keeps this build's files in the browser, so that after one visit the game starts and plays with the
// network off. Each build has its own cache (scripts/build-web writes the build's id below). A new build
// is fetched in the background and waits; the page lets it take over only at its next start, before a
// level runs, and then reloads. Progress lives in IndexedDB, apart from these caches, and is kept.
const build = '@MOWBALL_BUILD@';
const cacheName = 'mowball-' + build;
const files = ['./', 'index.html', 'mowball.js', 'mowball.wasm', 'mowball.data', 'manifest.webmanifest',
               'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  // Every file fresh from the server, so the cache holds one build, not a mix with the HTTP cache's.
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'mowball: take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('mowball-') && k !== cacheName).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries the game's options: any query opens the same cached page.
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
