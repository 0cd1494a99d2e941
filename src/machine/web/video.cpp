// The monitor on the page: one canvas that shows whatever mode the card is
// in (the text screen, 320x200 or 640x480) at the mode's own size, and the
// vertical retrace on the browser's steady clock, whatever the display's
// own refresh rate.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/pc/frame_rgb.h"
#include "machine/pc/key_delivery.h"
#include "machine/pc/shown_frame.h"
#include "machine/pc/text_screen.h"
#include "machine/pc/video_card.h"
#include "machine/web/web_machine.h"

// clang-format off
// pixels: width x height bytes, one a pixel, or null for the bytes of the
// frame before; colours: 256 RGBA colours. Both straight from the heap.
EM_JS(void, web_show_indexed, (const uint8_t* pixels, const uint8_t* colours, int width, int height), {
    Module.page.showIndexed(pixels ? HEAPU8.subarray(pixels, pixels + width * height) : null,
                            HEAPU8.subarray(colours, colours + 1024), width, height);
});
// rgba: width x height pixels of 4 bytes.
EM_JS(void, web_show_rgba, (const uint8_t* rgba, int width, int height), {
    Module.page.showRgba(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, web_text_changed, (), { Module.page.textChanged(); });
EM_JS(void, web_text_hidden, (), { Module.page.textHidden(); });
// clang-format on

namespace machine::web {
namespace {

// A mode set starts a grid of retraces at the mode's rate; retrace k falls
// at start + k periods, computed from the start so that no rounding
// accumulates into drift.
double grid_start_ms = 0;
int grid_rate_hz = card::kRate70Hz;
int64_t last_retrace = 0;  // of the grid, the last one a wait ended at
double retraces = 0;       // waits ended since the start, for the page's measurements

double RetraceTimeMs(int64_t k) { return grid_start_ms + double(k) * 1000.0 / grid_rate_hz; }

int64_t RetraceAfter(double now_ms) {
    if (now_ms < grid_start_ms) return 1;
    int64_t k = static_cast<int64_t>(std::floor((now_ms - grid_start_ms) * grid_rate_hz / 1000.0));
    while (RetraceTimeMs(k) <= now_ms) ++k;
    return k < 1 ? 1 : k;
}

// What the canvas shows now: a graphics frame (pc/shown_frame.h keeps it,
// so an unchanged one is neither converted nor drawn), the text screen as
// it was at a count of changes and a phase of the cursor, or nothing yet.
enum class Shown { kNothing, kGraphics, kText };
Shown shown = Shown::kNothing;
uint32_t shown_text_changes = 0;
bool text_copy_shown = false;  // the page holds the text screen's copy as text
bool shown_cursor_on = false;

// A retrace has passed whose frame the canvas has not been given yet.
bool frame_due = false;

std::vector<uint8_t> rgb;
std::vector<uint8_t> rgba;
uint8_t colours[256 * 4];

// The canvas takes 4 bytes a pixel; the fourth is always opaque.
void ShowRgb(int width, int height) {
    const size_t pixels = size_t(width) * size_t(height);
    rgba.resize(pixels * 4);
    const uint8_t* in = rgb.data();
    uint8_t* out = rgba.data();
    for (size_t i = 0; i < pixels; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    }
    web_show_rgba(rgba.data(), width, height);
}

// The page looks the colours up itself: a frame whose bytes stay (a fade)
// sends only its 1 KB of colours, an unchanged one nothing.
void ShowGraphicsFrame() {
    // The text screen's copy as text goes with the text mode.
    if (text_copy_shown) web_text_hidden();
    text_copy_shown = false;
    if (shown != Shown::kGraphics) monitor::ForgetGraphicsFrame();
    shown = Shown::kGraphics;
    const monitor::FrameChanges changes = monitor::TakeGraphicsFrame();
    if (!changes.pixels && !changes.colours) return;
    const uint8_t* dac = card::Dac();
    for (int i = 0; i < 256; ++i) {
        colours[i * 4] = DacComponentTo8Bit(dac[i * 3] & 0x3F);
        colours[i * 4 + 1] = DacComponentTo8Bit(dac[i * 3 + 1] & 0x3F);
        colours[i * 4 + 2] = DacComponentTo8Bit(dac[i * 3 + 2] & 0x3F);
        colours[i * 4 + 3] = 255;
    }
    int w = 0, h = 0;
    card::ScreenSize(w, h);
    web_show_indexed(changes.pixels ? monitor::ShownPixels() : nullptr, colours, w, h);
}

}  // namespace

double NextRetraceMs() { return RetraceTimeMs(RetraceAfter(NowMs())); }

// The frame of a retrace is what the card holds when its blank ends: the
// colours and pixels the program wrote in the blank are in it, as a VGA
// scans them out in the frame right after. The program has the thread from
// the retrace until it waits again, and only then can the browser show
// anything, so its next wait is the blank's end. The whole picture goes to
// the canvas at once: a fade never shows two palettes in one frame.
void ShowDueFrame() {
    if (!frame_due) return;
    frame_due = false;
    if (card::GraphicsMode()) {
        ShowGraphicsFrame();
    } else {
        ShowTextScreen();
    }
}

void ShowTextScreen() {
    if (card::GraphicsMode()) return;
    // The blink runs on the text mode's 70 Hz timing from the mode set.
    const auto frame = static_cast<uint64_t>(std::max(0.0, (NowMs() - grid_start_ms) * card::kRate70Hz / 1000.0));
    const bool cursor_on = text::CursorOnAtFrame(frame);
    const uint32_t changes = text::Changes();
    if (shown == Shown::kText && changes == shown_text_changes && cursor_on == shown_cursor_on) return;
    if (shown != Shown::kText || changes != shown_text_changes) web_text_changed();
    text_copy_shown = true;
    shown = Shown::kText;
    shown_text_changes = changes;
    shown_cursor_on = cursor_on;
    text::Render(cursor_on, rgb);
    ShowRgb(text::kWidth, text::kHeight);
}

}  // namespace machine::web

namespace machine::backend {
using namespace machine::web;

void VideoModeSet() {
    // The new mode shows from its own first retrace.
    frame_due = false;
    grid_start_ms = NowMs();
    grid_rate_hz = card::RetraceRateHz();
    last_retrace = 0;
    shown = Shown::kNothing;
}

void BankSelected(uint16_t) {}

}  // namespace machine::backend

namespace machine {
using namespace machine::web;

void WaitRetrace() {
    // The browser's timers may fire a little before the clock reads their
    // time; a wait ends at its retrace, never before, unless the page's
    // animation frame takes it as the last one before its time. Each wait
    // ends at a later retrace than the last, so the program counts every
    // frame once, at the mode's rate whatever the display's.
    // The frame of the retrace before is due by now, as the program left it.
    ShowDueFrame();
    const int64_t k = std::max(RetraceAfter(NowMs()), last_retrace + 1);
    while (NowMs() < RetraceTimeMs(k) && !WaitForRetrace(RetraceTimeMs(k))) {
    }
    last_retrace = k;
    ++retraces;
    // The program looked at its keys in the frame before: a key's release
    // held back for that goes before what came since, so a press shorter
    // than a frame is still seen down for one.
    keyboard::ProgramLooked();
    TakeInput();
    frame_due = true;
    NoteRetraceForPolls();
}

}  // namespace machine

// The retraces the program has waited for, for the page's measurements.
extern "C" EMSCRIPTEN_KEEPALIVE double zindo_retrace_count() { return machine::web::retraces; }
