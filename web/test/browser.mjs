// What the page's tests and measurements share: a static server for a
// folder (the page as any web host would serve it), and Debian's Chromium
// without a screen, driven through puppeteer-core.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require(process.env.ZINDO_PUPPETEER || 'puppeteer-core');
// Phones and tablets as puppeteer describes them (size, pixel ratio, touch).
export const devices = puppeteer.KnownDevices;

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};

// Serves each folder of roots under its own prefix ('/' for the page).
// Returns the server and its base address; the paths of the files it sent
// are recorded in fetched, and every request in fetches with its
// Sec-Fetch-Dest (the page's worklet, its script, or 'empty' for the
// fetches of the page and of its service worker) and its status.
// A fault (faults[path]) answers a request in its own way when it returns
// true.
export async function serve(roots, faults = {}) {
  const fetched = [];
  const fetches = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const prefix = Object.keys(roots).sort((a, b) => b.length - a.length).find((p) => url.pathname.startsWith(p));
    let file = prefix !== undefined
      ? path.join(roots[prefix], decodeURIComponent(url.pathname.slice(prefix.length))) : null;
    // A folder is its index.html, as static hosts serve it.
    if (file && url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    const found = file && fs.existsSync(file) && fs.statSync(file).isFile();
    fetches.push({ path: url.pathname, dest: request.headers['sec-fetch-dest'] || '', status: found ? 200 : 404 });
    if (!found) {
      response.writeHead(404);
      response.end();
      return;
    }
    fetched.push(url.pathname);
    if (faults[url.pathname] && faults[url.pathname](request, response, file)) return;
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                              'Content-Length': fs.statSync(file).size });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}`, fetched, fetches };
}

export const kChromiumFlags = [
  '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zindo-chromium-'));
  const args = [...kChromiumFlags, `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args, ignoreDefaultArgs: true, pipe: true,
  });
  browser.profile = profile;
  return browser;
}

export async function close(browser) {
  await browser.close();
  fs.rmSync(browser.profile, { recursive: true, force: true });
}

// The menu page (1..5) and the screen pixel of the line that opens an
// article, from the issue's sources ("@NN" is the line of article NN).
export function menuLineOf(issueSources, article) {
  const mark = new RegExp(`^@${String(article).padStart(2, '0')}\\b`);
  for (let page = 1; page <= 5; page++) {
    const lines = fs.readFileSync(path.join(issueSources, 'menu', `${page}.txt`), 'utf8').split('\n');
    const row = lines.findIndex((line) => mark.test(line));
    if (row >= 0) return { page, x: 320, y: row * 16 + 8 };
  }
  throw new Error(`no menu line opens article ${article}`);
}
