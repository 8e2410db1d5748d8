// Keeps the guide's files, so that after one visit it starts and reloads with no network.
// Each build has a cache of its own, named by the files' content, and its files are asked for
// by that name too: a new build is fetched in full and the old cache dropped.
const cacheName = "lha-guide-@BUILD@";
const files = ["./", "lha-guide.js?@BUILD@", "lha-guide.wasm?@BUILD@", "manifest.webmanifest",
               "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== cacheName)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    // The page from the network while there is one, so that a new build shows at once.
    event.respondWith(fetch(request).catch(() => caches.open(cacheName)
      .then((cache) => cache.match("./"))
      .then((page) => page ?? Response.error())));
    return;
  }
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(request))
    .then((kept) => kept ?? fetch(request)));
});
