// The page around the reader: it loads the program and fetches the
// issue's two files (or takes them from the person's disk), starts one run
// of the program per issue, shows its screen on the canvas, queues the
// keys, the mouse and the touches for the machine, offers exports as
// downloads and says when the run has ended. The machine
// (src/machine/web/) reaches this side as Module.page.
import { createScreen, sizeCanvas } from './screen.js';
import { createSound } from './sound.js';
import { placeScreen } from './placement.js';
import { createKeyStrip, offeredDigits, pressKey, touchFirst, watchTouches } from './touch.js';
import { FetchFailure, createLoadingPanel, fetchBytes, fetchStreaming } from './loading.js';

const kIssueFiles = ['zelkofru.n', 'frunzelk.o'];

const reader = document.getElementById('reader');
const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const screen = createScreen(canvas, document.getElementById('view'));
const textScreen = document.getElementById('text-screen');
const status = document.getElementById('status');
const startAgain = document.getElementById('start-again');
const picker = document.getElementById('file-picker');
const keyStrip = document.getElementById('keys');

let run = null;      // the run on show
let issue = null;    // the issue the runs read (an issueFrom... below)
let program = null;  // the compiled program, once loaded
let goodIssue = null;  // the last issue read without a failure

// ------------------------------------------------------------ the screen ---

// The screen takes the largest 4:3 area of the stage (placement.js), in
// whichever mode: the canvas keeps the screen's own pixels, and screen.js
// fills the box with them.
function layOut() {
  const ratio = window.devicePixelRatio || 1;
  const room = stage.getBoundingClientRect();
  screen.place(placeScreen(Math.floor(room.width * ratio), Math.floor(room.height * ratio)), ratio);
}
new ResizeObserver(layOut).observe(stage);
window.addEventListener('resize', layOut);
// A new pixel ratio (a zoom, a move to another display) moves the grid of
// device pixels under a stage of the same CSS size.
(function watchRatio() {
  window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
    .addEventListener('change', () => { layOut(); watchRatio(); }, { once: true });
})();

// ------------------------------------------------------- the frame loop ---

// The program's retraces keep its mode's rate on the page's clock, and
// what it writes in a blank is drawn as it hands the thread back; the
// browser composes the canvas only at its own animation frames. While the
// screen is busy (input lately, graphics being drawn) an animation frame
// takes the retrace the program waits for when that falls before the next
// one, so the frame of its blank is drawn inside this animation frame and
// composed with it: the retraces are the browser's frames then, a frame
// drawn just after one of them never waits for the next. The browser also
// holds back timers after a key until it has drawn a frame, which an
// animation frame never waits for. At rest the loop stops, for an idle
// page costs less without it; the timer takes every retrace then.
const kBusyAfterInputMs = 1000;
const kBusyAfterFrameMs = 250;
// A retrace due less than this before the next animation frame is left
// to that one (or to its timer): taken now it would be a frame early.
const kFrameMarginMs = 1;
const frameLoop = {
  periodMs: 1000 / 60,  // between the browser's animation frames, measured
  periods: [],          // the last few, for their median
  lastStamp: 0,
  running: false,
  busyUntil: 0,
  retraceWait: null,    // the program's wait for a retrace: { deadlineMs, take }
};

function onAnimationFrame(stamp) {
  const loop = frameLoop;
  if (loop.lastStamp) {
    loop.periods.push(stamp - loop.lastStamp);
    if (loop.periods.length > 9) loop.periods.shift();
    const sorted = [...loop.periods].sort((a, b) => a - b);
    loop.periodMs = Math.min(50, Math.max(4, sorted[sorted.length >> 1]));
  }
  loop.lastStamp = stamp;
  const now = performance.now();
  if (now < loop.busyUntil) {
    requestAnimationFrame(onAnimationFrame);
  } else {
    loop.running = false;
    loop.lastStamp = 0;
  }
  const wait = loop.retraceWait;
  if (wait && wait.deadlineMs < now + loop.periodMs - kFrameMarginMs) wait.take();
}

function keepFramesComing(ms) {
  frameLoop.busyUntil = Math.max(frameLoop.busyUntil, performance.now() + ms);
  if (frameLoop.running) return;
  frameLoop.running = true;
  requestAnimationFrame(onAnimationFrame);
}

