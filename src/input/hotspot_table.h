// The nine screen buttons of the background picture, each standing for a key.
#pragma once

#include <cstdint>

struct Hotspot { uint16_t x1, y1, x2, y2; };
extern const Hotspot HotspotTable[9];  // hotspots 1..9 at indices 0..8
