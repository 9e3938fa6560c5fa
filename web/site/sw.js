// The offline copy: every file of the build is cached at install, and served from the cache
// first (the query of a page such as "?seed=1" does not make it another file). A new build has
// another version, so its worker caches afresh and drops the old copy.
//
// The install takes what the page has just downloaded from the browser's own cache: each file is
// only revalidated with the host (a 304 and no body while it is unchanged), never fetched a
// second time; a file the page has not fetched, or that changed, comes whole.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'broadside-' + VERSION;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES.map(function(f) { return new Request(f, {cache: 'no-cache'}); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(n) {
      return n.startsWith('broadside-') && n !== CACHE;
    }).map(function(n) { return caches.delete(n); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(event.request, {ignoreSearch: true}).then(function(hit) {
      return hit || fetch(event.request);
    });
  }));
});
