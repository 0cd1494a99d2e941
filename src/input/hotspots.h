// Which screen button holds a point.
#pragma once

#include <cstdint>

// The hotspot 1..9 that holds the point, 0 for none.
uint8_t HitTest(uint16_t x, uint16_t y);