// Each frame at the size of the mode it shows (screen.js draws it).
function showFrame(width, height, draw) {
  sizeCanvas(canvas, width, height);
  draw();
  if (!window.zindo.firstFrameMs) {
    window.zindo.firstFrameMs = performance.now();
    reader.classList.add('showing');
  }
  window.zindo.frames += 1;
}

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    stage.requestFullscreen().catch(() => {});
  }
  stage.focus();
}
document.getElementById('full-screen').addEventListener('click', toggleFullScreen);

// ---------------------------------------------------------------- input ---

// The keys the browser keeps for itself even while the reader has focus:
// reload, full screen, its tools, the move between the page's parts (F6,
// Tab), and every shortcut with Ctrl, Meta or Alt (Alt+Enter aside).
const kBrowserKeys = new Set(['F5', 'F6', 'F11', 'F12', 'Tab']);
const keysDown = new Set();
let enterTakenForFullScreen = false;

function queue(event) {
  if (!run || run.ended) return;
  run.events.push(event);
  keepFramesComing(kBusyAfterInputMs);
  if (run.wake) run.wake();
}

function typeKey(code, down) {
  if (down) keysDown.add(code); else keysDown.delete(code);
  queue({ kind: 1, code, down });
}

function onKey(e, down) {
  const isEnter = e.code === 'Enter' || e.code === 'NumpadEnter';
  // Alt+Enter belongs to the page (full screen): the Enter press that
  // toggled it, its repeats and its release are kept from the machine.
  if (isEnter) {
    if (down && e.altKey && !e.repeat) {
      enterTakenForFullScreen = true;
      e.preventDefault();
      toggleFullScreen();
      return;
    }
    if (enterTakenForFullScreen) {
      if (!down) enterTakenForFullScreen = false;
      e.preventDefault();
      return;
    }
  }
  // The browser's keys go to the browser alone; their release still
  // reaches the program when their press did.
  const browsers = kBrowserKeys.has(e.code) || e.ctrlKey || e.metaKey || (e.altKey && !e.code.startsWith('Alt'));
  if (browsers && !(!down && keysDown.has(e.code))) return;
  e.preventDefault();
  typeKey(e.code, down);
}
stage.addEventListener('keydown', (e) => onKey(e, true));
stage.addEventListener('keyup', (e) => onKey(e, false));
// Keys held when the focus leaves would stay down for the program forever.
stage.addEventListener('blur', () => {
  for (const code of keysDown) queue({ kind: 1, code, down: false });
  keysDown.clear();
});

function screenPoint(e) {
  const r = canvas.getBoundingClientRect();
  return {
    x: Math.floor((e.clientX - r.left) * canvas.width / r.width),
    y: Math.floor((e.clientY - r.top) * canvas.height / r.height),
  };
}
function onPointer(e) {
  if (e.pointerType !== 'mouse') return;
  const p = screenPoint(e);
  queue({ kind: 2, x: p.x, y: p.y, buttons: e.buttons & 3 });
}
canvas.addEventListener('pointermove', onPointer);
canvas.addEventListener('pointerdown', (e) => {
  stage.focus();
  canvas.setPointerCapture(e.pointerId);
  e.preventDefault();
  onPointer(e);
});
canvas.addEventListener('pointerup', onPointer);
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
// A click on the black beside the screen gives the reader the keys too.
stage.addEventListener('pointerdown', () => stage.focus());

// By touch: the key strip, and the gestures over the screen. The program
// draws its own mouse cursor only on the 640x480 screens (the menu and the
// articles): there a tap is the mouse's click at that place, elsewhere a
// key press.
const strip = createKeyStrip(keyStrip, typeKey);
function useTouch() {
  if (strip.shown) return;
  strip.show();
  reader.classList.add('touch');
}
if (touchFirst()) useTouch();
window.addEventListener('pointerdown', (e) => { if (e.pointerType !== 'mouse') useTouch(); }, true);
watchTouches(canvas, {
  swipe: (code) => pressKey(typeKey, code),
  tap(e) {
    if (canvas.width !== 640) {
      pressKey(typeKey, 'Space');
      return;
    }
    const p = screenPoint(e);
    queue({ kind: 2, x: p.x, y: p.y, buttons: 1 });
    setTimeout(() => queue({ kind: 2, x: p.x, y: p.y, buttons: 0 }), 50);
  },
});

// ---------------------------------------------------------------- files ---

