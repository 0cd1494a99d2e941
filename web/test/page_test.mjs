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

import { close, devices, launch, menuLineOf, serve } from './browser.mjs';
import { readPng } from './png.mjs';

const [pageDir, replay, issueSources] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zindo-web-test-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The setup the browser answers: Sound Blaster Pro stereo, 44 kHz, IRQ 5,
// port 220h; the title is ended by a key. The replay does the same, then
// what the browser does once the menu is up.
const kSetup = '3932';

const menuLine = (article) => menuLineOf(issueSources, article);
function exportName(article) {
  const source = fs.readFileSync(path.join(issueSources, 'articles', `${String(article).padStart(2, '0')}.txt`), 'utf8');
  return /^export:\s*(\S+)/m.exec(source)[1];
}
const kGallery = menuLine(42);  // with the pictures on its pages 3..5
const kHalfSign = menuLine(17);  // its export name has the half sign
const turns = (from, to) => Array(Math.abs(to - from)).fill(to > from ? 'Right' : 'Left');

function replayScript(gallery = kGallery, halfSign = kHalfSign) {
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
  click(gallery);
  press('Right');
  press('Right');
  lines.push(`${t += 500} shot art42p3.png`);
  press('S');
  press('Esc');
  turns(kGallery.page, kHalfSign.page).forEach(press);
  click(halfSign);
  press('S');
  press('Esc');
  press('Esc');
  return lines.join('\n') + '\n';
}

let server, browser, reference;

// A run of zindo-replay in a folder of its own beside a copy of the issue;
// returns the folder.
function replayRun(name, script) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  for (const f of ['zelkofru.n', 'frunzelk.o']) fs.copyFileSync(path.join(pageDir, f), path.join(folder, f));
  fs.writeFileSync(path.join(folder, 'script.txt'), script);
  execFileSync(replay, ['--script', 'script.txt'], { cwd: folder, stdio: ['ignore', 'ignore', 'inherit'] });
  return folder;
}

