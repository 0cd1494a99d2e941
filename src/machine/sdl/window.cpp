// The window that stands for the monitor: opened at the first graphics
// mode, closed at the return to text mode.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "machine/machine.h"
#include "machine/pc/video_card.h"
#include "machine/sdl/screen_scaler.h"
#include "machine/sdl/sdl_machine.h"
#include "machine/sdl/terminal_console.h"

namespace machine::sdl {
namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int texture_w = 0;  // the enlarged picture: kx x ky the screen
int texture_h = 0;
bool full_screen = false;

// The smallest window: the screen of the graphics modes at 1x. Below it
// digits of the article font run together ("303" reads "308").
constexpr int kMinimumWidth = 640, kMinimumHeight = 480;
// Room for the title bar and the panels around a window sized to the
// usable area.
constexpr int kFrameAllowance = 64;

// The frame on show, as the screen's own pixels: drawn again at another
// scale when the window changes size, and what a screenshot saves.
std::vector<uint8_t> frame;
int frame_w = 0;
int frame_h = 0;
// The presentation the texture was enlarged for, and whether the texture
// holds the frame at it.
Presentation shown;
bool texture_current = false;
// The window's last size out of full screen, and the output the borders
// were last cleared for: the renderers that keep their picture between
// presents need the bars cleared only when the size changes.
int windowed_w = 0;
int windowed_h = 0;
WindowSettings opened;  // the window as the run opened it
int cleared_out_w = -1;
int cleared_out_h = -1;
OutputRect shown_rect = {-1, -1, -1, -1};  // where the picture was last drawn
bool renderer_keeps_picture = false;
// Where the CPU draws anyway (an X server without direct rendering), the
// picture is drawn by our own loops straight into the window's
// framebuffer, and only the part that changed is sent to the X server:
// no renderer, no texture, no stretch of SDL's.
bool draw_on_surface = false;
bool window_was_opened = false;

// The title's own text (the desktop entry's name), and when a message in
// it gives way to it again.
constexpr char kTitle[] = "Zindo";
int64_t title_until_ns = 0;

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

// Empty when the video subsystem is up; else why no display was reached.
std::string OpenVideo() {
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

// True when the renderer draws through OpenGL that the CPU rasterizes
// (Mesa's llvmpipe and softpipe, the old swrast): as slow as SDL's own
// software renderer at best, with a pool of threads and a shader compiler
// on top. A GPU's driver names its chip here.
bool RendersOnSoftwareGl(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (std::strstr(text, soft)) return true;
    }
    return false;
}

// True when the window is on an X server that offers no direct rendering
// (neither DRI3 nor DRI2, nor NVIDIA's own GLX), as a virtual one: OpenGL
// there can only be drawn by the CPU, and is not worth starting to find out.
bool OnXServerWithoutDirectRendering() {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    int opcode = 0, first_event = 0, first_error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(wm.info.x11.display, extension, &opcode, &first_event, &first_error)) return false;
    }
    return true;
}