function offerDownload(name) {
  const bytes = run.module.FS.readFile(name);
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  window.zindo.exports.push(name);
}

// An issue's two files, each an entry that settles once its bytes are
// there or it is known to be absent (the program's open waits for that):
// from a folder on the web, fetched while the program starts, or from the
// person's disk, there at once.
function fileEntry(name) {
  let settle = null;
  const entry = { name, bytes: null, failure: null, waiting: true, fetching: false };
  entry.settled = new Promise((resolve) => { settle = resolve; });
  entry.settle = (bytes, failure) => {
    Object.assign(entry, { bytes, failure, waiting: false });
    settle();
  };
  return entry;
}

function issueFromDisk(files) {
  const entries = new Map();
  for (const [name, bytes] of files) {
    const entry = fileEntry(name);
    entry.settle(bytes, null);
    entries.set(name, entry);
  }
  return { entries, folder: null };
}

// A file that does not reach the page for want of a network (no answer, a
// stall, a transfer broken off) is not absent: the open waits until "Try
// again" brings it. One the server says it does not have is absent, as on
// a disk.
async function fetchEntry(entry, folder) {
  if (entry.fetching || !entry.waiting) return;
  entry.fetching = true;
  const progress = panel.start(entry.name);
  try {
    const bytes = await fetchBytes(entry.name, new URL(entry.name, folder), progress);
    panel.done(entry.name);
    entry.settle(bytes, null);
  } catch (failure) {
    panel.failed(entry.name, failure);
    if (failure.status) entry.settle(null, failure); else entry.failure = failure;
  } finally {
    entry.fetching = false;
  }
}

function issueFromFolder(folder) {
  const entries = new Map(kIssueFiles.map((name) => [name, fileEntry(name)]));
  for (const entry of entries.values()) fetchEntry(entry, folder);
  return { entries, folder };
}

// The two files by name, whatever case the disk gave them; a folder dropped
// or picked is searched for them. Resolves to null, having said so, when
// one of them is not among the files.
async function takeIssueFiles(fileList) {
  const files = new Map(kIssueFiles.map((name) => [name, null]));
  for (const file of fileList) {
    const name = file.name.toLowerCase();
    if (files.has(name)) files.set(name, new Uint8Array(await file.arrayBuffer()));
  }
  const missing = kIssueFiles.filter((name) => !files.get(name));
  if (missing.length) {
    status.textContent = `An issue is its two files, ${kIssueFiles.join(' and ')}: ` +
      `${missing.join(' and ')} ${missing.length > 1 ? 'were' : 'was'} not among the files given.`;
    return null;
  }
  return files;
}

function filesOfEntry(entry) {
  if (entry.isFile) return new Promise((resolve) => entry.file((f) => resolve([f]), () => resolve([])));
  if (!entry.isDirectory) return Promise.resolve([]);
  return new Promise((resolve) => {
    entry.createReader().readEntries(async (entries) => {
      const nested = await Promise.all(entries.map(filesOfEntry));
      resolve(nested.flat());
    }, () => resolve([]));
  });
}

// A new issue replaces the one being read only when the person says so.
function readIssue(files) {
  if (!files) return;
  if (run && !run.ended) {
    if (!window.confirm('Stop reading this issue and open the new one?')) return;
    goodIssue = run.issue;
  }
  issue = issueFromDisk(files);
  startRun();
}

document.getElementById('open-files').addEventListener('click', () => {
  picker.click();
  // The keys go back to the screen, so that an Enter after a cancelled
  // picker does not open it again.
  stage.focus();
});
picker.addEventListener('change', async () => {
  if (picker.files.length === 0) return;
  const files = await takeIssueFiles(picker.files);
  picker.value = '';
  readIssue(files);
});
reader.addEventListener('dragover', (e) => { e.preventDefault(); reader.classList.add('dragging'); });
reader.addEventListener('dragleave', () => reader.classList.remove('dragging'));
reader.addEventListener('drop', async (e) => {
  e.preventDefault();
  reader.classList.remove('dragging');
  // Files as they are; a folder through its entries. Both are taken before
  // the first wait: the drop's data is gone once the handler has returned.
  const pending = [...e.dataTransfer.items].filter((item) => item.kind === 'file').map((item) => {
    const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
    return entry && entry.isDirectory ? filesOfEntry(entry) : Promise.resolve([item.getAsFile()]);
  });
  if (pending.length === 0) {
    status.textContent = `Only files can be dropped here: ${kIssueFiles.join(' and ')}, or their folder.`;
    return;
  }
  readIssue(await takeIssueFiles((await Promise.all(pending)).flat().filter(Boolean)));
});

