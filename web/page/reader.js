// The page around the reader: it fetches the issue's two files (or takes
// them from the person's disk), starts one run of the program per issue,
// shows its screen on the canvas, queues the keys and the mouse for the
// machine, offers exports as downloads and says when the run has ended.
// The machine (src/machine/web/) reaches this side as Module.page.
import { createSound } from './sound.js';

const kIssueFiles = ['zelkofru.n', 'frunzelk.o'];

const reader = document.getElementById('reader');
const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d', { alpha: false });
const textScreen = document.getElementById('text-screen');
const status = document.getElementById('status');
const startAgain = document.getElementById('start-again');
const picker = document.getElementById('file-picker');

let run = null;          // the run on show
let issueFiles = null;   // Map of name to bytes (null: absent) the runs read

// ------------------------------------------------------------ the screen ---

// Where the screen lands, by the rule the desktop's window follows: 640x480
// has square pixels and is drawn at the largest whole multiple that fits
// (shrunk to fit when not even one does); 320x200 and the 720x400 text
// screen fill the largest 4:3 area, as a monitor shows them. Counted in
// device pixels, so that a whole multiple stays crisp on a scaled display.
function layOut() {
  const ratio = window.devicePixelRatio || 1;
  const roomW = Math.floor(stage.clientWidth * ratio), roomH = Math.floor(stage.clientHeight * ratio);
  const squarePixels = canvas.width * 3 === canvas.height * 4;
  const scale = Math.min(Math.floor(roomW / canvas.width), Math.floor(roomH / canvas.height));
  let w, h;
  if (squarePixels && scale >= 1) {
    w = canvas.width * scale;
    h = canvas.height * scale;
  } else {
    w = roomW;
    h = Math.floor((w * 3 + 2) / 4);
    if (h > roomH) {
      h = roomH;
      w = Math.min(Math.floor((h * 4 + 1) / 3), roomW);
    }
  }
  canvas.style.width = `${w / ratio}px`;
  canvas.style.height = `${h / ratio}px`;
}
new ResizeObserver(layOut).observe(stage);
window.addEventListener('resize', layOut);

function showFrame(pixels, width, height) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    layOut();
  }
  context2d.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length),
                                       width, height), 0, 0);
  if (!window.zindo.firstFrameMs) window.zindo.firstFrameMs = performance.now();
  window.zindo.frames += 1;
}

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    stage.requestFullscreen().catch(() => {});
  }
  canvas.focus();
}
document.getElementById('full-screen').addEventListener('click', toggleFullScreen);

// ---------------------------------------------------------------- input ---

// The keys the browser keeps for itself even while the reader has focus.
const kBrowserKeys = new Set(['F5', 'F11', 'F12']);
const keysDown = new Set();
let enterTakenForFullScreen = false;

function queue(event) {
  if (!run || run.ended) return;
  run.events.push(event);
  if (run.wake) run.wake();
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
  if (!kBrowserKeys.has(e.code) && !e.ctrlKey && !e.metaKey) e.preventDefault();
  if (down) keysDown.add(e.code); else keysDown.delete(e.code);
  queue({ kind: 1, code: e.code, down });
}
canvas.addEventListener('keydown', (e) => onKey(e, true));
canvas.addEventListener('keyup', (e) => onKey(e, false));
// Keys held when the focus leaves would stay down for the program forever.
canvas.addEventListener('blur', () => {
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
  const p = screenPoint(e);
  queue({ kind: 2, x: p.x, y: p.y, buttons: e.buttons & 3 });
}
canvas.addEventListener('pointermove', onPointer);
canvas.addEventListener('pointerdown', (e) => {
  canvas.focus();
  canvas.setPointerCapture(e.pointerId);
  e.preventDefault();
  onPointer(e);
});
canvas.addEventListener('pointerup', onPointer);
canvas.addEventListener('contextmenu', (e) => e.preventDefault());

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

async function fetchIssue(folder) {
  const files = new Map();
  await Promise.all(kIssueFiles.map(async (name) => {
    try {
      const response = await fetch(new URL(name, folder));
      files.set(name, response.ok ? new Uint8Array(await response.arrayBuffer()) : null);
    } catch {
      files.set(name, null);
    }
  }));
  return files;
}

// The two files by name, whatever case the disk gave them; a folder dropped
// or picked is searched for them.
async function takeIssueFiles(fileList) {
  const files = new Map(kIssueFiles.map((name) => [name, null]));
  for (const file of fileList) {
    const name = file.name.toLowerCase();
    if (files.has(name)) files.set(name, new Uint8Array(await file.arrayBuffer()));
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

document.getElementById('open-files').addEventListener('click', () => picker.click());
picker.addEventListener('change', async () => {
  if (picker.files.length === 0) return;
  issueFiles = await takeIssueFiles(picker.files);
  picker.value = '';
  startRun();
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
  issueFiles = await takeIssueFiles((await Promise.all(pending)).flat().filter(Boolean));
  startRun();
});

// ----------------------------------------------------------------- runs ---

// What the machine calls. A run that was left (a new issue, start again)
// is never resumed: its waits stay pending until it is let go.
function pageOf(thisRun) {
  return {
    waitUntil(deadlineMs, wakeOnInput) {
      if (thisRun !== run) return new Promise(() => {});
      if (wakeOnInput && thisRun.events.length) return Promise.resolve();
      return new Promise((resolve) => {
        const timer = setTimeout(done, Math.max(0, deadlineMs - performance.now()));
        function done() {
          clearTimeout(timer);
          thisRun.wake = null;
          if (thisRun === run) resolve();
        }
        if (wakeOnInput) thisRun.wake = done;
      });
    },
    takeEvent() { return thisRun.events.shift(); },
    showFrame,
    textChanged() {
      const rows = [];
      for (let r = 0; r < 25; r++) rows.push(thisRun.module.UTF8ToString(thisRun.module._zindo_text_screen_row(r)).trimEnd());
      while (rows.length && rows[rows.length - 1] === '') rows.pop();
      textScreen.textContent = rows.join('\n');
    },
    textHidden() { textScreen.textContent = ''; },
    offerDownload,
    ended(code) {
      thisRun.ended = true;
      thisRun.sound.close();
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
  const thisRun = { events: [], wake: null, ended: false, module: null, sound: createSound() };
  run = thisRun;
  window.zindo.exitCode = null;
  textScreen.textContent = '';
  startAgain.hidden = true;
  status.textContent = '';
  const files = issueFiles;
  thisRun.module = await createZindo({ page: pageOf(thisRun), print() {}, printErr() {} });
  if (thisRun !== run) return;
  layOut();
  for (const [name, bytes] of files) {
    if (bytes) thisRun.module.FS.writeFile(name, bytes);
  }
  canvas.focus();
  thisRun.module.callMain([]);
}
startAgain.addEventListener('click', () => startRun());

// What the page's tests and measurements read.
window.zindo = {
  firstFrameMs: 0,
  frames: 0,
  retraces: () => (run && run.module ? run.module._zindo_retrace_count() : 0),
  exitCode: null,
  exports: [],
  audioLevel: () => (run ? run.sound.level() : 0),
  audioState: () => (run ? run.sound.state() : 'none'),
  textScreen: () => textScreen.textContent,
};

const folder = new URL(new URLSearchParams(location.search).get('issue') || './', location.href);
if (!folder.pathname.endsWith('/')) folder.pathname += '/';
// The program's script and the issue load side by side.
fetchIssue(folder).then((files) => {
  issueFiles = files;
  startRun();
});
