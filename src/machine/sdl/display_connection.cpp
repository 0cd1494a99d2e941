// The window's connection to its X server. When it breaks (the server
// ended, the connection killed), Xlib's default handler prints its own
// line and exits with 1, a code that means the console's input ended, with
// the terminal left raw and the sound playing on. The machine ends the run
// itself instead, as a lost display.
#include <SDL_syswm.h>

#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// Xlib's contract: the handler must not return (Xlib would exit if it did).
int OnConnectionBroken(Display* display) { EndDisplayLost(display ? DisplayString(display) : nullptr); }

}  // namespace

void WatchDisplayConnection(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(OnConnectionBroken);
}

}  // namespace machine::sdl