// True on an X server where no window manager runs (it would name itself
// on the root window): nobody there grants a request for full screen.
bool OnXServerWithoutWindowManager() {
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

// The window's renderer: the accelerated one SDL picks, unless that would
// be OpenGL drawn by the CPU, where SDL's own software renderer draws the
// same into the window's plain framebuffer for far less. A renderer named
// in SDL_RENDER_DRIVER is taken as it is. ZINDO_PRESENTATION chooses the
// way for a test or a person who wants the other one: "texture" a
// renderer always (SDL_RENDER_DRIVER=software gives the texture path with
// no GPU), "surface" our own loops into the window's framebuffer wherever
// its pixels allow.
SDL_Renderer* CreateRenderer() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const char* presentation = std::getenv("ZINDO_PRESENTATION");
    const std::string_view way = presentation ? presentation : "";
    const bool surface_asked = way == "surface";
    const bool texture_asked = way == "texture";
    SDL_Renderer* chosen = nullptr;
    if (!surface_asked && (texture_asked || (asked && *asked) || !OnXServerWithoutDirectRendering())) {
        // SDL's software renderer draws into the window's framebuffer,
        // which SDL would otherwise put on an OpenGL renderer of its own
        // (loading and unloading the GL libraries) only to copy it out.
        if (asked && std::string_view(asked) == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        chosen = SDL_CreateRenderer(window, -1, 0);
        if (chosen && !texture_asked && !(asked && *asked) && RendersOnSoftwareGl(chosen)) {
            SDL_DestroyRenderer(chosen);
            chosen = nullptr;
        }
    }
    if (!chosen) {
        // The picture goes to the window's framebuffer as it is, not
        // through yet another (OpenGL) renderer SDL would put under it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!texture_asked && (surface_asked || !(asked && *asked))) {
            const SDL_Surface* surface = SDL_GetWindowSurface(window);
            if (surface && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
                surface->format->Gmask == 0x00FF00 && surface->format->Bmask == 0x0000FF) {
                draw_on_surface = true;
                LogEvent("renderer", 2);
                return nullptr;
            }
        }
        chosen = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info;
    if (chosen && SDL_GetRendererInfo(chosen, &info) == 0) {
        LogEvent("renderer", (info.flags & SDL_RENDERER_SOFTWARE) ? 0 : 1);
    }
    return chosen;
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

// The frame enlarged by whole multiples into the texture, at the size the
// presentation asks for.
bool EnlargeFrame(const Presentation& p) {
    const int w = frame_w * p.kx, h = frame_h * p.ky;
    if (!texture || texture_w != w || texture_h != h) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        texture_w = texture ? w : 0;
        texture_h = texture ? h : 0;
        if (!texture) return false;
    }
    SDL_SetTextureScaleMode(texture, p.filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    EnlargeRows(frame.data(), frame_w, 0, frame_h, p.kx, p.ky, static_cast<uint32_t*>(pixels),
                size_t(pitch) / sizeof(uint32_t));
    SDL_UnlockTexture(texture);
    return true;
}

// Source rows first_row..end_row-1 of the frame drawn into the window's
// framebuffer; the whole window when its size or the picture's place
// changed. Only what was drawn goes to the X server.
void RenderOnSurface(int first_row, int end_row) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || frame_w == 0) return;
    TakeEventsAtNextRetrace();
    const Presentation p = Present(frame_w, frame_h, surface->w, surface->h, Config().scale_mode);
    const bool whole = surface->w != cleared_out_w || surface->h != cleared_out_h || p.rect != shown_rect ||
                       p.kx != shown.kx || p.ky != shown.ky;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    uint32_t* pixels = static_cast<uint32_t*>(surface->pixels);
    const size_t pitch = size_t(surface->pitch) / sizeof(uint32_t);
    if (whole) {
        SDL_FillRect(surface, nullptr, 0);
        first_row = 0;
        end_row = frame_h;
    }
    int out_first = 0, out_end = 0;
    DrawPresentation(frame.data(), frame_w, frame_h, p, first_row, end_row, pixels, pitch, out_first, out_end);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    cleared_out_w = surface->w;
    cleared_out_h = surface->h;
    shown = p;
    shown_rect = p.rect;
    if (whole) {
        SDL_UpdateWindowSurface(window);
    } else if (out_end > out_first) {
        const SDL_Rect changed = {p.rect.x, out_first, p.rect.w, out_end - out_first};
        SDL_UpdateWindowSurfaceRects(window, &changed, 1);
    }
}

void Render() {
    if (draw_on_surface) {
        RenderOnSurface(0, frame_h);
        return;
    }
    TakeEventsAtNextRetrace();
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const bool resized = out_w != cleared_out_w || out_h != cleared_out_h;
    Presentation p;
    if (frame_w > 0) {
        p = Present(frame_w, frame_h, out_w, out_h, Config().scale_mode);
        const bool same = p.kx == shown.kx && p.ky == shown.ky && p.filtered == shown.filtered &&
                          texture_w == frame_w * p.kx && texture_h == frame_h * p.ky;
        if (!texture_current || !same) texture_current = EnlargeFrame(p);
        shown = p;
    }
    const bool moved = p.rect != shown_rect;
    if (!renderer_keeps_picture || resized || moved) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        cleared_out_w = out_w;
        cleared_out_h = out_h;
    }
    shown_rect = p.rect;
    if (texture_current) {
        const SDL_Rect target = {p.rect.x, p.rect.y, p.rect.w, p.rect.h};
        SDL_RenderCopy(renderer, texture, nullptr, &target);
    }
    SDL_RenderPresent(renderer);
}

// The window's size at its opening: as the command line asks, else as it
// was left, else the largest whole multiple of 640x480 that fits; never
// larger than the usable area of the display it opens on (with room for
// its frame), so its title bar stays on the screen. A --scale that does not
// fit gives the largest multiple that does, and a note says so.
void OpeningSize(int& w, int& h) {
    SDL_Rect usable = {0, 0, 640, 480 + 64};
    SDL_GetDisplayUsableBounds(0, &usable);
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

}  // namespace

void OpenWindow() {
    if (window) return;
    const std::string failure = OpenVideo();
    if (!failure.empty()) NoDisplay(failure);

    // Frames are paced by the retrace clock, not by the host's vertical
    // blank, and scaled without smoothing: the pixels stay the card's.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    int w = 0, h = 0;
    OpeningSize(w, h);
    // A HiDPI screen gives the drawable its real pixels, which the
    // placement counts in.
    window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) NoDisplay(std::string("window: ") + SDL_GetError());
    SetWindowIcon(window);
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    windowed_w = w;
    windowed_h = h;
    opened = {w, h, Config().full_screen};
    window_was_opened = true;
    draw_on_surface = false;
    renderer = CreateRenderer();
    if (!renderer && !draw_on_surface) {
        const std::string cause = std::string("renderer: ") + SDL_GetError();
        CloseWindow();
        NoDisplay(cause);
    }
    WatchDisplayConnection(window);
    SDL_RendererInfo info;
    // SDL's software renderer draws into the window's own framebuffer,
    // which keeps what was drawn; a GPU's back buffer does not.
    renderer_keeps_picture =
        renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // The program draws its own pointer into the picture.
    SDL_ShowCursor(SDL_DISABLE);
    full_screen = false;
    cleared_out_w = cleared_out_h = -1;
    texture_current = false;
    Render();
    if (Config().full_screen) ToggleFullScreen();
}

