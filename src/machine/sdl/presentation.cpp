// The picture in the window: the frame on show and the way it is drawn
// there (a renderer's texture, or our own loops into the window's
// framebuffer), placed and scaled as the scale mode says. The window
// itself (its opening, size, full screen, title) is window.cpp's.
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "machine/pc/video_card.h"
#include "machine/sdl/screen_scaler.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// The frame on show, as the screen's own pixels: drawn again at another
// scale when the window changes size, and what a screenshot saves.
struct FrameOnShow {
    std::vector<uint8_t> rgb;
    int w = 0;  // 0: none shown since the window opened
    int h = 0;
};

// How the frame reaches the window, and what the window holds of it: both
// let a frame that did not change, or changed in a few rows, cost little.
struct Drawing {
    SDL_Window* window = nullptr;  // drawn into; none while no window is open
    SDL_Renderer* renderer = nullptr;
    // Where the CPU draws anyway (an X server without direct rendering),
    // the picture is drawn by our own loops straight into the window's
    // framebuffer, and only the part that changed is sent to the X server:
    // no renderer, no texture, no stretch of SDL's.
    bool on_surface = false;
    // SDL's software renderer draws into the window's own framebuffer,
    // which keeps what was drawn; a GPU's back buffer does not.
    bool renderer_keeps_picture = false;
    // The frame enlarged by whole multiples (kx x ky the screen), which the
    // renderer brings to the window's size.
    SDL_Texture* texture = nullptr;
    int texture_w = 0;
    int texture_h = 0;
    bool texture_current = false;  // the texture holds the frame at `shown`
    // The presentation drawn last, and the output the borders were last
    // cleared for: the renderers that keep their picture between presents
    // need the bars cleared only when the size or the place changes.
    Presentation shown;
    OutputRect shown_rect = {-1, -1, -1, -1};
    int cleared_out_w = -1;
    int cleared_out_h = -1;

    bool CanDraw() const { return renderer || on_surface; }
};

FrameOnShow frame;
Drawing drawing;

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
bool OnXServerWithoutDirectRendering(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    int opcode = 0, first_event = 0, first_error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(wm.info.x11.display, extension, &opcode, &first_event, &first_error)) return false;
    }
    return true;
}

// The window's renderer: the accelerated one SDL picks, unless that would
// be OpenGL drawn by the CPU, where SDL's own software renderer draws the
// same into the window's plain framebuffer for far less. A renderer named
// in SDL_RENDER_DRIVER is taken as it is. ZINDO_PRESENTATION chooses the
// way for a test or a person who wants the other one: "texture" a
// renderer always (SDL_RENDER_DRIVER=software gives the texture path with
// no GPU), "surface" our own loops into the window's framebuffer wherever
// its pixels allow; then no renderer is made and on_surface is set.
SDL_Renderer* CreateRenderer(SDL_Window* window, bool& on_surface) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const char* presentation = std::getenv("ZINDO_PRESENTATION");
    const std::string_view way = presentation ? presentation : "";
    const bool surface_asked = way == "surface";
    const bool texture_asked = way == "texture";
    on_surface = false;
    SDL_Renderer* chosen = nullptr;
    if (!surface_asked && (texture_asked || (asked && *asked) || !OnXServerWithoutDirectRendering(window))) {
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
                on_surface = true;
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

// The frame enlarged by whole multiples into the texture, at the size the
// presentation asks for.
bool EnlargeFrame(const Presentation& p) {
    Drawing& d = drawing;
    const int w = frame.w * p.kx, h = frame.h * p.ky;
    if (!d.texture || d.texture_w != w || d.texture_h != h) {
        if (d.texture) SDL_DestroyTexture(d.texture);
        d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        d.texture_w = d.texture ? w : 0;
        d.texture_h = d.texture ? h : 0;
        if (!d.texture) return false;
    }
    SDL_SetTextureScaleMode(d.texture, p.filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(d.texture, nullptr, &pixels, &pitch) != 0) return false;
    EnlargeRows(frame.rgb.data(), frame.w, 0, frame.h, p.kx, p.ky, static_cast<uint32_t*>(pixels),
                size_t(pitch) / sizeof(uint32_t));
    SDL_UnlockTexture(d.texture);
    return true;
}

// Source rows first_row..end_row-1 of the frame drawn into the window's
// framebuffer; the whole window when its size or the picture's place
// changed. Only what was drawn goes to the X server.
void RenderOnSurface(int first_row, int end_row) {
    Drawing& d = drawing;
    SDL_Surface* surface = SDL_GetWindowSurface(d.window);
    if (!surface || frame.w == 0) return;
    TakeEventsAtNextRetrace();
    const Presentation p = Present(frame.w, frame.h, surface->w, surface->h, Config().scale_mode);
    const bool whole = surface->w != d.cleared_out_w || surface->h != d.cleared_out_h || p.rect != d.shown_rect ||
                       p.kx != d.shown.kx || p.ky != d.shown.ky;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    uint32_t* pixels = static_cast<uint32_t*>(surface->pixels);
    const size_t pitch = size_t(surface->pitch) / sizeof(uint32_t);
    if (whole) {
        SDL_FillRect(surface, nullptr, 0);
        first_row = 0;
        end_row = frame.h;
    }
    int out_first = 0, out_end = 0;
    DrawPresentation(frame.rgb.data(), frame.w, frame.h, p, first_row, end_row, pixels, pitch, out_first, out_end);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    d.cleared_out_w = surface->w;
    d.cleared_out_h = surface->h;
    d.shown = p;
    d.shown_rect = p.rect;
    if (whole) {
        SDL_UpdateWindowSurface(d.window);
    } else if (out_end > out_first) {
        const SDL_Rect changed = {p.rect.x, out_first, p.rect.w, out_end - out_first};
        SDL_UpdateWindowSurfaceRects(d.window, &changed, 1);
    }
}

void Render() {
    Drawing& d = drawing;
    if (d.on_surface) {
        RenderOnSurface(0, frame.h);
        return;
    }
    TakeEventsAtNextRetrace();
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(d.renderer, &out_w, &out_h);
    const bool resized = out_w != d.cleared_out_w || out_h != d.cleared_out_h;
    Presentation p;
    if (frame.w > 0) {
        p = Present(frame.w, frame.h, out_w, out_h, Config().scale_mode);
        const bool same = p.kx == d.shown.kx && p.ky == d.shown.ky && p.filtered == d.shown.filtered &&
                          d.texture_w == frame.w * p.kx && d.texture_h == frame.h * p.ky;
        if (!d.texture_current || !same) d.texture_current = EnlargeFrame(p);
        d.shown = p;
    }
    const bool moved = p.rect != d.shown_rect;
    if (!d.renderer_keeps_picture || resized || moved) {
        SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
        SDL_RenderClear(d.renderer);
        d.cleared_out_w = out_w;
        d.cleared_out_h = out_h;
    }
    d.shown_rect = p.rect;
    if (d.texture_current) {
        const SDL_Rect target = {p.rect.x, p.rect.y, p.rect.w, p.rect.h};
        SDL_RenderCopy(d.renderer, d.texture, nullptr, &target);
    }
    SDL_RenderPresent(d.renderer);
}

}  // namespace