// ----------------------------------------------------------------- runs ---

// What the machine calls. A run that was left (a new issue, start again)
// is never resumed: its waits stay pending until it is let go.
// A timer's delay until deadlineMs on the page's clock. Delays are whole
// milliseconds, cut short: rounded up, for a timer that fired early would
// be waited for again, and a short timer set from a timer waits at least
// 4 ms.
function delayUntil(deadlineMs) {
  return Math.max(0, Math.ceil(deadlineMs - performance.now()));
}

function pageOf(thisRun) {
  const written = new Set();
  return {
    waitUntil(deadlineMs, wakeOnInput) {
      if (thisRun !== run) return new Promise(() => {});
      if (wakeOnInput && thisRun.events.length) return Promise.resolve();
      return new Promise((resolve) => {
        const timer = setTimeout(done, delayUntil(deadlineMs));
        function done() {
          clearTimeout(timer);
          thisRun.wake = null;
          if (thisRun === run) resolve();
        }
        if (wakeOnInput) thisRun.wake = done;
      });
    },
    // Resolves to 1 when an animation frame takes the retrace before its
    // time (the frame loop above), 0 when its time has come.
    waitForRetrace(deadlineMs) {
      if (thisRun !== run) return new Promise(() => {});
      return new Promise((resolve) => {
        const timer = setTimeout(() => finish(0), delayUntil(deadlineMs));
        const wait = { deadlineMs, take: () => finish(1) };
        function finish(byFrame) {
          clearTimeout(timer);
          if (frameLoop.retraceWait === wait) frameLoop.retraceWait = null;
          if (thisRun === run) resolve(byFrame);
        }
        frameLoop.retraceWait = wait;
      });
    },
    takeEvent() { return thisRun.events.shift(); },
    // A fade or a page being drawn keeps the animation frames coming; the
    // text screen's cursor blinking on its own does not.
    showIndexed(pixels, colours, width, height) {
      showFrame(width, height, () => screen.showIndexed(pixels, colours, width, height));
      keepFramesComing(kBusyAfterFrameMs);
    },
    showRgba(pixels, width, height) { showFrame(width, height, () => screen.showRgba(pixels, width, height)); },
    textChanged() {
      const rows = [];
      for (let r = 0; r < 25; r++) rows.push(thisRun.module.UTF8ToString(thisRun.module._zindo_text_screen_row(r)).trimEnd());
      while (rows.length && rows[rows.length - 1] === '') rows.pop();
      textScreen.textContent = rows.join('\n');
      strip.offerDigits(offeredDigits(textScreen.textContent));
    },
    textHidden() {
      textScreen.textContent = '';
      strip.offerDigits('');
    },
    // An open of one of the issue's files waits until it is there or known
    // to be absent; it is put in the run's file system then.
    async fileReady(name) {
      const entry = thisRun.issue.entries.get(name);
      if (!entry) return;
      await entry.settled;
      // The file system takes the bytes as they are, without a copy of its
      // own: the program only reads them, and a file written under the
      // same name is a new one.
      if (entry.bytes && !written.has(name)) {
        thisRun.module.FS.writeFile(name, entry.bytes, { canOwn: true });
        written.add(name);
      }
    },
    // Why a file could not be read, for the program's screen.
    failedRead(name) {
      const entry = thisRun.issue.entries.get(name);
      if (!entry || !entry.failure) return '';
      return `${entry.failure.message}\n(in ${new URL('.', entry.failure.url).href})`;
    },
    offerDownload,
    ended(code) {
      thisRun.ended = true;
      thisRun.sound.close();
      if (code === 0) goodIssue = thisRun.issue;
      window.zindo.exitCode = code;
      status.textContent = code === 0 ? 'The reader has ended.' : `The reader has ended (exit code ${code}).`;
      startAgain.hidden = false;
    },
    sound: thisRun.sound,
  };
}

