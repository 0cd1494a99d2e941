// The reader's web page in a real browser (Debian's Chromium without a
// screen): the same program as zindo-replay, so the canvas at rest must
// equal the replay's shot of the same moment and an export must be the
// replay's export, byte for byte.
//
//   node page_test.mjs PAGE_DIR ZINDO_REPLAY ISSUE_SOURCES
//   (puppeteer-core found through NODE_PATH: build-web/npm/node_modules;
//   ISSUE_SOURCES the issue/ folder, which says where the menu's links are)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test, after, before } from 'node:test';

import { close, launch, serve } from './browser.mjs';
import { readPng } from './png.mjs';

const [pageDir, replay, issueSources] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zindo-web-test-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The setup the browser answers: Sound Blaster Pro stereo, 44 kHz, IRQ 5,
// port 220h; the title is ended by a key. The replay does the same, then
// what the browser does once the menu is up.
const kSetup = '3932';

// The menu page (1..5) and the screen pixel of the line that opens an
// article, from the issue's sources ("@NN" is the line of article NN).
function menuLine(article) {
  const mark = new RegExp(`^@${String(article).padStart(2, '0')}\\b`);
  for (let page = 1; page <= 5; page++) {
    const lines = fs.readFileSync(path.join(issueSources, 'menu', `${page}.txt`), 'utf8').split('\n');
    const row = lines.findIndex((line) => mark.test(line));
    if (row >= 0) return { page, x: 320, y: row * 16 + 8 };
  }
  throw new Error(`no menu line opens article ${article}`);
}
function exportName(article) {
  const source = fs.readFileSync(path.join(issueSources, 'articles', `${String(article).padStart(2, '0')}.txt`), 'utf8');
  return /^export:\s*(\S+)/m.exec(source)[1];
}
const kGallery = menuLine(42);  // with the pictures on its pages 3..5
const kHalfSign = menuLine(17);  // its export name has the half sign
const turns = (from, to) => Array(Math.abs(to - from)).fill(to > from ? 'Right' : 'Left');

function replayScript() {
  const lines = [`0 type ${kSetup}`, '4000 type x', '8000 shot menu1.png'];
  let t = 8000;
  const press = (key) => {
    lines.push(`${t += 100} key ${key} down`, `${t += 40} key ${key} up`);
    t += 600;
  };
  const click = (at) => {
    lines.push(`${t += 100} mouse ${at.x} ${at.y} left`, `${t += 40} mouse ${at.x} ${at.y}`);
    t += 1000;
  };
  press('F3');
  turns(1, kGallery.page).forEach(press);
  click(kGallery);
  press('Right');
  press('Right');
  lines.push(`${t += 500} shot art42p3.png`);
  press('S');
  press('Esc');
  turns(kGallery.page, kHalfSign.page).forEach(press);
  click(kHalfSign);
  press('S');
  press('Esc');
  press('Esc');
  return lines.join('\n') + '\n';
}

let server, browser, reference;

before(async () => {
  // The reference run, in a folder of its own beside a copy of the issue.
  reference = path.join(work, 'replay');
  fs.mkdirSync(reference);
  for (const f of ['zelkofru.n', 'frunzelk.o']) fs.copyFileSync(path.join(pageDir, f), path.join(reference, f));
  fs.writeFileSync(path.join(reference, 'script.txt'), replayScript());
  execFileSync(replay, ['--script', 'script.txt'], { cwd: reference, stdio: ['ignore', 'ignore', 'inherit'] });

  // The served folders: the page, and an issue folder without its archive.
  const missing = path.join(work, 'missing');
  fs.mkdirSync(missing);
  fs.copyFileSync(path.join(pageDir, 'frunzelk.o'), path.join(missing, 'frunzelk.o'));
  server = await serve({ '/': pageDir, '/missing/': missing });
  browser = await launch();
});

