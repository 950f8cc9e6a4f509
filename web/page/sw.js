// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page, the game and its data for play without a network. The
// cache is named by a hash of the files, so each build replaces the last.
// It is filled from what the browser already holds: each file is asked for
// again only to check that it is still the one the server has (a 304 by
// its ETag), so a first visit fetches nothing twice.
const CACHE = 'korvanth-@KORVANTH_CACHE_VERSION@';
const ASSETS = [
  './',
@KORVANTH_ASSETS@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    // The page is one file under two names.
    .then((cache) => Promise.all(ASSETS.filter((url) => url !== './index.html').map(async (url) => {
      const response = await fetch(new Request(url, { cache: 'no-cache' }));
      if (!response.ok) throw new Error(`${url}: ${response.status}`);
      if (url === './') await cache.put('./index.html', response.clone());
      await cache.put(url, response);
    })))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('korvanth-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's parameters (?speed=2) name no other file.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
