// The reader by touch: a strip of the keys the reader uses, each typing its
// key as a keyboard would (down while the finger is on it, up when it
// leaves), and the gestures over the screen: a horizontal swipe is Left or
// Right (the page turns), a tap is a click where the program draws a mouse
// cursor and a key press (Space) where it draws none (the dialog, the
// title), so "press any key" is a tap.

// Keys by KeyboardEvent.code, as the page's keyboard gives them.
const kStripKeys = [
  ['Escape', 'Esc'], ['F1', 'F1'], ['F2', 'F2'], ['F3', 'F3'], ['KeyS', 'S'],
  ['ArrowLeft', '←', 'Left'], ['ArrowUp', '↑', 'Up'], ['ArrowDown', '↓', 'Down'], ['ArrowRight', '→', 'Right'],
  ['Enter', 'Enter'], ['Space', 'Space'],
];
// A swipe is at least this far across (CSS pixels) and mostly across.
const kSwipeMin = 40;
const kPressMs = 50;

// True when touch is the device's only way to point (a phone, a tablet):
// the strip is there from the start. Elsewhere it comes with the first touch.
export function touchFirst() {
  return window.matchMedia('(any-pointer: coarse)').matches && !window.matchMedia('(any-pointer: fine)').matches;
}

// The strip in element strip; typeKey(code, down) gives a key to the program.
export function createKeyStrip(strip, typeKey) {
  const digits = document.createElement('div');
  digits.className = 'digits';
  digits.hidden = true;
  strip.appendChild(digits);

  function keyButton(code, label, name) {
    const button = document.createElement('button');
    button.type = 'button';
    button.tabIndex = -1;
    button.textContent = label;
    button.setAttribute('aria-label', name || label);
    button.dataset.code = code;
    let pointer = null;
    let downAt = 0;
    // A key is down for a moment at least, as a finger on a keyboard
    // holds it: the program may look at the keys held rather than typed.
    const release = () => {
      if (pointer === null) return;
      pointer = null;
      button.classList.remove('down');
      setTimeout(() => typeKey(code, false), Math.max(0, downAt + kPressMs - performance.now()));
    };
    // The press is the pointer's down, so the button neither takes the
    // focus from the screen nor waits for the browser's click.
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      if (pointer !== null) return;
      pointer = e.pointerId;
      button.setPointerCapture(e.pointerId);
      button.classList.add('down');
      downAt = performance.now();
      typeKey(code, true);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
    button.addEventListener('contextmenu', (e) => e.preventDefault());
    return button;
  }
  for (const [code, label, name] of kStripKeys) strip.appendChild(keyButton(code, label, name));

  let shownDigits = '';
  return {
    show() { strip.hidden = false; },
    get shown() { return !strip.hidden; },
    // The digits a question of the dialog offers ('' when none is asked).
    offerDigits(list) {
      if (list === shownDigits) return;
      shownDigits = list;
      digits.replaceChildren(...[...list].map((d) => keyButton(`Digit${d}`, d)));
      digits.hidden = list === '';
    },
  };
}

// The digits the question on the text screen offers: its choices are the
// lines that start with a digit and two spaces; the port's question asks
// for the x of 2x0 (1..8).
export function offeredDigits(text) {
  const rows = text.split('\n').filter((row) => row.trim() !== '');
  const choice = /^([1-9]) {2}\S/;
  let digits = '';
  for (let i = rows.length - 1; i >= 0 && choice.test(rows[i]); i--) digits = rows[i][0] + digits;
  if (digits === '' && rows.length && rows[rows.length - 1].includes('2x0')) digits = '12345678';
  return digits;
}

// Touch gestures over the canvas. swipe(direction) with 'ArrowLeft' or
// 'ArrowRight'; tap(e) with the pointer event where the finger rose.
export function watchTouches(canvas, { swipe, tap }) {
  const starts = new Map();
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse') return;
    starts.set(e.pointerId, { x: e.clientX, y: e.clientY });
  });
  canvas.addEventListener('pointercancel', (e) => starts.delete(e.pointerId));
  canvas.addEventListener('pointerup', (e) => {
    const start = starts.get(e.pointerId);
    if (!start) return;
    starts.delete(e.pointerId);
    const dx = e.clientX - start.x, dy = e.clientY - start.y;
    if (Math.abs(dx) >= kSwipeMin && Math.abs(dx) > 1.5 * Math.abs(dy)) {
      // The finger drags the page: to the left brings the next one.
      swipe(dx < 0 ? 'ArrowRight' : 'ArrowLeft');
    } else if (Math.abs(dx) < kSwipeMin && Math.abs(dy) < kSwipeMin) {
      tap(e);
    }
  });
}

// A key pressed and let go, as a quick press on a keyboard.
export function pressKey(typeKey, code) {
  typeKey(code, true);
  setTimeout(() => typeKey(code, false), kPressMs);
}
