/*
 * Plain rectangle arithmetic: finds the area under a point, and clamps a window's corner to an
 * area.
 */
#include "machine/sdl/window_place.h"

#include <algorithm>

namespace machine::sdl {

int DisplayAt(const std::vector<DesktopArea>& usable, int x, int y) {
    for (size_t i = 0; i < usable.size(); ++i) {
        const DesktopArea& a = usable[i];
        // Far edges are exclusive, so adjoining areas share no point.
        if (x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h) return static_cast<int>(i);
    }
    return -1;
}

void KeepOnArea(const DesktopArea& area, int w, int h, int& x, int& y) {
    // max comes last so an oversized window keeps its left edge: x=50, w=1000 on 0..800 gives
    // -200, then 0.
    x = std::max(area.x, std::min(x, area.x + area.w - w));
    y = std::max(area.y, std::min(y, area.y + area.h - h));
}

}  // namespace machine::sdl