void CloseWindow() {
    if (window && !full_screen) SDL_GetWindowSize(window, &windowed_w, &windowed_h);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    const bool was_open = window != nullptr;
    ForgetWindow();
    if (was_open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ForgetWindow() {
    ForgetDisplayConnection();
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    texture_w = texture_h = 0;
    texture_current = false;
    frame_w = frame_h = 0;
}

void SaveWindowSettings() {
    if (!window_was_opened || Config().settings_damaged) return;
    const WindowSettings left = {windowed_w, windowed_h, full_screen};
    const WindowSettings settings =
        SettingsToRemember(Config().remembered, opened, left, Config().size_given, Config().full_screen_given);
    std::string error;
    if (!SaveSettings(settings, error)) std::fprintf(stderr, "zindo: the window is not remembered: %s\n", error.c_str());
}

bool WindowIsOpen() { return window != nullptr; }

void ShowFrame(int screen_w, int screen_h, const uint8_t* rgb) {
    if (!window || (!renderer && !draw_on_surface)) return;
    const size_t line = size_t(screen_w) * 3;
    int first_row = 0, end_row = screen_h;
    if (draw_on_surface && screen_w == frame_w && screen_h == frame_h) {
        // Only the rows that differ from the frame on show are drawn again.
        while (first_row < end_row && std::memcmp(&frame[size_t(first_row) * line], rgb + size_t(first_row) * line, line) == 0) {
            ++first_row;
        }
        while (end_row > first_row &&
               std::memcmp(&frame[size_t(end_row - 1) * line], rgb + size_t(end_row - 1) * line, line) == 0) {
            --end_row;
        }
        if (first_row == end_row) return;
    }
    frame.assign(rgb, rgb + size_t(screen_w) * size_t(screen_h) * 3);
    frame_w = screen_w;
    frame_h = screen_h;
    texture_current = false;
    if (draw_on_surface) {
        RenderOnSurface(first_row, end_row);
    } else {
        Render();
    }
}

bool ShownFrame(int& screen_w, int& screen_h, const std::vector<uint8_t>*& rgb) {
    if (frame_w == 0) return false;
    screen_w = frame_w;
    screen_h = frame_h;
    rgb = &frame;
    return true;
}

void SayInTitle(const std::string& text) {
    if (!window) return;
    SDL_SetWindowTitle(window, (std::string(kTitle) + " - " + text).c_str());
    title_until_ns = NowNs() + 4'000'000'000LL;
}

void CheckTitle() {
    if (!window || title_until_ns == 0 || NowNs() < title_until_ns) return;
    title_until_ns = 0;
    SDL_SetWindowTitle(window, kTitle);
}

void ShowFrameAgain() {
    if (!renderer && !draw_on_surface) return;
    // The window was exposed or resized: all of it is drawn again.
    cleared_out_w = cleared_out_h = -1;
    Render();
}

void ToggleFullScreen() {
    if (!window) return;
    if (!full_screen) SDL_GetWindowSize(window, &windowed_w, &windowed_h);
    full_screen = !full_screen;
    if (OnXServerWithoutWindowManager()) {
        // Full screen is a request to the window manager; with none, SDL
        // believes the window covers the screen while the X server keeps
        // it as it was, and the picture is cropped. The window is made to
        // cover the screen itself instead, as a window manager would.
        SDL_SetWindowMinimumSize(window, 1, 1);
        SDL_SetWindowBordered(window, full_screen ? SDL_FALSE : SDL_TRUE);
        if (full_screen) {
            SDL_Rect bounds = {0, 0, windowed_w, windowed_h};
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        } else {
            SDL_SetWindowSize(window, windowed_w, windowed_h);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
        }
    } else {
        SDL_SetWindowFullscreen(window, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    LogEvent("fullscreen", full_screen ? 1 : 0);
    ShowFrameAgain();
}

ScreenPoint WindowToScreen(int wx, int wy) {
    int screen_w = 0, screen_h = 0;
    card::ScreenSize(screen_w, screen_h);
    if (!window || screen_w == 0) return ScreenPoint{wx, wy};
    int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window, &win_w, &win_h);
    if (renderer) {
        SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    } else {
        SDL_GetWindowSizeInPixels(window, &out_w, &out_h);
    }
    // Window coordinates and drawable pixels differ on a scaled desktop.
    const int px = win_w > 0 ? static_cast<int>(int64_t{wx} * out_w / win_w) : wx;
    const int py = win_h > 0 ? static_cast<int>(int64_t{wy} * out_h / win_h) : wy;
    return OutputToScreen(px, py, Present(screen_w, screen_h, out_w, out_h, Config().scale_mode).rect, screen_w,
                          screen_h);
}

}  // namespace machine::sdl
