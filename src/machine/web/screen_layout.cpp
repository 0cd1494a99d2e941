// Where the screen lands in the page's room for it, by the rule the
// desktop's window follows (sdl/screen_mapping.cpp, pure and shared):
// 640x480 at the largest whole multiple that fits, the other modes at 4:3.
// The page asks in device pixels, so a whole multiple stays crisp on a
// scaled display.
#include <emscripten.h>

#include "machine/sdl/screen_mapping.h"

// The size of the screen's rectangle in an output of out_w x out_h device
// pixels, as width << 16 | height.
extern "C" EMSCRIPTEN_KEEPALIVE int zindo_screen_size_in(int screen_w, int screen_h, int out_w, int out_h) {
    const machine::sdl::OutputRect rect = machine::sdl::PlaceScreen(screen_w, screen_h, out_w, out_h);
    return (rect.w << 16) | rect.h;
}
