// The page's placement of the screen against the table of cases the
// desktop's rule is tested with too (tests/support/placement_cases.json).
//
//   node placement_test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import { placeScreen } from '../page/placement.js';

const table = JSON.parse(fs.readFileSync(new URL('../../tests/support/placement_cases.json', import.meta.url)));

test('the screen takes the largest 4:3 area of the room, centred', () => {
  for (const { output: [w, h], rect: [x, y, rw, rh] } of table.cases) {
    assert.deepEqual(placeScreen(w, h), { x, y, w: rw, h: rh }, `in ${w}x${h}`);
  }
});
