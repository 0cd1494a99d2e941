// The window's connection to its X server. When it breaks (the server
// ended, the connection killed), Xlib's default handler prints its own
// line and exits with 1, a code that means the console's input ended, with
// the terminal left raw and the sound playing on. The machine ends the run
// itself instead, as a lost display.
#include <SDL_syswm.h>

#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// The open window's X connection; nullptr on another video driver, whose
// connection the machine cannot look at, and with no window.
Display* display = nullptr;
// The connection's next request when the events were last taken.
unsigned long request_at_last_take = 0;

// The window itself, and the error handler that was there before ours.
Window own_window = 0;
XErrorHandler earlier_handler = nullptr;

// Xlib's contract: the handler must not return (Xlib would exit if it did).
int OnConnectionBroken(Display* broken) { EndDisplayLost(broken ? DisplayString(broken) : nullptr); }

// Another client destroyed the window (a kill from a task manager, xdotool
// windowclose): every request about it fails with BadWindow (BadDrawable
// for a picture put into it), which Xlib's default handler ends with exit 1. For the reader the display is as lost
// as when the connection breaks. Other errors go where they went before.
int OnRequestFailed(Display* on, XErrorEvent* error) {
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && own_window != 0 && error->resourceid == own_window) {
        EndDisplayLost(on ? DisplayString(on) : nullptr);
    }
    return earlier_handler ? earlier_handler(on, error) : 0;
}

}  // namespace

void WatchDisplayConnection(SDL_Window* window) {
    display = nullptr;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(OnConnectionBroken);
    own_window = wm.info.x11.window;
    const XErrorHandler before = XSetErrorHandler(OnRequestFailed);
    if (before != OnRequestFailed) earlier_handler = before;
    display = wm.info.x11.display;
    request_at_last_take = 0;
}

void ForgetDisplayConnection() {
    display = nullptr;
    own_window = 0;
}

int DisplaySocket() { return display ? ConnectionNumber(display) : -1; }

// Events reach the machine in three ways: bytes on the socket (input, an
// expose, the window manager, a connection that broke), events Xlib has
// already read and queued, and events that came in with the replies to
// requests made since the last take. Xlib's own fields tell the last two
// without a call (and its lock: only this thread uses the connection).
bool DisplayMayHaveEvents(bool socket_silent) {
    if (!display || !socket_silent) return true;
    return QLength(display) > 0 || NextRequest(display) != request_at_last_take;
}

void NoteEventsTaken() {
    if (display) request_at_last_take = NextRequest(display);
}

}  // namespace machine::sdl
