// Which screen button holds a point.
#include "input/hotspots.h"

#include "input/hotspot_table.h"

// The last rectangle that holds the point wins; none of them overlap.
uint8_t HitTest(uint16_t x, uint16_t y) {
    uint8_t result = 0;
    for (uint8_t i = 0; i < 9; ++i) {
        const Hotspot& h = HotspotTable[i];
        if (h.x1 <= x && h.y1 <= y && x <= h.x2 && y <= h.y2) result = i + 1;
    }
    return result;
}
