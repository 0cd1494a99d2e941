// The page's measurements in the browser (bench/web_measure.sh runs it):
// node measure.mjs PAGE_DIR SECONDS
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { close, launch, serve } from '../../web/test/browser.mjs';

const [pageDir, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kIssueFiles = new Set(['/zelkofru.n', '/frunzelk.o']);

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
// CPU of every process of the browser over the window, in % of one core;
// with page, also the retraces the program waited for per second meanwhile.
async function cpuPercent(browser, page) {
  const pids = processTree(browser.process().pid);
  const retraces = () => (page ? page.evaluate(() => window.zindo.retraces()) : 0);
  const before = cpuTicks(pids), retracesBefore = await retraces(), start = Date.now();
  await sleep(seconds * 1000);
  const cpu = 100 * (cpuTicks(pids) - before) / ticksPerSecond / seconds;
  return { cpu, rate: (await retraces() - retracesBefore) / ((Date.now() - start) / 1000) };
}
function rendererMiB(browser) {
  let most = 0;
  for (const pid of processTree(browser.process().pid)) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const rss = /VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (rss) most = Math.max(most, Number(rss[1]) / 1024);
    } catch { /* gone */ }
  }
  return most;
}
const gzipped = (files) => files.reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(pageDir, f)),
                                                                        { level: 9 }).length, 0);

const empty = fs.mkdtempSync('/tmp/zindo-empty-page-');
fs.writeFileSync(path.join(empty, 'index.html'), `<!doctype html><canvas id="c" width="640" height="480"></canvas>
<script>const c = document.getElementById('c').getContext('2d');
(function frame() { requestAnimationFrame(frame); })();</script>`);
const { server, base, fetched } = await serve({ '/empty/': empty, '/': pageDir });

async function atMenu(setup) {
  const browser = await launch();
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  fetched.length = 0;
  await page.goto(`${base}/index.html`);
  const text = () => page.evaluate(() => window.zindo.textScreen());
  while (!(await text()).includes('Choose sound device')) await sleep(20);
  const firstFrameMs = await page.evaluate(() => window.zindo.firstFrameMs);
  await sleep(300);
  const initial = fetched.filter((f) => !kIssueFiles.has(f));
  for (const k of setup) await page.keyboard.press(`Digit${k}`, { delay: 20 });
  while ((await page.evaluate(() => document.getElementById('screen').width)) !== 320) await sleep(20);
  await sleep(1500);
  await page.keyboard.press('KeyX', { delay: 40 });
  while ((await page.evaluate(() => document.getElementById('screen').width)) !== 640) await sleep(20);
  await sleep(2500);  // the menu's fade is over
  const afterSetup = fetched.filter((f) => !kIssueFiles.has(f) && !initial.includes(f));
  return { browser, page, firstFrameMs, initial, afterSetup };
}

const withSound = await atMenu('3932');
const { cpu: cpuSound, rate } = await cpuPercent(withSound.browser, withSound.page);
const memory = rendererMiB(withSound.browser);
await close(withSound.browser);
const quiet = await atMenu('5');
const { cpu: cpuQuiet } = await cpuPercent(quiet.browser, quiet.page);
const memoryQuiet = rendererMiB(quiet.browser);
await close(quiet.browser);

const emptyBrowser = await launch();
const emptyPage = await emptyBrowser.newPage();
await emptyPage.goto(`${base}/empty/index.html`);
await sleep(1000);
const { cpu: cpuEmpty } = await cpuPercent(emptyBrowser);
await close(emptyBrowser);
server.close();
fs.rmSync(empty, { recursive: true, force: true });

const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const unique = (list) => [...new Set(list.map((f) => f.replace(/^\//, '')))];
const initialFiles = unique(withSound.initial), playerFiles = unique(withSound.afterSetup);
console.log(`page, gzip -9, without the issue: ${kb(gzipped(initialFiles))} at load (${initialFiles.join(' ')})`);
console.log(`  + ${kb(gzipped(playerFiles))} once a sound card is chosen (${playerFiles.join(' ')})`);
console.log(`first frame of the dialog: ${withSound.firstFrameMs.toFixed(0)} ms after navigation ` +
            `(${quiet.firstFrameMs.toFixed(0)} ms in the second run)`);
console.log(`CPU at rest in the menu, all browser processes: ${cpuSound.toFixed(1)} % with music, ` +
            `${cpuQuiet.toFixed(1)} % without; the empty page ${cpuEmpty.toFixed(1)} % (over ${seconds} s)`);
console.log(`retraces in the menu (the 60 Hz mode): ${rate.toFixed(2)} a second`);
console.log(`renderer resident memory in the menu: ${memory.toFixed(0)} MiB with music, ` +
            `${memoryQuiet.toFixed(0)} MiB without`);