before(async () => {
  reference = replayRun('replay', replayScript());

  // The served folders: the page, and an issue folder without its archive.
  const missing = path.join(work, 'missing');
  fs.mkdirSync(missing);
  fs.copyFileSync(path.join(pageDir, 'frunzelk.o'), path.join(missing, 'frunzelk.o'));
  // And the issue again, its archive's first fetch broken off half way.
  const cut = path.join(work, 'cut');
  fs.mkdirSync(cut);
  for (const f of ['zelkofru.n', 'frunzelk.o']) fs.copyFileSync(path.join(pageDir, f), path.join(cut, f));
  let cuts = 0;
  const cutOnce = (request, response, file) => {
    if (cuts++ > 0) return false;
    const bytes = fs.readFileSync(file);
    response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length });
    response.write(bytes.subarray(0, bytes.length >> 1), () => setTimeout(() => response.destroy(), 100));
    return true;
  };
  server = await serve({ '/': pageDir, '/missing/': missing, '/cut/': cut }, { '/cut/zelkofru.n': cutOnce });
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
    // Through a 2D canvas of its own: the screen's may be WebGL's.
    const c = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = c.width;
    copy.height = c.height;
    const context = copy.getContext('2d');
    context.drawImage(c, 0, 0);
    const rgba = context.getImageData(0, 0, c.width, c.height).data;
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
async function showsShot(page, shot, folder = reference) {
  const want = readPng(path.join(folder, shot));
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

async function readSampleIssue(drawing, query) {
  const page = await openPage(query);
  assert.equal(await page.evaluate(() => window.zindo.drawing), drawing);
  const downloads = path.join(work, `downloads-${drawing}`);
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
}
// Every way the page draws: WebGL 2 and WebGL 1, which the test's browser
// has only in software (asked for by the address), and the 2D canvas the
// page takes then, as without WebGL.
for (const [drawing, query] of [['2d', ''], ['webgl2', '?draw=webgl2'], ['webgl', '?draw=webgl']]) {
  test(`the sample issue (drawn by ${drawing}): setup, menu, music, a click, a page, an export, the end`,
       () => readSampleIssue(drawing, query));
}

// What the program writes in a retrace's blank is in the frame shown at
// the blank's end. A key the page had while the program slept towards
// retrace j is taken at j + 1; the menu moves its mark then and writes the
// mark's colours in the blank of j + 2, so the canvas is drawn with them
// while the program is still at j + 2 (a copy of the card taken as each
// blank began would show them only at j + 3). Counted in the program's
// retraces, whatever the clock does.
test('the menu\'s mark, its colours written in the blank, is in the frame shown at the blank\'s end', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(() => {
    const seen = { keyAt: -1, drawnAt: [] };
    window.blankCheck = seen;
    addEventListener('keydown', () => {
      seen.keyAt = window.zindo.retraces();
      seen.drawnAt = [];
    }, true);
    for (const [kind, name] of [[WebGL2RenderingContext, 'drawArrays'], [WebGLRenderingContext, 'drawArrays'],
                                [CanvasRenderingContext2D, 'putImageData']]) {
      const draw = kind.prototype[name];
      kind.prototype[name] = function (...args) {
        if (window.zindo) seen.drawnAt.push(window.zindo.retraces());
        return draw.apply(this, args);
      };
    }
  });
  await page.goto(`${server.base}/index.html`);
  await answerSetup(page, '5');
  await endTitle(page);
  await showsShot(page, 'menu1.png');
  // Down turns to page 2 and marks its first line, Down marks line 1; then
  // the mark goes between lines 2 and 1.
  for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp', 'ArrowDown', 'ArrowUp']) {
    await page.keyboard.press(key);
    await settled(page);
  }
  for (const key of ['ArrowDown', 'ArrowUp', 'ArrowDown', 'ArrowUp', 'ArrowDown', 'ArrowUp']) {
    await sleep(Math.random() * 20);
    await page.keyboard.press(key);
    await settled(page);
    const { keyAt, drawnAt } = await page.evaluate(() => window.blankCheck);
    assert.deepEqual(drawnAt, [keyAt + 2], key);
  }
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
  // Start again asks the server again for what it did not have.
  const asked = () => server.fetches.filter((f) => f.path === '/missing/zelkofru.n').length;
  const before = asked();
  await page.click('#start-again');
  await answerSetup(page, '5');
  await until('the fatal error again', async () => (await page.evaluate(() => window.zindo.exitCode)) === 10);
  assert.equal(asked(), before + 1);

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

// ---------------------------------------------------------------- touch ---

const kPhone = devices['iPhone 12'];  // 390x844 CSS pixels, 3 device pixels each, touch
const kPhoneLandscape = devices['iPhone 12 landscape'];

async function tapAt(page, x, y) {
  await page.touchscreen.tap(x, y);
  await sleep(120);
}
// A button of the key strip, by the key it types.
async function tapKey(page, code) {
  const box = await until(`the ${code} button`, async () => {
    const button = await page.$(`#keys button[data-code="${code}"]`);
    return button && (await button.boundingBox());
  });
  await tapAt(page, box.x + box.width / 2, box.y + box.height / 2);
}
const screenBox = (page) => page.$eval('#screen', (c) => {
  const r = c.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, w: c.width, h: c.height };
});
// A finger across the screen's middle: toward the left turns to the next page.
async function swipe(page, towardLeft) {
  const b = await screenBox(page);
  const y = Math.round(b.top + b.height / 2);
  const [from, to] = towardLeft ? [0.8, 0.2] : [0.2, 0.8];
  await page.touchscreen.touchStart(Math.round(b.left + b.width * from), y);
  await page.touchscreen.touchMove(Math.round(b.left + b.width * (from + to) / 2), y);
  await page.touchscreen.touchMove(Math.round(b.left + b.width * to), y);
  await page.touchscreen.touchEnd();
  await settled(page);
}
// Where a tap at a whole CSS pixel near the screen pixel lands, in screen pixels.
async function tapPoint(page, at) {
  const b = await screenBox(page);
  const x = Math.round(b.left + (at.x + 0.5) * b.width / b.w), y = Math.round(b.top + (at.y + 0.5) * b.height / b.h);
  return { css: { x, y }, screen: { x: Math.floor((x - b.left) * b.w / b.width), y: Math.floor((y - b.top) * b.h / b.height),
                                    page: at.page } };
}

