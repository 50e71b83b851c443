// The service worker: after the first visit the page works offline. Every file of the site is
// cached under the build's version; a new build's worker replaces the old cache.

declare const OBLAST_FILES: string[];
declare const OBLAST_VERSION: string;

const sw = self as unknown as ServiceWorkerGlobalScope;
const cacheName = 'oblast-' + OBLAST_VERSION;

sw.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(OBLAST_FILES))
      .then(() => sw.skipWaiting()),
  );
});

sw.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('oblast-') && n !== cacheName).map((n) => caches.delete(n))))
      .then(() => sw.clients.claim()),
  );
});

sw.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== sw.location.origin) return;
  // The fragment never reaches the server: every address of the page is index.html.
  event.respondWith(
    caches.match(request, { ignoreSearch: true }).then((hit) => hit ?? fetch(request)),
  );
});
