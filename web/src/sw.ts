// The service worker: after the first visit the page works offline. Every file of the site is
// cached under the build's version; a new build's worker replaces the old cache. The files the
// page has already fetched are taken from the browser's own cache, so a first visit transfers
// the site once.

declare const OBLAST_FILES: string[];
declare const OBLAST_VERSION: string;

const sw = self as unknown as ServiceWorkerGlobalScope;
const cacheName = 'oblast-' + OBLAST_VERSION;

// A file into the cache: from the browser's HTTP cache when the page fetched it already (even
// if stale there: the version in the cache's name is what keeps files together), else from the
// host.
async function keep(cache: Cache, file: string): Promise<void> {
  const response = await fetch(file, { cache: 'force-cache' });
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  await cache.put(file, response);
}

// A file of the site not cached yet (the icon, which the browser itself fetches for the tab) is
// kept as it passes.
async function fetchAndKeep(request: Request): Promise<Response> {
  const response = await fetch(request);
  if (response.ok && response.type === 'basic') {
    const copy = response.clone();
    void caches.open(cacheName).then((cache) => cache.put(request, copy));
  }
  return response;
}

sw.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => Promise.all(OBLAST_FILES.map((file) => keep(cache, file))))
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
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== sw.location.origin) return;
  // The fragment never reaches the server; the folder's own address is the page too.
  const wanted = request.mode === 'navigate' && url.pathname.endsWith('/') ? './index.html' : request;
  event.respondWith(
    caches.match(wanted, { ignoreSearch: true }).then((hit) => hit ?? fetchAndKeep(request)),
  );
});
