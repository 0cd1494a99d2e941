// Where the window opens on the desktop: where the person left it, when
// that still lies on a display (a laptop's second screen may be gone),
// kept whole on that display's usable area; else centred, as a new window.
#pragma once

#include <vector>

namespace machine::sdl {

// A display's usable area (without the desktop's panels), in the
// desktop's coordinates.
struct DesktopArea {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The display whose usable area holds the point x,y (an index into
// usable); -1 when none does.
int DisplayAt(const std::vector<DesktopArea>& usable, int x, int y);

// The window's top-left corner x,y, for a window of w x h on area: kept
// where it is, or moved left and up just as far as the whole window needs
// to lie on the area; a window larger than the area keeps its top-left
// corner on it.
void KeepOnArea(const DesktopArea& area, int w, int h, int& x, int& y);

}  // namespace machine::sdl
