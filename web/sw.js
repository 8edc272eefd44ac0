// The page's service worker: the offline copy of the game. Every file of the build is kept in one
// cache as it is fetched (and the rest filled in once the page has its content), so a second visit
// starts and plays with no network. The file names carry a hash of their content, so files of
// different builds never clash; the page itself is asked of the network first on every start and
// taken from the cache only when the network fails, so a new build is picked up on the next start.
// A new worker waits until no page of the old one is open (no skipWaiting), never replacing the
// files under a running battle.
"use strict";
// Written by tools/web/package_site.py: the build's files, relative to the worker's folder.
const files = [] /*files*/;
const cacheName = "chalice";
const scope = new URL("./", self.location).pathname;
const known = new Set(files);

function pathOf(url) {
  const at = new URL(url);
  return at.origin === self.location.origin && at.pathname.startsWith(scope) ? decodeURIComponent(at.pathname.slice(scope.length)) : null;
}

// The page and the files it needs before its first frame; the content follows.
const shell = files.filter((name) => !name.startsWith("content/") || /^content\/definitions\.[^/]+\.json$/.test(name));

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(["./", ...shell])));
});

// Files of other builds go once this build's worker takes over: no page of theirs is open then.
async function prune() {
  const cache = await caches.open(cacheName);
  for (const request of await cache.keys()) {
    const path = pathOf(request.url);
    if (path !== "" && !known.has(path)) await cache.delete(request);
  }
}

// Fetches into the cache every file not there yet, a few at a time; a failed one waits for the next try.
let filling = null;
function fill() {
  filling = filling || (async () => {
    const cache = await caches.open(cacheName);
    const missing = [];
    for (const name of files) if (!(await cache.match(name))) missing.push(name);
    async function worker() {
      while (missing.length) {
        const name = missing.shift();
        try {
          const reply = await fetch(name);
          if (reply.ok) await cache.put(name, reply);
        } catch (error) { /* tried again on the next fill */ }
      }
    }
    await Promise.all([worker(), worker(), worker()]);
  })().finally(() => { filling = null; });
  return filling;
}

self.addEventListener("activate", (event) => {
  event.waitUntil(prune().then(() => self.clients.claim()));
});

self.addEventListener("message", (event) => {
  if (event.data === "fill") event.waitUntil(fill());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const path = pathOf(request.url);
  if (path === null) return;
  if (request.mode === "navigate" || path === "" || path === "index.html") {
    event.respondWith((async () => {
      const cache = await caches.open(cacheName);
      try {
        const reply = await fetch(request);
        if (reply.ok) await cache.put("./", reply.clone());
        return reply;
      } catch (error) {
        const kept = await cache.match("./");
        if (kept) return kept;
        throw error;
      }
    })());
    return;
  }
  if (!known.has(path)) return; // the portal's services and anything else: the network's
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const kept = await cache.match(path);
    if (kept) return kept;
    const reply = await fetch(request);
    if (reply.ok) await cache.put(path, reply.clone());
    return reply;
  })());
});