test('by touch alone on a phone: the dialog, the title, a swipe, a tap, article 42 page 3, the end', async () => {
  const page = await newPage({ device: kPhone });
  await page.goto(`${server.base}/index.html`);
  await until('the setup dialog', async () => (await textScreen(page)).includes('Choose sound device'));
  assert.equal(await page.$eval('#keys', (k) => k.hidden), false);
  // Each question's digits on the strip; each tap types one.
  for (const d of kSetup) {
    const before = await textScreen(page);
    await tapKey(page, `Digit${d}`);
    await until('the next question', async () => (await textScreen(page)) !== before || (await canvasSize(page))[0] === 320);
  }
  await until('the title', async () => (await canvasSize(page))[0] === 320);
  await sleep(1500);
  // "Press any key" is a tap.
  const title = await screenBox(page);
  await tapAt(page, title.left + title.width / 2, title.top + title.height / 2);
  await until('the menu', async () => (await canvasSize(page))[0] === 640);
  await settled(page);
  await tapKey(page, 'F3');
  await settled(page);
  for (const key of turns(1, kGallery.page)) await swipe(page, key === 'Right');
  const tap = await tapPoint(page, kGallery);
  await tapAt(page, tap.css.x, tap.css.y);
  await settled(page);
  await swipe(page, true);
  await swipe(page, true);
  // The same moment in the replay, its click where the tap landed.
  const touched = replayRun('replay-touch', replayScript(tap.screen));
  await showsShot(page, 'art42p3.png', touched);
  await tapKey(page, 'Escape');
  await settled(page);
  await tapKey(page, 'Escape');
  await until('the end of the run', async () => (await page.evaluate(() => window.zindo.exitCode)) === 0);
  assert.deepEqual(page.problems, []);
  await page.done();
});

// ------------------------------------------------------------ placement ---

// The screen's box in every mode, the same: the largest 4:3 area of the
// room the page leaves it, its edges on device pixels, on a desktop above
// the bar, on a phone held upright across the full width with the keys
// below, held sideways at the full height with the keys beside it; and
// sharp at every pixel ratio.
const kRooms = [
  { name: '1920x1080', viewport: { width: 1920, height: 1080 }, fills: 'height', draw: '' },
  { name: 'phone upright', viewport: { ...kPhone.viewport }, fills: 'width', keys: 'below', draw: '?draw=webgl2' },
  { name: 'phone sideways', viewport: { ...kPhoneLandscape.viewport }, fills: 'height', keys: 'beside',
    draw: '?draw=webgl2' },
];
const kRatios = [1, 1.25, 2, 3];

async function placement(page) {
  return page.evaluate(() => {
    const box = (e) => e.getBoundingClientRect();
    const s = box(document.getElementById('screen')), st = box(document.getElementById('stage'));
    const k = document.getElementById('keys');
    return { screen: { x: s.left, y: s.top, w: s.width, h: s.height }, stage: { w: st.width, h: st.height },
             ratio: window.devicePixelRatio, viewport: { w: innerWidth, h: innerHeight },
             keys: k.hidden ? null : { x: box(k).left, y: box(k).top } };
  });
}

function checkPlacement(room, p, mode) {
  const where = `${room.name} at ${p.ratio}, ${mode}`;
  const dev = (v) => Math.round(v * p.ratio);
  const s = p.screen;
  // Whole device pixels, 4:3 to the device pixel, as large as the room allows.
  // (Layout counts in 64ths of a CSS pixel.)
  for (const v of [s.x, s.y, s.w, s.h]) assert.ok(Math.abs(v * p.ratio - dev(v)) < 0.05, `${where}: ${v} off the grid`);
  assert.ok(Math.abs(dev(s.w) * 3 - dev(s.h) * 4) <= 4, `${where}: ${s.w}x${s.h} is not 4:3`);
  const full = room.fills === 'width' ? [s.w, p.viewport.w] : [s.h, room.keys ? p.viewport.h : p.stage.h];
  assert.ok(Math.abs(full[0] - full[1]) * p.ratio < 1, `${where}: ${s.w}x${s.h} does not fill the ${room.fills}`);
  if (room.keys === 'below') assert.ok(p.keys.y >= s.y + s.h - 0.5, `${where}: the keys cover the screen`);
  if (room.keys === 'beside') assert.ok(p.keys.x >= s.x + s.w - 0.5, `${where}: the keys cover the screen`);
  if (!room.keys) assert.equal(p.keys, null, `${where}: keys on a desktop`);
}

