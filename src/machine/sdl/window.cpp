// The window that stands for the monitor: opened at the first graphics
// mode, closed at the return to text mode; its size, full screen and
// title, and what of it is remembered for the next run. What is drawn in
// it is presentation.cpp's.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "machine/sdl/sdl_machine.h"
#include "machine/sdl/terminal_console.h"
#include "machine/sdl/window_place.h"

namespace machine::sdl {
namespace {

// The smallest window: the screen of the graphics modes at 1x. Below it
// digits of the article font run together ("303" reads "308").
constexpr int kMinimumWidth = 640, kMinimumHeight = 480;
// Room for the title bar and the panels around a window sized to the
// usable area.
constexpr int kFrameAllowance = 64;

// The title's own text (the desktop entry's name).
constexpr char kTitle[] = "Zindo";

// The window as the person has it, and what of it the run remembers.
struct WindowState {
    SDL_Window* window = nullptr;  // none between graphics modes
    bool full_screen = false;
    // The last size out of full screen: what leaving full screen returns
    // to, and what is remembered.
    int windowed_w = 0;
    int windowed_h = 0;
    // Its place out of full screen (the top-left corner of its inside),
    // once the window manager has placed it; after that only the person
    // moves it, and only then is the place remembered.
    bool placed = false;
    int windowed_x = 0;
    int windowed_y = 0;
    bool moved = false;
    // The place the window was opened at when it was asked for one, which a
    // window manager's late placement may still have to be brought back to.
    bool place_asked = false;
    int asked_x = 0;
    int asked_y = 0;
    WindowSettings opened;     // the window as the run opened it
    bool was_opened = false;   // a window was opened: there is something to remember
    int64_t title_until_ns = 0;  // when a message in the title gives way to the title again
};

WindowState state;

// Drivers that show a window somebody can see, each with the variable that
// names its display. Without a choice SDL would, with no display at all,
// fall back to a driver that draws nowhere and call that success.
struct VisibleDriver {
    const char* name;
    const char* display_variable;
};
constexpr VisibleDriver kVisibleDrivers[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};

// An X server that resets when its last client leaves (Xvfb, a bare xinit
// session) closes every connection that arrives during the reset: one
// client going as the reader comes makes the first attempt fail on a
// server that answers a moment later. A refused attempt on x11 is tried
// again for a little while before the display counts as unreachable.
constexpr int64_t kX11PatienceNs = 2'000'000'000;
constexpr Uint32 kX11RetryMs = 50;

// A server that closes the connection while Xlib still writes its greeting
// raises SIGPIPE, which would end the run instead of failing the attempt:
// it is ignored while the display is tried, and put back as it was.
bool InitVideo(std::string_view driver) {
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved);
    const int64_t give_up = NowNs() + (driver == "x11" ? kX11PatienceNs : 0);
    bool up = true;
    while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (NowNs() >= give_up) {
            up = false;
            break;
        }
        SDL_Delay(kX11RetryMs);
        CheckSignals();
    }
    sigaction(SIGPIPE, &saved, nullptr);
    return up;
}

// SDL, woken while it waits for events by an event it takes itself (the
// close button's), sends its wake-up to the window over a second X
// connection of its own. The server may read that request after the window
// is destroyed, and the BadWindow comes back only as SDL closes that
// connection, under the error handler that was there when SDL started its
// video: Xlib's default one would end the run with exit 1 before the window
// is remembered. This handler, put in place before, lets errors about the
// window the machine itself closed pass, and leaves every other one to
// Xlib's.
XID closed_window = 0;
XErrorHandler xlib_handler = nullptr;  // never null once ours is in place

int OnXError(Display* display, XErrorEvent* error) {
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && closed_window != 0 && error->resourceid == closed_window) return 0;
    return xlib_handler ? xlib_handler(display, error) : 0;
}

XID XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    return SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11 ? wm.info.x11.window : 0;
}

// Empty when the video subsystem is up; else why no display was reached.
std::string OpenVideo() {
    if (!xlib_handler) xlib_handler = XSetErrorHandler(OnXError);
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) {
        if (InitVideo(chosen)) return "";
        return std::string(chosen) + ": " + SDL_GetError();
    }
    std::string causes;
    for (const VisibleDriver& driver : kVisibleDrivers) {
        const char* display = std::getenv(driver.display_variable);
        if (!display || !*display) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.name);
        if (InitVideo(driver.name)) return "";
        if (!causes.empty()) causes += "; ";
        causes += std::string(driver.name) + " on " + display + ": " + SDL_GetError();
    }
    if (causes.empty()) causes = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return causes;
}

