// Precaches the files of one build (all but the launcher's large icons) under a cache named
// after that build, and serves the game from it, so after one visit it starts and plays with no
// network. A new build installs its own cache whole, then the old one is deleted: a page never
// mixes files of two builds.
// web/stamp-build.py fills in the build id and the file list. The new build takes over as soon
// as it is cached; a page that has started keeps playing the build it loaded (the page starts
// the new one at its next start).
const BUILD = "__BUILD__";
const FILES = __FILES__;
const CACHE = "trackpaint-" + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A name with a hash in it always means the same bytes: the HTTP cache may answer (on a
    // first visit the page has just fetched them). The others are asked of the server again,
    // which answers "not modified" when the HTTP cache holds them already.
    await Promise.all(FILES.map(async (file) => {
      const hashed = /\.[0-9a-f]{16}\.[a-z]+$/.test(file);
      const response = await fetch(new Request(file, {cache: hashed ? "default" : "no-cache"}));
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