// One device pixel's place in a box of `output` pixels showing `source`
// screen pixels enlarged k times (the first and second screen pixel it
// takes from, and the second's weight in 256ths: none but where the device
// pixel straddles two enlarged screen pixels), as the desktop's sharp
// filter counts it.
function sharpTaps(source, k, output) {
  const enlarged = source * k, taps = [];
  for (let o = 0; o < output; o++) {
    const at = Math.min(Math.max(Math.floor(((2 * o + 1) * enlarged * 256) / (2 * output)) - 128, 0),
                        (enlarged - 1) * 256);
    const e0 = Math.floor(at / 256), e1 = Math.min(e0 + 1, enlarged - 1);
    const first = Math.floor(e0 / k), second = Math.floor(e1 / k);
    taps.push({ first, second, weight: first === second ? 0 : at % 256 });
  }
  return taps;
}

// The screen's box in a screenshot (less the focus ring), against the
// canvas: every device pixel that lies within one enlarged screen pixel
// has its colour exactly, every other one a colour between those of the
// screen pixels it straddles. So pixels are blocks of one size, sharp but
// for edges of at most one device pixel: a nearest scaling at a fraction
// (blocks of one and two device pixels) or a smoothing of the whole screen
// fails it. Screen pixels that change while the canvas is read around the
// screenshot (the text screen's blinking cursor) are left out. The 2D
// canvas's view is shrunk by the browser as it composes, on whole CSS
// pixels: exactly so only where the box's edges are whole CSS pixels too.
async function sharpFaults(page) {
  const b = await screenBox(page);
  const drawing = await page.evaluate(() => window.zindo.drawing);
  if (drawing === '2d' && ![b.left, b.top, b.width, b.height].every(Number.isInteger)) return { wrong: 0 };
  const reads = [];
  const read = async () => { reads.push(await canvasRgb(page)); await sleep(80); };
  for (let i = 0; i < 3; i++) await read();
  const [w, h] = await canvasSize(page);
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const shot = readPng(await page.screenshot({ type: 'png', captureBeyondViewport: false }));
  for (let i = 0; i < 3; i++) await read();
  const rgb = reads[0];
  const steady = new Uint8Array(w * h).map((_, i) => reads.every((r) => r[i * 3] === rgb[i * 3] &&
    r[i * 3 + 1] === rgb[i * 3 + 1] && r[i * 3 + 2] === rgb[i * 3 + 2]) ? 1 : 0);
  const bx = Math.round(b.left * ratio), by = Math.round(b.top * ratio);
  const bw = Math.round(b.width * ratio), bh = Math.round(b.height * ratio), ring = Math.ceil(4 * ratio);
  const across = sharpTaps(w, Math.ceil(bw / w), bw), down = sharpTaps(h, Math.ceil(bh / h), bh);
  let wrong = 0, first = '';
  for (let y = ring; y < bh - ring; y++) {
    for (let x = ring; x < bw - ring; x++) {
      const X = across[x], Y = down[y];
      const taps = [Y.first * w + X.first, Y.first * w + X.second, Y.second * w + X.first, Y.second * w + X.second];
      if (!taps.every((t) => steady[t])) continue;
      const pure = X.weight === 0 && Y.weight === 0;
      for (let c = 0; c < 3; c++) {
        const got = shot.rgb[((by + y) * shot.width + bx + x) * 3 + c];
        const values = taps.map((t) => rgb[t * 3 + c]);
        const low = pure ? values[0] : Math.min(...values), high = pure ? values[0] : Math.max(...values);
        if (got < low - 2 || got > high + 2) {
          if (!wrong) first = ` (the first at ${x},${y} of the box: ${got}, not ${low}..${high})`;
          wrong++;
        }
      }
    }
  }
  return { wrong, first };
}