bool StartPresentation(SDL_Window* window) {
    drawing = Drawing{};
    drawing.window = window;
    drawing.renderer = CreateRenderer(window, drawing.on_surface);
    if (!drawing.CanDraw()) return false;
    SDL_RendererInfo info;
    drawing.renderer_keeps_picture = drawing.renderer && SDL_GetRendererInfo(drawing.renderer, &info) == 0 &&
                                     (info.flags & SDL_RENDERER_SOFTWARE);
    return true;
}

void StopPresentation() {
    if (drawing.texture) SDL_DestroyTexture(drawing.texture);
    if (drawing.renderer) SDL_DestroyRenderer(drawing.renderer);
    ForgetPresentation();
}

void ForgetPresentation() {
    drawing = Drawing{};
    frame.w = frame.h = 0;
}

void ShowFrame(int screen_w, int screen_h, const uint8_t* rgb) {
    if (!drawing.window || !drawing.CanDraw()) return;
    const size_t line = size_t(screen_w) * 3;
    int first_row = 0, end_row = screen_h;
    if (drawing.on_surface && screen_w == frame.w && screen_h == frame.h) {
        // Only the rows that differ from the frame on show are drawn again.
        const uint8_t* shown = frame.rgb.data();
        while (first_row < end_row &&
               std::memcmp(shown + size_t(first_row) * line, rgb + size_t(first_row) * line, line) == 0) {
            ++first_row;
        }
        while (end_row > first_row &&
               std::memcmp(shown + size_t(end_row - 1) * line, rgb + size_t(end_row - 1) * line, line) == 0) {
            --end_row;
        }
        if (first_row == end_row) return;
    }
    frame.rgb.assign(rgb, rgb + size_t(screen_w) * size_t(screen_h) * 3);
    frame.w = screen_w;
    frame.h = screen_h;
    drawing.texture_current = false;
    if (drawing.on_surface) {
        RenderOnSurface(first_row, end_row);
    } else {
        Render();
    }
}

void ShowFrameAgain() {
    if (!drawing.CanDraw()) return;
    // The window was exposed or resized: all of it is drawn again.
    drawing.cleared_out_w = drawing.cleared_out_h = -1;
    Render();
}

bool ShownFrame(int& screen_w, int& screen_h, const std::vector<uint8_t>*& rgb) {
    if (frame.w == 0) return false;
    screen_w = frame.w;
    screen_h = frame.h;
    rgb = &frame.rgb;
    return true;
}

ScreenPoint WindowToScreen(int wx, int wy) {
    int screen_w = 0, screen_h = 0;
    card::ScreenSize(screen_w, screen_h);
    SDL_Window* window = drawing.window;
    if (!window || screen_w == 0) return ScreenPoint{wx, wy};
    int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window, &win_w, &win_h);
    if (drawing.renderer) {
        SDL_GetRendererOutputSize(drawing.renderer, &out_w, &out_h);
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