async function startRun() {
  if (run) {
    run.sound.close();
    if (run.wake) run.wake();
  }
  if (!program) return;
  const thisRun = { events: [], wake: null, ended: false, module: null, sound: createSound(), issue };
  run = thisRun;
  window.zindo.exitCode = null;
  textScreen.textContent = '';
  startAgain.hidden = true;
  status.textContent = '';
  thisRun.module = await window.createZindo({
    page: pageOf(thisRun), print() {}, printErr() {},
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program));
      return {};
    },
  });
  if (thisRun !== run) return;
  layOut();
  stage.focus();
  thisRun.module.callMain([]);
}
// After a failure, Start again goes back to the issue read before it (a
// new one that fails fails again), or fetches anew what the server did
// not have.
startAgain.addEventListener('click', () => {
  if (window.zindo.exitCode !== 0 && goodIssue && goodIssue !== issue) {
    issue = goodIssue;
  } else if (issue.folder && [...issue.entries.values()].some((e) => !e.waiting && !e.bytes)) {
    issue = issueFromFolder(issue.folder);
  }
  startRun();
});

// ------------------------------------------------------------- loading ---

function loadScript(url) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = url;
    script.onload = resolve;
    script.onerror = () => {
      script.remove();
      // The element does not say why; the same fetch does.
      fetch(url).then((r) => reject(new FetchFailure('zindo.js', url.href, r.ok ? 0 : r.status, r.statusText,
                                                    'not a script this browser can run')),
                      () => reject(new FetchFailure('zindo.js', url.href, 0, '', 'the network did not answer')));
    };
    document.head.appendChild(script);
  });
}

// The program: its script and its WebAssembly side by side, the
// WebAssembly compiled as it comes in, once for every run.
let loadingProgram = null;
function loadProgram() {
  if (program) return Promise.resolve();
  if (!loadingProgram) {
    loadingProgram = (async () => {
      let script = Promise.resolve();
      if (!window.createZindo) {
        panel.start('zindo.js');
        script = loadScript(new URL('zindo.js', location.href)).then(() => panel.done('zindo.js'));
      }
      const name = 'zindo.wasm';
      const url = new URL(name, location.href);
      try {
        const compiled = (async () => {
          const response = await fetchStreaming(name, url, panel.start(name), 'application/wasm');
          try {
            return await WebAssembly.compileStreaming(response);
          } catch {
            throw response.failure || new FetchFailure(name, url.href, 0, '', 'not a program this browser can run');
          }
        })();
        const [, wasm] = await Promise.all([script.catch((failure) => { panel.failed('zindo.js', failure); throw failure; }),
                                            compiled.catch((failure) => { panel.failed(name, failure); throw failure; })]);
        program = wasm;
        panel.done(name);
      } catch {
        // Said on the panel, with "Try again".
      }
      loadingProgram = null;
    })();
  }
  return loadingProgram;
}

// "Try again": the program when it did not load, the files that did not
// come; an issue found absent is fetched anew for a new run.
async function tryAgain() {
  const runEnded = !run || run.ended;
  if (issue.folder && [...issue.entries.values()].some((e) => !e.waiting && !e.bytes)) {
    issue = issueFromFolder(issue.folder);
  } else if (issue.folder) {
    for (const entry of issue.entries.values()) fetchEntry(entry, issue.folder);
  }
  if (!program) await loadProgram();
  if (program && (runEnded || run.issue !== issue)) startRun();
}
const panel = createLoadingPanel(tryAgain);

// What the page's tests and measurements read.
window.zindo = {
  firstFrameMs: 0,
  frames: 0,
  drawing: screen.kind,
  retraces: () => (run && run.module ? run.module._zindo_retrace_count() : 0),
  exitCode: null,
  exports: [],
  audioLevel: () => (run ? run.sound.level() : 0),
  audioState: () => (run ? run.sound.state() : 'none'),
  textScreen: () => textScreen.textContent,
  loading: () => panel.loading,
};

const folder = new URL(new URLSearchParams(location.search).get('issue') || './', location.href);
if (!folder.pathname.endsWith('/')) folder.pathname += '/';
// The issue streams in while the program loads and asks its first
// question; the program's open of a file waits for it if it comes first.
issue = issueFromFolder(folder);
loadProgram().then(() => startRun());

// The page offline (service-worker.js), once the program and the issue
// are here: its own copies of them then come from the browser's cache
// rather than competing with the first load for the network.
if ('serviceWorker' in navigator) {
  Promise.all([loadProgram(), ...[...issue.entries.values()].map((e) => e.settled)])
    .then(() => navigator.serviceWorker.register('service-worker.js'))
    .catch(() => {});
}
