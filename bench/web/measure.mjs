// The page's measurements in the browser (bench/web_measure.sh runs it):
//   node measure.mjs SECONDS ROUNDS ISSUE_SOURCES PAGE_DIR...
// Every build given and the empty page take turns, a round each, so that
// what else the machine does falls on all of them alike.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { close, launch, menuLineOf, serve } from '../../web/test/browser.mjs';

const [secondsArg, roundsArg, issueSources, ...pageDirs] = process.argv.slice(2);
const seconds = Number(secondsArg), rounds = Number(roundsArg);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kIssueFiles = new Set(['zelkofru.n', 'frunzelk.o']);

const ticksPerSecond = 100;  // USER_HZ of every Linux port
function processTree(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch { /* gone */ }
  }
  const all = [];
  const walk = (pid) => { all.push(pid); for (const c of children.get(pid) || []) walk(c); };
  walk(root);
  return all;
}
function cpuTicks(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += Number(fields[11]) + Number(fields[12]);
    } catch { /* gone */ }
  }
  return total;
}
// CPU of every process of the browser while during() runs, in % of one core.
async function cpuPercent(browser, during) {
  const pids = processTree(browser.process().pid);
  const before = cpuTicks(pids), start = Date.now();
  await during();
  return 100 * (cpuTicks(pids) - before) / ticksPerSecond / ((Date.now() - start) / 1000);
}
// The renderer process of the page: it holds the page, its service worker
// and its audio worklet (Chromium puts a worker of the page's site into the
// page's process). Found as the renderer that works while the page spins
// for a moment; the other renderers (the first blank tab, a spare) idle.
function processStatus(pid, field) {
  const found = new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
  return found ? Number(found[1]) : 0;
}
async function pageRenderer(page) {
  const renderers = processTree(page.browser().process().pid).filter((pid) => {
    try {
      return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer');
    } catch {
      return false;
    }
  });
  const before = renderers.map((pid) => cpuTicks([pid]));
  await page.evaluate(() => { const end = performance.now() + 300; while (performance.now() < end); });
  const gained = renderers.map((pid, i) => cpuTicks([pid]) - before[i]);
  return renderers[gained.indexOf(Math.max(...gained))];
}
// Resident memory of the page's renderer, in MiB, and how much of it is
// the process's own: the rest is pages of Chromium's code and data shared
// with its other processes.
function rendererMiB(pid) {
  const roll = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const kib = (field) => Number((new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(roll) || [0, 0])[1]);
  return { resident: processStatus(pid, 'VmRSS') / 1024, own: (kib('Private_Clean') + kib('Private_Dirty')) / 1024 };
}

// The gallery: article 42, five pages, pictures on three.
const kGallery = menuLineOf(issueSources, 42);

const empty = fs.mkdtempSync('/tmp/zindo-empty-page-');
fs.writeFileSync(path.join(empty, 'index.html'), `<!doctype html><canvas id="c" width="640" height="480"></canvas>
<script>const c = document.getElementById('c').getContext('2d');
(function frame() { requestAnimationFrame(frame); })();</script>`);
const roots = { '/empty/': empty };
pageDirs.forEach((dir, i) => { roots[`/${i}/`] = dir; });
const { server, base, fetched } = await serve(roots);

async function atMenu(build, setup) {
  const browser = await launch();
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  fetched.length = 0;
  await page.goto(`${base}/${build}/index.html`);
  const text = () => page.evaluate(() => window.zindo.textScreen());
  while (!(await text()).includes('Choose sound device')) await sleep(20);
  const firstFrameMs = await page.evaluate(() => window.zindo.firstFrameMs);
  await sleep(300);
  const ours = (f) => f.startsWith(`/${build}/`) && !kIssueFiles.has(path.basename(f));
  const initial = fetched.filter(ours);
  for (const k of setup) await page.keyboard.press(`Digit${k}`, { delay: 20 });
  const width = () => page.evaluate(() => document.getElementById('screen').width);
  while ((await width()) !== 320) await sleep(20);
  await sleep(1500);
  await page.keyboard.press('KeyX', { delay: 40 });
  while ((await width()) !== 640) await sleep(20);
  await sleep(2500);  // the menu's fade is over
  const afterSetup = fetched.filter((f) => ours(f) && !initial.includes(f));
  return { browser, page, firstFrameMs, initial, afterSetup };
}

// Into the gallery, then a page turn every 200 ms for the window, four one
// way and four back: each a fade out, a page drawn and a fade in.
async function paging(page) {
  for (let p = 1; p < kGallery.page; p++) {
    await page.keyboard.press('ArrowRight', { delay: 40 });
    await sleep(1000);
  }
  const box = await page.$eval('#screen', (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height };
  });
  await page.mouse.click(box.left + (kGallery.x + 0.5) * box.sx, box.top + (kGallery.y + 0.5) * box.sy, { delay: 40 });
  await sleep(1500);
  const framesBefore = await page.evaluate(() => window.zindo.frames);
  const cpu = await cpuPercent(page.browser(), async () => {
    const end = Date.now() + seconds * 1000;
    for (let i = 0; Date.now() < end; i++) {
      await page.keyboard.press(i % 8 < 4 ? 'ArrowRight' : 'ArrowLeft', { delay: 40 });
      await sleep(160);
    }
  });
  const frames = await page.evaluate(() => window.zindo.frames) - framesBefore;
  return { cpu, framesPerSecond: frames / seconds };
}

