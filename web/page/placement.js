// Where the screen lands in the room the page gives it, by the rule the
// desktop's window follows: the largest 4:3 area that fits, centred, the
// same for every mode of the card (320x200 and the text screen have tall
// pixels, 640x480 square ones: a monitor showed each across the same
// glass). Counted in device pixels, so the box's edges fall on whole
// device pixels on a scaled display too.
export function placeScreen(roomW, roomH) {
  if (roomW <= 0 || roomH <= 0) return { x: 0, y: 0, w: 0, h: 0 };
  let w = roomW;
  let h = Math.floor((w * 3 + 2) / 4);
  if (h > roomH) {
    h = roomH;
    w = Math.min(Math.floor((h * 4 + 1) / 3), roomW);
  }
  return { x: Math.floor((roomW - w) / 2), y: Math.floor((roomH - h) / 2), w, h };
}

// The whole multiple a screen side of `screen` pixels is enlarged by before
// it is filtered to a box side of `box` device pixels: exactly box / screen
// where that is whole, else the next larger one, so that the filter only
// ever shrinks and softens an edge by at most one device pixel.
export function wholeMultiple(screen, box) {
  return Math.max(Math.ceil(box / screen), 1);
}

// The fewest device pixels that are a whole number of CSS pixels too at
// this pixel ratio (1 at 1, 2 at 2, 5 at 1.25, 3 at 1.5).
export function commonStep(ratio) {
  for (let css = 1; css <= 64; css++) {
    const device = css * ratio;
    if (Math.abs(device - Math.round(device)) < 1e-6) return Math.round(device);
  }
  return Math.max(Math.round(ratio), 1);
}
