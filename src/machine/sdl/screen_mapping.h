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
// out_w x out_h, centred, black bars around it: the largest 4:3 area, the
// same for every mode of the card (640x480, 320x200, the 720x400 text
// screen), as a 4:3 monitor shows them all.
OutputRect PlaceScreen(int screen_w, int screen_h, int out_w, int out_h);

// How a screen is brought to the window's size: whole multiples, then a
// sharp-edged filter for what is left (default: every screen pixel stays a
// block of equal size, its edges at most one output pixel soft), or rows
// of whole multiples only, letterboxed.
enum class ScaleMode { kSharp, kInteger };

// How a screen of screen_w x screen_h is drawn in an output of out_w x
// out_h: its picture enlarged kx times across and ky times down (each
// pixel a block, no rows of uneven height), then, when filtered, brought
// to rect by a linear filter; rect is exactly kx x ky the screen otherwise.
// Sharp mode fills PlaceScreen's area, enlarged to the whole multiple at
// or just above it and shrunk by the filter. Integer mode keeps every row
// the same whole number of output rows, in the largest 4:3 area whose
// height is a whole multiple of the screen's and whose width keeps every
// column (640x480 is then whole both ways; the others are filtered across
// only); where no such area fits, it is sharp.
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