async function measureBuild(build, setup) {
  const run = await atMenu(build, setup);
  const retracesBefore = await run.page.evaluate(() => window.zindo.retraces());
  const start = Date.now();
  const rest = await cpuPercent(run.browser, () => sleep(seconds * 1000));
  const rate = (await run.page.evaluate(() => window.zindo.retraces()) - retracesBefore) / ((Date.now() - start) / 1000);
  const memory = rendererMiB(await pageRenderer(run.page));
  const serviceWorker = run.browser.targets().some((t) => t.type() === 'service_worker');
  const turning = await paging(run.page);
  await close(run.browser);
  return { ...run, rest, rate, memory, serviceWorker, paging: turning.cpu, pagingFrames: turning.framesPerSecond };
}

const results = pageDirs.map(() => ({ sound: [], quiet: [] }));
const emptyCpu = [];
for (let r = 0; r < rounds; r++) {
  for (let i = 0; i < pageDirs.length; i++) {
    for (const [setup, list] of [['3932', results[i].sound], ['5', results[i].quiet]]) {
      const m = await measureBuild(i, setup);
      list.push(m);
      console.error(`round ${r + 1}, ${pageDirs[i]}, setup ${setup}: rest ${m.rest.toFixed(1)} %, ` +
                    `paging ${m.paging.toFixed(1)} %, first frame ${m.firstFrameMs.toFixed(0)} ms`);
    }
  }
  const browser = await launch();
  const page = await browser.newPage();
  await page.goto(`${base}/empty/index.html`);
  await sleep(1000);
  emptyCpu.push(await cpuPercent(browser, () => sleep(seconds * 1000)));
  await close(browser);
}
server.close();
fs.rmSync(empty, { recursive: true, force: true });

const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const gzipped = (dir, files) => files.reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(dir, f)),
                                                                             { level: 9 }).length, 0);
// The files fetched (the page's folder address, which the service worker
// answers with index.html, is no file of its own).
const unique = (build, list) => [...new Set(list.map((f) => f.slice(`/${build}/`.length)))]
  .filter((f) => fs.statSync(path.join(pageDirs[build], f), { throwIfNoEntry: false })?.isFile());
const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const figures = (values, digits = 1) => `${median(values).toFixed(digits)} ` +
  (values.length > 1 ? `(${values.map((v) => v.toFixed(digits)).join(', ')}) ` : '');

console.log(`over ${seconds} s, ${rounds} round(s), taking turns; CPU is all of the browser's processes, ` +
            'in % of one core, the median (and each round)');
console.log(`the empty page (a canvas and a requestAnimationFrame loop): ${figures(emptyCpu)}%`);
pageDirs.forEach((dir, i) => {
  const { sound, quiet } = results[i];
  const initialFiles = unique(i, sound[0].initial), playerFiles = unique(i, sound[0].afterSetup);
  console.log(`${dir}:`);
  console.log(`  gzip -9, without the issue: ${kb(gzipped(dir, initialFiles))} at load (${initialFiles.join(' ')})`);
  console.log(`    + ${kb(gzipped(dir, playerFiles))} once a sound card is chosen (${playerFiles.join(' ')})`);
  console.log(`  first frame of the dialog: ${figures([...sound, ...quiet].map((m) => m.firstFrameMs), 0)}ms ` +
              'after the navigation');
  console.log(`  at rest in the menu: ${figures(sound.map((m) => m.rest))}% with music, ` +
              `${figures(quiet.map((m) => m.rest))}% without`);
  console.log(`  paging the gallery (a key every 200 ms): ${figures(sound.map((m) => m.paging))}% with music, ` +
              `${figures(quiet.map((m) => m.paging))}% without; ` +
              `${median([...sound, ...quiet].map((m) => m.pagingFrames)).toFixed(0)} frames drawn a second`);
  console.log(`  retraces in the menu (the 60 Hz mode): ${median(sound.map((m) => m.rate)).toFixed(2)} a second`);
  const memory = (list, key) => median(list.map((m) => m.memory[key])).toFixed(0);
  const workers = [...sound, ...quiet].filter((m) => m.serviceWorker).length;
  console.log(`  the page's renderer in the menu (the page, its service worker, its audio worklet): ` +
              `${memory(sound, 'resident')} MiB resident with music, ${memory(quiet, 'resident')} MiB without; ` +
              `of it its own ${memory(sound, 'own')} and ${memory(quiet, 'own')} MiB; ` +
              `the service worker running in ${workers} of ${sound.length + quiet.length} runs`);
});