// True on an X server where no window manager runs (it would name itself
// on the root window): nobody there grants a request for full screen.
bool OnXServerWithoutWindowManager(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    Display* display = wm.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &items, &left, &data);
    const bool named = status == Success && type == XA_WINDOW && items == 1;
    if (data) XFree(data);
    return !named;
}

[[noreturn]] void NoDisplay(const std::string& cause) {
    const std::string message = "Can't open a window: no display could be reached (" + cause + ").";
    // With the window as the console there is no screen to say it on.
    if (Config().window_console) {
        std::fprintf(stderr, "zindo: %s\n", message.c_str());
    } else {
        terminal::WriteLine(message);
    }
    Exit(kExitNoDisplay);
}

// The usable area of each display, by its index; an empty one for a
// display that does not say.
std::vector<DesktopArea> UsableAreas() {
    std::vector<DesktopArea> areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r = {0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0) r = {0, 0, 0, 0};
        areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

// The window's size at its opening: as the command line asks, else as it
// was left, else the largest whole multiple of 640x480 that fits; never
// larger than the usable area of the display it opens on (with room for
// its frame), so its title bar stays on the screen. A --scale that does not
// fit gives the largest multiple that does, and a note says so.
void OpeningSize(const DesktopArea& usable, int& w, int& h) {
    const WindowSettings& remembered = Config().remembered;
    const int fitting = OpeningScale(usable.w, usable.h);
    if (Config().scale > 0) {
        const int scale = std::min(Config().scale, fitting);
        if (scale < Config().scale) {
            std::fprintf(stderr, "zindo: --scale %d does not fit the screen's %dx%d: the window opens at %d\n",
                         Config().scale, usable.w, usable.h, scale);
        }
        w = kMinimumWidth * scale;
        h = kMinimumHeight * scale;
    } else if (remembered.width > 0 && remembered.height > 0) {
        w = std::min(remembered.width, usable.w);
        h = std::min(remembered.height, std::max(usable.h - kFrameAllowance, kMinimumHeight));
    } else {
        w = kMinimumWidth * fitting;
        h = kMinimumHeight * fitting;
    }
    w = std::max(w, kMinimumWidth);
    h = std::max(h, kMinimumHeight);
}

// Where the window opens (x, y), with the size it opens at: where the
// person left it (in this run, else in the last), when that is on the
// usable area of a display still there, kept whole on it; else centred on
// the first display, as a new window.
void OpeningPlace(int& x, int& y, int& w, int& h) {
    const std::vector<DesktopArea> areas = UsableAreas();
    const WindowSettings& remembered = Config().remembered;
    const bool placed = state.moved || remembered.placed;
    const int left_x = state.moved ? state.windowed_x : remembered.x;
    const int left_y = state.moved ? state.windowed_y : remembered.y;
    const int display = placed ? DisplayAt(areas, left_x, left_y) : -1;
    DesktopArea area = {0, 0, kMinimumWidth, kMinimumHeight + kFrameAllowance};
    if (display >= 0) {
        area = areas[size_t(display)];
    } else if (!areas.empty() && areas[0].w > 0 && areas[0].h > 0) {
        area = areas[0];
    }
    OpeningSize(area, w, h);
    x = y = SDL_WINDOWPOS_CENTERED;
    state.place_asked = display >= 0;
    if (state.place_asked) {
        x = left_x;
        y = left_y;
        KeepOnArea(area, w, h, x, y);
        state.asked_x = x;
        state.asked_y = y;
    }
}

// A window manager frames and places a new window before it maps it, and
// SDL_CreateWindow waits for the map: what it decided is in the events by
// now. Asked for a place, many put the frame's corner there, so the inside
// lies a border lower and further right; remembered so, the window would
// creep by a border each run. Such a window is put where it was asked,
// through SDL, which counts the frame in.
void SettlePlace(SDL_Window* window) {
    SDL_PumpEvents();
    TakeEventsAtNextRetrace();
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (state.place_asked && (x != state.asked_x || y != state.asked_y)) {
        SDL_SetWindowPosition(window, state.asked_x, state.asked_y);
        SDL_GetWindowPosition(window, &x, &y);
    }
    state.windowed_x = x;
    state.windowed_y = y;
    state.placed = true;
}

// True while the window covers a whole display, as it does in full screen
// (the window manager's own moves into full screen and back may still be
// on their way when the program's flag has changed).
bool CoversADisplay(SDL_Window* window, int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Rect bounds;
    return SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0 && x == bounds.x &&
           y == bounds.y && w == bounds.w && h == bounds.h;
}

}  // namespace

