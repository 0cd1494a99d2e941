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