// A blink can also come and go between two reads of the canvas, so the
// check is taken again before it fails; a fault of the scaling fails it
// every time.
async function checkSharp(page, where) {
  let result;
  for (let attempt = 0; attempt < 3; attempt++) {
    result = await sharpFaults(page);
    if (result.wrong === 0) return;
  }
  assert.equal(result.wrong, 0, `${where}: ${result.wrong} colour values not of the screen's pixels enlarged sharply` +
               result.first);
}

test('the screen fills the room in every mode, sharp at every pixel ratio', async () => {
  for (const room of kRooms) {
    const touch = room.keys !== undefined;
    const page = await newPage({ device: touch ? { ...kPhone, viewport: room.viewport } : null, viewport: room.viewport });
    await page.goto(`${server.base}/index.html${room.draw}`);
    const atEveryRatio = async (mode, sharp) => {
      for (const ratio of kRatios) {
        await page.setViewport({ ...room.viewport, deviceScaleFactor: ratio });
        // The emulated ratio comes without the resize a zoom or another
        // display brings in a browser.
        await page.evaluate(() => window.dispatchEvent(new Event('resize')));
        await until('the new layout', async () => (await placement(page)).ratio === ratio);
        await sleep(100);
        checkPlacement(room, await placement(page), mode);
        if (sharp) await checkSharp(page, `${room.name} at ${ratio}, ${mode}`);
      }
    };
    await answerSetup(page, '');
    await atEveryRatio('the dialog', true);
    await page.keyboard.press('Digit5');
    await until('the title', async () => (await canvasSize(page))[0] === 320);
    await atEveryRatio('the title', false);
    await sleep(1000);
    await page.keyboard.press('KeyX');
    await until('the menu', async () => (await canvasSize(page))[0] === 640);
    await settled(page);
    await atEveryRatio('the menu', true);
    assert.deepEqual(page.problems, []);
    await page.done();
  }
});

// -------------------------------------------------------------- loading ---

const loadingRows = (page) => page.$$eval('#loading-files progress', (bars) =>
  bars.filter((b) => !b.hidden).map((b) => ({ label: b.getAttribute('aria-label'), value: b.value, max: b.max })));
const failure = (page) => page.$eval('#loading', (l) => ({
  shown: !l.hidden, message: l.querySelector('#loading-failed').textContent,
  again: !l.querySelector('#try-again').hidden }));

test('loading: a bar per file on a slow network, a fetch broken off and fetched again, a failed program said', async () => {
  // A slow network: the bars show how far each file has come.
  let page = await newPage();
  const session = await page.createCDPSession();
  await session.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 150, downloadThroughput: 150 * 1024, uploadThroughput: 50 * 1024 });
  await page.goto(`${server.base}/index.html`);
  const rows = await until('a bar part way', async () => {
    const now = await loadingRows(page);
    return now.some((r) => r.value > 0 && r.value < r.max) && now;
  });
  assert.ok(rows.some((r) => /zindo\.wasm|zelkofru\.n/.test(r.label)), JSON.stringify(rows));
  await session.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await until('the setup dialog', async () => (await textScreen(page)).includes('Choose sound device'), 30000);
  await page.done();

  // The archive's transfer breaks off: the dialog is there all the same,
  // the program waits at its open, the page says what happened; Try again
  // fetches it and the program goes on to the title.
  page = await newPage({ allowed: ['ERR_'] });
  await page.goto(`${server.base}/index.html?issue=/cut/`);
  await answerSetup(page, '5');
  const said = await until('the failure', async () => { const f = await failure(page); return f.again && f; });
  assert.match(said.message, /zelkofru\.n: the transfer broke off after \d+ KB of \d+ KB/);
  assert.equal((await canvasSize(page))[0], 720);
  await page.click('#try-again');
  await until('the title', async () => (await canvasSize(page))[0] === 320);
  assert.equal((await failure(page)).shown, false);
  assert.deepEqual(page.problems, []);
  await page.done();

  // No WebAssembly: a message on the page, not a black page; Try again
  // loads it once it is there.
  page = await newPage({ allowed: ['404'] });
  let refuse = true;
  await page.setRequestInterception(true);
  page.on('request', (r) => (refuse && r.url().endsWith('/zindo.wasm')
    ? r.respond({ status: 404, contentType: 'text/plain', body: 'gone' }) : r.continue()));
  await page.goto(`${server.base}/index.html`);
  const gone = await until('the failure', async () => { const f = await failure(page); return f.again && f; });
  assert.match(gone.message, /zindo\.wasm: HTTP 404/);
  refuse = false;
  await page.click('#try-again');
  await until('the setup dialog', async () => (await textScreen(page)).includes('Choose sound device'));
  assert.deepEqual(page.problems, []);
  await page.done();
});