void WindowMoved() {
    SDL_Window* window = state.window;
    if (!window || !state.placed || state.full_screen) return;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    // SDL's own idea of the place, not the event's: an event may tell of a
    // place the window has left since (one corrected by SettlePlace).
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if ((x == state.windowed_x && y == state.windowed_y) || CoversADisplay(window, x, y)) return;
    int top = 0, left = 0;
    SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr);
    if (!state.moved && state.place_asked && (left != 0 || top != 0) && x == state.asked_x + left &&
        y == state.asked_y + top) {
        // A window manager that placed the window late, at the frame's corner.
        SDL_SetWindowPosition(window, state.asked_x, state.asked_y);
        return;
    }
    state.windowed_x = x;
    state.windowed_y = y;
    state.moved = true;
}

void OpenWindow() {
    if (state.window) return;
    const std::string failure = OpenVideo();
    if (!failure.empty()) NoDisplay(failure);

    // Frames are paced by the retrace clock, not by the host's vertical
    // blank, and scaled without smoothing: the pixels stay the card's.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    int x = 0, y = 0, w = 0, h = 0;
    OpeningPlace(x, y, w, h);
    // A HiDPI screen gives the drawable its real pixels, which the
    // placement counts in.
    state.placed = false;
    SDL_Window* window = SDL_CreateWindow(kTitle, x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) NoDisplay(std::string("window: ") + SDL_GetError());
    state.window = window;
    SetWindowIcon(window);
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    state.windowed_w = w;
    state.windowed_h = h;
    state.opened = {w, h, Config().full_screen};
    state.was_opened = true;
    state.full_screen = false;
    SettlePlace(window);
    if (!StartPresentation(window)) {
        const std::string cause = std::string("renderer: ") + SDL_GetError();
        CloseWindow();
        NoDisplay(cause);
    }
    WatchDisplayConnection(window);
    // The program draws its own pointer into the picture.
    SDL_ShowCursor(SDL_DISABLE);
    ShowFrameAgain();
    if (Config().full_screen) ToggleFullScreen();
}

void CloseWindow() {
    if (state.window && !state.full_screen) SDL_GetWindowSize(state.window, &state.windowed_w, &state.windowed_h);
    StopPresentation();
    if (state.window) {
        closed_window = XWindowOf(state.window);
        SDL_DestroyWindow(state.window);
    }
    const bool was_open = state.window != nullptr;
    ForgetWindow();
    if (was_open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ForgetWindow() {
    ForgetDisplayConnection();
    ForgetPresentation();
    state.window = nullptr;
}

void SaveWindowSettings() {
    if (!state.was_opened || Config().settings_damaged) return;
    const WindowSettings left = {state.windowed_w, state.windowed_h, state.full_screen,
                                 state.moved,      state.windowed_x, state.windowed_y};
    const WindowSettings settings =
        SettingsToRemember(Config().remembered, state.opened, left, Config().size_given, Config().full_screen_given);
    std::string error;
    if (!SaveSettings(settings, error)) std::fprintf(stderr, "zindo: the window is not remembered: %s\n", error.c_str());
}

bool WindowIsOpen() { return state.window != nullptr; }

void SayInTitle(const std::string& text) {
    if (!state.window) return;
    SDL_SetWindowTitle(state.window, (std::string(kTitle) + " - " + text).c_str());
    state.title_until_ns = NowNs() + 4'000'000'000LL;
}

void CheckTitle() {
    if (!state.window || state.title_until_ns == 0 || NowNs() < state.title_until_ns) return;
    state.title_until_ns = 0;
    SDL_SetWindowTitle(state.window, kTitle);
}

void ToggleFullScreen() {
    SDL_Window* window = state.window;
    if (!window) return;
    if (!state.full_screen) SDL_GetWindowSize(window, &state.windowed_w, &state.windowed_h);
    state.full_screen = !state.full_screen;
    const bool full_screen = state.full_screen;
    if (OnXServerWithoutWindowManager(window)) {
        // Full screen is a request to the window manager; with none, SDL
        // believes the window covers the screen while the X server keeps
        // it as it was, and the picture is cropped. The window is made to
        // cover the screen itself instead, as a window manager would.
        SDL_SetWindowMinimumSize(window, 1, 1);
        SDL_SetWindowBordered(window, full_screen ? SDL_FALSE : SDL_TRUE);
        if (full_screen) {
            SDL_Rect bounds = {0, 0, state.windowed_w, state.windowed_h};
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        } else {
            SDL_SetWindowSize(window, state.windowed_w, state.windowed_h);
            SDL_SetWindowPosition(window, state.windowed_x, state.windowed_y);
            SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
        }
    } else {
        SDL_SetWindowFullscreen(window, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    LogEvent("fullscreen", full_screen ? 1 : 0);
    ShowFrameAgain();
}

}  // namespace machine::sdl
