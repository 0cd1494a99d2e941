// Key to shown frame on the page (bench/web_key_latency.sh runs it): in
// the menu, presses of Down and Up sent as the browser's own key events
// (CDP), each timed from the keydown the page sees to the start of the
// first animation frame that composes the canvas drawn again (drawn before
// the frame or by its callbacks). The builds given take turns, a round of
// presses each.
//
//   node key_latency.mjs PRESSES ROUNDS PAGE_DIR...
import { close, launch, serve } from '../../web/test/browser.mjs';

const [pressesArg, roundsArg, ...pageDirs] = process.argv.slice(2);
const presses = Number(pressesArg), rounds = Number(roundsArg);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// In the page before its own scripts: the keydown's time, and the first
// animation frame whose rendering finds a frame drawn since, timed at the
// frame's start. A frame drawn by the page's own animation frame callback,
// or by what they resume, is composed in that frame: the check comes after
// all of them, from a resize observer (those run after the frame's
// callbacks and layout), on an element whose size each frame changes.
function watchKeys() {
  const watch = { keyAt: 0, framesAtKey: 0, frameAt: 0, latencies: [] };
  window.keyLatency = watch;
  const frames = () => (window.zindo ? window.zindo.frames : 0);
  addEventListener('keydown', () => {
    watch.keyAt = performance.now();
    watch.framesAtKey = frames();
  }, true);
  const probe = document.createElement('div');
  probe.style.cssText = 'position:fixed;left:0;top:0;height:1px;width:1px;visibility:hidden';
  new ResizeObserver(() => {
    if (watch.keyAt && watch.frameAt >= watch.keyAt && frames() !== watch.framesAtKey) {
      watch.latencies.push(watch.frameAt - watch.keyAt);
      watch.keyAt = 0;
    }
  }).observe(probe);
  addEventListener('DOMContentLoaded', () => document.body.appendChild(probe));
  let wide = false;
  (function frame() {
    watch.frameAt = performance.now();
    wide = !wide;
    probe.style.width = wide ? '2px' : '1px';
    requestAnimationFrame(frame);
  })();
}

async function round(base) {
  const browser = await launch();
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  await page.evaluateOnNewDocument(watchKeys);
  await page.goto(`${base}/index.html`);
  const text = () => page.evaluate(() => window.zindo.textScreen());
  while (!(await text()).includes('Choose sound device')) await sleep(20);
  for (const k of '3932') await page.keyboard.press(`Digit${k}`, { delay: 20 });
  const width = () => page.evaluate(() => document.getElementById('screen').width);
  while ((await width()) !== 320) await sleep(20);
  await sleep(1500);
  await page.keyboard.press('KeyX', { delay: 40 });
  while ((await width()) !== 640) await sleep(20);
  // A fade is over when no frame has come for half a second.
  const frames = () => page.evaluate(() => window.zindo.frames);
  const settled = async () => {
    for (let last = -1, now = await frames(); now !== last; now = await frames()) {
      last = now;
      await sleep(500);
    }
  };
  await settled();
  // Before any line is marked, Down turns to the next page and marks its
  // first line; the next marks line 1, from where the presses go between
  // lines 2 and 1.
  for (let i = 0; i < 2; i++) {
    await page.keyboard.press('ArrowDown', { delay: 10 });
    await settled();
  }
  // The dialog's and the title's keys are not counted.
  await page.evaluate(() => { window.keyLatency.latencies = []; });
  const got = () => page.evaluate(() => window.keyLatency.latencies.length);
  let missed = 0;
  for (let i = 0; i < presses; i++) {
    const before = await got();
    const key = i % 2 === 0 ? 'ArrowDown' : 'ArrowUp';
    await page.keyboard.down(key);
    await sleep(10);
    await page.keyboard.up(key);
    const end = Date.now() + 1000;
    while ((await got()) === before && Date.now() < end) await sleep(5);
    if ((await got()) === before) missed++;
    // Apart by an uneven time, so the presses fall anywhere between retraces.
    await sleep(150 + Math.random() * 150);
  }
  const latencies = await page.evaluate(() => window.keyLatency.latencies);
  await close(browser);
  return { latencies, missed };
}

const { server, base } = await serve(Object.fromEntries(pageDirs.map((dir, i) => [`/${i}/`, dir])));
const all = pageDirs.map(() => ({ latencies: [], missed: 0 }));
for (let r = 0; r < rounds; r++) {
  for (let i = 0; i < pageDirs.length; i++) {
    const { latencies, missed } = await round(`${base}/${i}`);
    all[i].latencies.push(...latencies);
    all[i].missed += missed;
  }
}
server.close();

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
pageDirs.forEach((dir, i) => {
  const sorted = all[i].latencies.sort((a, b) => a - b);
  console.log(`${dir}: key to shown frame in the menu, ${sorted.length} presses: median ` +
              `${quantile(sorted, 0.5).toFixed(1)} ms, p99 ${quantile(sorted, 0.99).toFixed(1)} ms` +
              (all[i].missed ? ` (${all[i].missed} showed no frame within a second)` : ''));
});