test('offline after one visit: the page, the program, the player and the issue from the cache', async () => {
  const page = await newPage({ allowed: ['ERR_INTERNET_DISCONNECTED'] });
  await page.goto(`${server.base}/index.html`);
  await until('the service worker in charge', () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(registration && registration.active && navigator.serviceWorker.controller);
  }), 30000);
  await page.setOfflineMode(true);
  await page.reload();
  await answerSetup(page, kSetup);
  await endTitle(page);
  await showsShot(page, 'menu1.png');
  await until('music at the menu', async () => (await level(page)) > 0.01, 5000);
  assert.deepEqual(page.problems, []);
  await page.done();
});

// -------------------------------------------------------- accessibility ---

function findNode(node, test) {
  if (!node) return null;
  if (test(node)) return node;
  for (const child of node.children || []) {
    const found = findNode(child, test);
    if (found) return found;
  }
  return null;
}

test('for a screen reader: the screen named, the text screen read out, the issue as text', async () => {
  const page = await openPage();
  await answerSetup(page, '');
  const tree = await page.accessibility.snapshot();
  assert.ok(findNode(tree, (n) => n.focused && /the reader's screen/.test(n.name || '')), 'the screen has no name');
  assert.ok(findNode(tree, (n) => /Choose sound device/.test(n.name || '')), 'the dialog is not read out');
  const link = findNode(tree, (n) => n.role === 'link' && n.name === 'Read as text');
  assert.ok(link, 'no "Read as text"');
  // The link leads to the album, whose article 42 has the text the reader
  // exports (the lines in plain ASCII compared).
  const album = await page.$eval('#read-as-text', (a) => a.href);
  const index = await (await fetch(album)).text();
  assert.match(index, /article-42\.html/);
  const article = await (await fetch(new URL('article-42.html', album))).text();
  const text = /<pre>([\s\S]*?)<\/pre>/.exec(article)[1].replace(/&lt;/g, '<').replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&');
  const exported = fs.readFileSync(path.join(reference, exportName(42)), 'latin1').split('\r\n');
  const ascii = exported.filter((line) => /^[\x20-\x7e]+$/.test(line) && line.trim() !== '');
  assert.ok(ascii.length > 20);
  for (const line of ascii) assert.ok(text.includes(line), `the album's page lacks "${line}"`);
  assert.deepEqual(page.problems, []);
  await page.done();
});

// ----------------------------------------------------------------- keys ---

test('the keys: the stage takes them from a click beside the screen, Tab leaves it, the browser keeps its own', async () => {
  const page = await newPage({ viewport: { width: 1600, height: 700 } });
  await page.goto(`${server.base}/index.html`);
  await until('the setup dialog', async () => (await textScreen(page)).includes('Choose sound device'));
  // The black beside the 4:3 screen.
  await page.mouse.click(20, 300);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'stage');
  // Alt+Left and F6 stay the browser's: the page does not take them.
  const taken = await page.evaluate(() => ['ArrowLeft', 'F6'].map((code) => {
    const e = new KeyboardEvent('keydown', { code, key: code, altKey: code === 'ArrowLeft', bubbles: true,
                                            cancelable: true });
    document.getElementById('stage').dispatchEvent(e);
    return e.defaultPrevented;
  }));
  assert.deepEqual(taken, [false, false]);
  await page.keyboard.press('Digit5');
  await until('the title', async () => (await canvasSize(page))[0] === 320);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'full-screen');
  assert.deepEqual(page.problems, []);
  await page.done();
});
