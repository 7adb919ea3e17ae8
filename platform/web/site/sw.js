// Keeps the page's own files, so that after the first visit the page opens with no network. The
// list and the version are the build's (scripts/build-web writes them in); a new build's worker
// takes the new files and drops the old ones.
"use strict";

const Version = "@VERSION@";
const Files = [@FILES@];
const Cache = "skaldrun-" + Version;

self.addEventListener("install", event => {
  event.waitUntil(caches.open(Cache).then(cache => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith("skaldrun-") && name !== Cache)
                                    .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache, anything else of the origin from the network.
self.addEventListener("fetch", event => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(Cache).then(async cache => {
    const kept = await cache.match(event.request, {ignoreSearch: true});
    return kept || fetch(event.request);
  }));
});
