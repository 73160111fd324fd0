// The page's service worker: a second visit starts with no network, and a phone can put the
// game on its home screen. Files whose names hold their digest (a/) are kept for good and
// served from here first; the page, its settings and scripts come from the network when there
// is one and from here when there is not. tools/website.py fills in the version and the files
// the first frame needs, which it keeps at install.
const VERSION = /*PS_VERSION*/"";
const KEEP = /*PS_KEEP*/[];
const CACHE = 'partysalon';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(KEEP)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// The page names the files it fetched before this worker had it, and every file of its own
// version: the first are kept, and what belongs to no version any more goes.
self.addEventListener('message', (event) => {
  const { keep = [], current = [] } = event.data || {};
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    for (const url of keep) {
      if (!(await cache.match(url))) await cache.add(url).catch(() => {});
    }
    if (!current.length) return;
    const wanted = new Set(current.map((url) => new URL(url, self.registration.scope).href));
    for (const request of await cache.keys()) {
      if (new URL(request.url).pathname.includes('/a/') && !wanted.has(request.url)) await cache.delete(request);
    }
  }));
});

function lasting(url) {
  return url.pathname.includes('/a/');
}

async function fromCacheFirst(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request);
  if (kept) return kept;
  const answer = await fetch(request);
  if (answer.ok) await cache.put(request, answer.clone());
  return answer;
}

// The page is kept without its query: every option opens the same page.
async function fromNetworkFirst(request, url) {
  const cache = await caches.open(CACHE);
  const key = url.pathname.endsWith('/') ? url.origin + url.pathname + 'partysalon.html' : url.origin + url.pathname;
  try {
    const answer = await fetch(request);
    if (answer.ok) await cache.put(key, answer.clone());
    return answer;
  } catch (offline) {
    const kept = await cache.match(key);
    if (kept) return kept;
    throw offline;
  }
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(lasting(url) ? fromCacheFirst(event.request) : fromNetworkFirst(event.request, url));
});

