// The page offline: every file of the page, its program, the music
// player's worklet and the sample issue kept in a cache after the first
// visit, and served from there, so the issue opens without a network (from
// a phone's home screen too). The build writes the list of files and the
// cache's name, a hash of their contents: a new build is a new cache, and
// the old one goes once the new one is whole.
const kCache = 'zindo-@CACHE_VERSION@';
const kFiles = [/* @CACHE_FILES@ */];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('zindo-') && n !== kCache)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the page itself, index.html, at
// its folder's address and whatever its query: ?issue= names a folder,
// not another page); anything else, and whatever the cache lacks, from
// the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(page ? new URL('index.html', self.location.href).href : request, { ignoreSearch: page }))
    .then((cached) => cached || fetch(request)));
});