after(async () => {
  if (browser) await close(browser);
  if (server) server.server.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// A page of its own browser profile (no service worker of another test's),
// whose console errors and uncaught exceptions are collected and whose
// questions (confirm) are answered yes and recorded.
async function newPage({ viewport = { width: 1280, height: 1100 }, device = null, allowed = [] } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (device) await page.emulate(device); else await page.setViewport(viewport);
  page.problems = [];
  page.questions = [];
  page.on('console', (m) => {
    if (m.type() === 'error' && !allowed.some((a) => m.text().includes(a))) page.problems.push(m.text());
  });
  page.on('pageerror', (e) => page.problems.push(e.message));
  page.on('dialog', (d) => { page.questions.push(d.message()); d.accept(); });
  page.done = async () => { await context.close(); };
  return page;
}
async function openPage(query = '', allowed = []) {
  const page = await newPage({ allowed });
  await page.goto(`${server.base}/index.html${query}`);
  return page;
}

async function until(what, condition, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

const textScreen = (page) => page.evaluate(() => window.zindo.textScreen());
const frames = (page) => page.evaluate(() => window.zindo.frames);
const canvasSize = (page) => page.evaluate(() => [document.getElementById('screen').width,
                                                  document.getElementById('screen').height]);

// No new frame for a while: a fade or a page's drawing is over.
async function settled(page, quietMs = 400) {
  let last = await frames(page), since = Date.now();
  await until('a settled screen', async () => {
    const now = await frames(page);
    if (now !== last) { last = now; since = Date.now(); }
    return Date.now() - since >= quietMs;
  });
}

async function canvasRgb(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array(c.width * c.height * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
    }
    let s = '';
    for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// Waits until the canvas shows exactly the replay's shot.
async function showsShot(page, shot) {
  const want = readPng(path.join(reference, shot));
  let differing = -1;
  try {
    await until(`the canvas to equal ${shot}`, async () => {
      const [w, h] = await canvasSize(page);
      if (w !== want.width || h !== want.height) return false;
      const got = await canvasRgb(page);
      differing = 0;
      for (let i = 0; i < got.length; i += 3) {
        if (got[i] !== want.rgb[i] || got[i + 1] !== want.rgb[i + 1] || got[i + 2] !== want.rgb[i + 2]) differing++;
      }
      return differing === 0;
    });
  } catch (error) {
    await page.screenshot({ path: path.join(os.tmpdir(), `zindo-web-${shot}`) });
    throw new Error(`${error.message} (${differing} pixels differ)`);
  }
}

async function press(page, key) {
  await page.keyboard.press(key, { delay: 40 });
  await settled(page);
}

async function answerSetup(page, keys) {
  await until('the setup dialog', async () => (await textScreen(page)).includes('Choose sound device'));
  for (const k of keys) await page.keyboard.press(`Digit${k}`, { delay: 20 });
}

async function endTitle(page) {
  await until('the title', async () => (await canvasSize(page))[0] === 320);
  await sleep(1500);
  await page.keyboard.press('KeyX', { delay: 40 });
}

// A click on a screen pixel, wherever the canvas lies and however scaled.
async function click(page, at) {
  const box = await page.$eval('#screen', (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height };
  });
  await page.mouse.click(box.left + (at.x + 0.5) * box.sx, box.top + (at.y + 0.5) * box.sy, { delay: 40 });
  await settled(page);
}

// The download of an export: the name the program gave it, the bytes the
// replay's export has.
async function downloaded(folder, name) {
  const want = fs.readFileSync(path.join(reference, name));
  const file = path.join(folder, name);
  await until(`the download of ${name}`, async () => fs.existsSync(file) && fs.statSync(file).size === want.length);
  assert.deepEqual(fs.readFileSync(file), want, name);
}

const cssSize = (page) => page.$eval('#screen', (c) => [c.getBoundingClientRect().width,
                                                        c.getBoundingClientRect().height]);

const level = (page) => page.evaluate(() => window.zindo.audioLevel());

test('the sample issue: setup, menu, music, a click, a page, an export, the end', async () => {
  const page = await openPage();
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
                                                      browserContextId: page.browserContext().id });

  await answerSetup(page, kSetup);
  // Every mode in the same box, the largest 4:3 area above the page's bar
  // (the viewport is 1280x1100, the bar takes far less than 140 pixels).
  assert.deepEqual(await cssSize(page), [1280, 960]);
  await endTitle(page);
  await showsShot(page, 'menu1.png');
  assert.deepEqual(await cssSize(page), [1280, 960]);

  // Alt+Enter is the page's: full screen and back, its Enter never
  // reaching the program (which would open the marked article).
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('Enter', { delay: 40 });
  await page.keyboard.up('AltLeft');
  await until('full screen', () => page.evaluate(() => document.fullscreenElement !== null), 5000);
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('Enter', { delay: 40 });
  await page.keyboard.up('AltLeft');
  await until('the window again', () => page.evaluate(() => document.fullscreenElement === null), 5000);
  await settled(page);
  await showsShot(page, 'menu1.png');

  await until('music at the menu', async () => (await level(page)) > 0.01, 5000);
  assert.ok(server.fetched.includes('/chiptune3/libopenmpt.worklet.js'));
  await press(page, 'F3');
  await until('silence after F3', async () => (await level(page)) === 0, 3000);

  for (const key of turns(1, kGallery.page)) await press(page, `Arrow${key}`);
  await click(page, kGallery);
  await press(page, 'ArrowRight');
  await press(page, 'ArrowRight');
  await showsShot(page, 'art42p3.png');

  await press(page, 'KeyS');
  await downloaded(downloads, exportName(42));
  await press(page, 'Escape');
  for (const key of turns(kGallery.page, kHalfSign.page)) await press(page, `Arrow${key}`);
  await click(page, kHalfSign);
  await press(page, 'KeyS');
  assert.match(exportName(17), /½/);
  await downloaded(downloads, exportName(17));
  await press(page, 'Escape');
  await press(page, 'Escape');
  await until('the end of the run', async () => (await page.evaluate(() => window.zindo.exitCode)) === 0);
  assert.equal(await page.$eval('#start-again', (b) => b.hidden), false);
  await page.click('#start-again');
  await until('the setup again', async () => (await textScreen(page)).includes('Choose sound device'));
  assert.deepEqual(page.problems, []);
  await page.done();
});

test('a missing archive is the fatal error; an issue picked from the disk is read', async () => {
  server.fetches.length = 0;
  const page = await newPage({ allowed: ['404'] });
  // What the page itself fetches, not what the service worker keeps for later.
  await page.setBypassServiceWorker(true);
  await page.goto(`${server.base}/index.html?issue=/missing/`);
  await answerSetup(page, '5');
  await until('the fatal error', async () => (await page.evaluate(() => window.zindo.exitCode)) === 10);
  // Under the program's message, the file and what the server said.
  assert.match(await textScreen(page),
               /Fatal system error\.\n+zelkofru\.n: HTTP 404 Not Found\n\(in http:\/\/127\.0\.0\.1:\d+\/missing\/\)/);

  // The person's own copy of the issue, its names in capitals as a DOS
  // disk gives them.
  const own = path.join(work, 'own');
  fs.mkdirSync(own);
  fs.copyFileSync(path.join(pageDir, 'zelkofru.n'), path.join(own, 'ZELKOFRU.N'));
  fs.copyFileSync(path.join(pageDir, 'frunzelk.o'), path.join(own, 'FRUNZELK.O'));
  const picker = await page.$('#file-picker');
  await picker.uploadFile(path.join(own, 'ZELKOFRU.N'), path.join(own, 'FRUNZELK.O'));
  await answerSetup(page, '5');
  await endTitle(page);
  await showsShot(page, 'menu1.png');

  // The same two files dropped on the page: a new run reads them (the font
  // comes from the archive before the title starts).
  const session = await page.createCDPSession();
  const drop = async (files) => {
    const drag = { items: [], files, dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
      await session.send('Input.dispatchDragEvent', { type, x: 400, y: 300, data: drag });
    }
  };
  // A drop without the archive is refused, naming it, and the issue being
  // read goes on.
  await drop([path.join(own, 'FRUNZELK.O')]);
  await until('the refusal', () => page.$eval('#status', (s) => /zelkofru\.n was not among/.test(s.textContent)));
  assert.deepEqual(page.questions, []);
  await showsShot(page, 'menu1.png');
  // Both files replace the running issue once the person says yes.
  await drop([path.join(own, 'ZELKOFRU.N'), path.join(own, 'FRUNZELK.O')]);
  await answerSetup(page, '5');
  assert.equal(page.questions.length, 1);
  await until('the title of the dropped issue', async () => (await canvasSize(page))[0] === 320);
  // "No sound" fetches no player.
  assert.ok(!server.fetches.some((f) => f.path === '/chiptune3/libopenmpt.worklet.js' && f.dest === 'audioworklet'));
  assert.deepEqual(page.problems, []);
  await page.done();
});

test('a browser that makes no sound: the player refuses the setup', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(() => {
    window.AudioContext = class { constructor() { throw new DOMException('no audio output', 'NotSupportedError'); } };
  });
  await page.goto(`${server.base}/index.html`);
  await answerSetup(page, kSetup);
  await until('the refusal', async () => (await page.evaluate(() => window.zindo.exitCode)) === 250);
  assert.match(await textScreen(page), /Cannot initialize player! Check your setup!/);
  assert.deepEqual(page.problems, []);
  await page.done();
});
