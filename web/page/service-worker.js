// The page offline: every file of the page, its program, the music
// player's worklet and the sample issue kept in a cache after the first
// visit, and served from there, so the issue opens without a network (from
// a phone's home screen too). The build writes the list of files and the
// cache's name, a hash of their contents: a new build is a new cache, and
// the old one goes once the new one is whole.
const kCache = 'zindo-@CACHE_VERSION@';
const kFiles = [/* @CACHE_FILES@ */];
// The music player's library, a script of 1.7 MB, is put in the cache once
// the worker is activated rather than while it installs: a script cached
// during the install is compiled there at once for a code cache, some MiB
// more of the page's process while the page starts; cached later, it is
// compiled only where it runs, in the audio worklet.
const kAfterInstall = [/* @CACHE_FILES_AFTER_INSTALL@ */];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

// The page is taken over once the cache is whole. Should the library not
// come now, the caches of earlier builds stay, and the fetches below fall
// back on them.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kAfterInstall))
    .then(() => caches.keys())
    .then((names) => Promise.all(names.filter((n) => n.startsWith('zindo-') && n !== kCache)
      .map((n) => caches.delete(n))))
    .catch(() => {})
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the page itself, index.html, at
// its folder's address and whatever its query: ?issue= names a folder,
// not another page); anything else, and whatever the cache lacks, from
// the network, and without one from an earlier build's cache.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const page = request.mode === 'navigate';
  const key = page ? new URL('index.html', self.location.href).href : request;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(key, { ignoreSearch: page }))
    .then((cached) => cached || fetch(request).catch((failure) => caches.match(key, { ignoreSearch: page })
      .then((older) => older || Promise.reject(failure)))));
});
