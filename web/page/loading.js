// What the page fetches before and while the program runs, said on the
// page: a bar per file (bytes of the total), and what went wrong when a
// fetch fails or stalls, with a button that fetches again.

// A fetch that brings no byte for this long has stalled: it is given up.
const kStallMs = 20000;
const kib = (n) => `${Math.round(n / 1024)} KB`;

// Why a file is not there, for the page and for the program's screen.
export class FetchFailure extends Error {
  constructor(name, url, status, statusText, reason) {
    super(status ? `${name}: HTTP ${status}${statusText ? ` ${statusText}` : ''}` : `${name}: ${reason}`);
    this.file = name;
    this.url = String(url);
    this.status = status;  // 0: no answer from the server at all
  }
}

// The response at url, its body passed on as it comes with
// progress(received, total) (total 0 when the server does not say), so a
// reader of it (the WebAssembly compiler) starts on the first bytes. A
// failure rejects, or errors the body, with a FetchFailure.
export async function fetchStreaming(name, url, progress, type = 'application/octet-stream') {
  const abort = new AbortController();
  let stalled = false;
  let timer = 0;
  let received = 0, total = 0;
  const watch = () => {
    clearTimeout(timer);
    timer = setTimeout(() => { stalled = true; abort.abort(); }, kStallMs);
  };
  const failure = () => {
    let reason = 'the network did not answer';
    if (stalled) reason = `no data came for ${kStallMs / 1000} seconds`;
    else if (received > 0) reason = `the transfer broke off after ${kib(received)}${total ? ` of ${kib(total)}` : ''}`;
    return new FetchFailure(name, url, 0, '', reason);
  };
  watch();
  let response;
  try {
    response = await fetch(url, { signal: abort.signal });
  } catch {
    clearTimeout(timer);
    throw failure();
  }
  if (!response.ok) {
    clearTimeout(timer);
    throw new FetchFailure(name, url, response.status, response.statusText);
  }
  total = Number(response.headers.get('Content-Length')) || 0;
  progress(0, total);
  const source = response.body.getReader();
  let passed = null;
  const body = new ReadableStream({
    async pull(controller) {
      watch();
      try {
        const { done, value } = await source.read();
        if (done) {
          clearTimeout(timer);
          controller.close();
          return;
        }
        received += value.length;
        progress(received, total);
        controller.enqueue(value);
      } catch {
        clearTimeout(timer);
        passed.failure = failure();
        controller.error(passed.failure);
      }
    },
    cancel() { clearTimeout(timer); abort.abort(); },
  });
  // failure: what broke the body off, for a reader that says only that it broke.
  passed = new Response(body, { headers: { 'Content-Type': type } });
  passed.failure = null;
  return passed;
}

// The bytes at url, as fetchStreaming brings them. Throws a FetchFailure.
export async function fetchBytes(name, url, progress) {
  const response = await fetchStreaming(name, url, progress);
  try {
    return new Uint8Array(await response.arrayBuffer());
  } catch {
    throw response.failure || new FetchFailure(name, url, 0, '', 'the transfer broke off');
  }
}

// The panel over the screen: a row per file while it loads, the failures
// with "Try again" (retry() is called), hidden once nothing is pending.
export function createLoadingPanel(retry) {
  const panel = document.getElementById('loading');
  const what = document.getElementById('loading-what');
  const list = document.getElementById('loading-files');
  const failed = document.getElementById('loading-failed');
  const again = document.getElementById('try-again');
  const rows = new Map();
  const failures = new Map();
  again.addEventListener('click', () => {
    failures.clear();
    update();
    retry();
  });

  function update() {
    const loading = [...rows.values()].some((r) => r.pending);
    failed.hidden = failures.size === 0;
    failed.textContent = [...failures.values()].map((f) => `${f.message}.`).join(' ') +
      (failures.size ? ' Check the connection, then try again.' : '');
    again.hidden = failures.size === 0;
    what.hidden = !loading;
    list.hidden = !loading;
    panel.hidden = !loading && failures.size === 0;
  }

  return {
    // A row for name; returns progress(received, total).
    start(name) {
      let row = rows.get(name);
      if (!row) {
        const label = document.createElement('span');
        label.textContent = name;
        const bar = document.createElement('progress');
        bar.setAttribute('aria-label', `Loading ${name}`);
        const amount = document.createElement('span');
        list.append(label, bar, amount);
        row = { label, bar, amount, pending: true };
        rows.set(name, row);
      }
      row.pending = true;
      row.bar.removeAttribute('value');
      row.amount.textContent = '';
      for (const part of [row.label, row.bar, row.amount]) part.hidden = false;
      failures.delete(name);
      update();
      return (received, total) => {
        if (total > 0) {
          row.bar.max = total;
          row.bar.value = received;
          row.amount.textContent = `${kib(received)} of ${kib(total)}`;
        } else {
          row.amount.textContent = kib(received);
        }
      };
    },
    done(name) {
      const row = rows.get(name);
      if (!row) return;
      row.pending = false;
      for (const part of [row.label, row.bar, row.amount]) part.hidden = true;
      update();
    },
    failed(name, failure) {
      this.done(name);
      failures.set(name, failure);
      update();
    },
    // Whether a row is still loading (the page's tests read it).
    get loading() { return [...rows.values()].some((r) => r.pending); },
  };
}
