// Precaches every file of one build under a cache named after that build, and serves the game
// from it, so after one visit it starts and plays with no network. A new build installs its own
// cache whole, then the old one is deleted: a page never mixes files of two builds.
// web/stamp-build.py fills in the build id and the file list.
const BUILD = "__BUILD__";
const FILES = __FILES__;
const CACHE = "trackpaint-" + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // cache: "reload" goes past the HTTP cache, which may still hold the previous build.
    await Promise.all(FILES.map(async (file) => {
      const response = await fetch(new Request(file, {cache: "reload"}));
      if (!response.ok) throw new Error(file + ": HTTP " + response.status);
      await cache.put(file, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("trackpaint-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's own address may carry parameters (?analytics=...).
    const hit = await cache.match(request, {ignoreSearch: request.mode === "navigate"});
    return hit || fetch(request);
  })());
});
