// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page, the game and its data for play without a network. The
// cache is named by a hash of the files, so each build replaces the last.
const CACHE = 'korvanth-@KORVANTH_CACHE_VERSION@';
const ASSETS = [
  './',
@KORVANTH_ASSETS@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(ASSETS)).then(() => self.skipWaiting()));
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
