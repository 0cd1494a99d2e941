// Where the screen of the emulated card lands in the window, and which
// screen pixel lies under a point of the window. One rule for drawing and
// for the mouse, so the pointer always hits the pixel it shows.
#pragma once

namespace machine::sdl {

// A rectangle in output pixels (the window's drawable area).
struct OutputRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const OutputRect&, const OutputRect&) = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The rectangle a screen of screen_w x screen_h pixels fills in an output of
// out_w x out_h, centred, black bars around it. Both modes of the card fill
// a 4:3 monitor: 640x480 has square pixels and is drawn at the largest whole
// multiple that fits (crisp pixels), or shrunk to fit when even one does
// not; 320x200 has tall pixels and is stretched to the largest 4:3 area.
OutputRect PlaceScreen(int screen_w, int screen_h, int out_w, int out_h);

// How a screen is brought to the window's size: whole multiples, then a
// sharp-edged filter for what is left (default: every screen pixel stays a
// block of equal size, its edges at most one output pixel soft), or whole
// multiples only, letterboxed.
enum class ScaleMode { kSharp, kInteger };

// How a screen of screen_w x screen_h is drawn in an output of out_w x
// out_h: its picture enlarged kx times across and ky times down (each
// pixel a block, no rows of uneven height), then, when filtered, brought
// to rect by a linear filter; rect is exactly kx x ky the screen otherwise.
// Integer mode keeps to whole multiples while one fits, else it is sharp.
struct Presentation {
    OutputRect rect;
    int kx = 1;
    int ky = 1;
    bool filtered = false;
};
Presentation Present(int screen_w, int screen_h, int out_w, int out_h, ScaleMode mode);

// The whole multiple of 640x480 a new window opens at on a screen whose
// usable area is usable_w x usable_h (at least 1).
int OpeningScale(int usable_w, int usable_h);

// The screen pixel under output pixel (px, py) of a screen drawn in rect.
// Points over the black bars map outside 0..screen_w-1 / 0..screen_h-1;
// the mouse driver clamps them to its range.
ScreenPoint OutputToScreen(int px, int py, const OutputRect& rect, int screen_w, int screen_h);

}  // namespace machine::sdl
