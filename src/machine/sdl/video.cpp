// The monitor on the desktop: the window follows the card's mode, and each
// retrace on the steady clock shows one frame of the card in it.
#include <time.h>

#include <cstring>
#include <vector>

#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/pc/frame_rgb.h"
#include "machine/pc/video_card.h"
#include "machine/pc/text_screen.h"
#include "machine/sdl/retrace_clock.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

RetraceGrid grid{0, card::kRate70Hz};
long long retraces = 0;

// What the window shows now, as it was taken from the card: the visible
// pixels packed line after line, the DAC, and the line length they were
// read with. A retrace whose frame equals it neither converts nor draws:
// the menu rewrites its colours and cursor every frame with the same
// values. Only lines in banks the program was handed since the last
// retrace can differ, so only those are compared.
std::vector<uint8_t> shown_pixels;
uint8_t shown_dac[768];
size_t shown_line_bytes = 0;
bool shown_valid = false;
std::vector<uint8_t> rgb;

// The text screen as shown last: its count of changes and the cursor's
// phase. The cursor blinks on the text mode's own 70 Hz timing.
uint32_t shown_text_changes = 0;
bool shown_cursor_on = false;
bool shown_text_valid = false;
const int64_t text_clock_start_ns = NowNs();

// The banks a run of video memory lies in, as bits.
uint16_t BanksOf(size_t first_byte, size_t bytes) {
    const size_t first = first_byte / kWindowBytes;
    const size_t last = (first_byte + bytes - 1) / kWindowBytes;
    return uint16_t(((2u << last) - 1) & ~((1u << first) - 1));
}

// True when the card's visible frame differs from the one on show; then
// takes it as the one on show.
bool TakeFrameIfChanged() {
    int w = 0, h = 0;
    card::ScreenSize(w, h);
    const size_t stride = card::ScreenLineBytes();
    const uint8_t* video = card::Memory();
    const uint16_t written = card::TakeWrittenBanks();
    const size_t size = size_t(w) * size_t(h);
    const bool whole = !shown_valid || shown_pixels.size() != size || shown_line_bytes != stride;
    bool changed = whole || std::memcmp(shown_dac, card::Dac(), sizeof shown_dac) != 0;
    shown_pixels.resize(size);
    for (int y = 0; y < h; ++y) {
        const size_t start = size_t(y) * stride;
        if (!whole && (written & BanksOf(start, size_t(w))) == 0) continue;
        uint8_t* line = shown_pixels.data() + size_t(y) * size_t(w);
        if (!whole && std::memcmp(line, video + start, size_t(w)) == 0) continue;
        std::memcpy(line, video + start, size_t(w));
        changed = true;
    }
    std::memcpy(shown_dac, card::Dac(), sizeof shown_dac);
    shown_line_bytes = stride;
    shown_valid = true;
    return changed;
}

void SleepUntil(int64_t when_ns) {
    struct timespec at;
    at.tv_sec = when_ns / 1'000'000'000;
    at.tv_nsec = when_ns % 1'000'000'000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) CheckSignals();
}

}  // namespace

void ForgetShownFrame() {
    shown_valid = false;
    shown_text_valid = false;
}

void PresentTextScreen() {
    if (!Config().window_console || !WindowIsOpen() || card::Mode() != kModeText) return;
    const uint64_t frame = uint64_t(NowNs() - text_clock_start_ns) * card::kRate70Hz / 1'000'000'000;
    const bool cursor_on = text::CursorOnAtFrame(frame);
    if (shown_text_valid && shown_text_changes == text::Changes() && shown_cursor_on == cursor_on) return;
    shown_text_changes = text::Changes();
    shown_cursor_on = cursor_on;
    shown_text_valid = true;
    text::Render(cursor_on, rgb);
    ShowFrame(text::kWidth, text::kHeight, rgb.data());
}

}  // namespace machine::sdl

namespace machine::backend {
using namespace machine::sdl;

// The window is the monitor of the graphics modes, and of the text mode
// too when it is the console; else the text mode is the terminal, which
// stays as it is, and the window closes. What the text screen said before
// the mode set is no message of the end.
void VideoModeSet() {
    if (card::GraphicsMode()) {
        if (!WindowIsOpen()) OpenWindow();
    } else if (Config().window_console) {
        ForgetMessage();
    } else {
        CloseWindow();
    }
    grid = RetraceGrid{NowNs(), card::RetraceRateHz()};
    ForgetShownFrame();
    LogEvent("mode", card::Mode());
    PresentTextScreen();
}

void BankSelected(uint16_t) {}

}  // namespace machine::backend

namespace machine {
using namespace machine::sdl;

void WaitRetrace() {
    CheckSignals();
    const int64_t k = NextRetrace(grid, NowNs());
    SleepUntil(RetraceTimeNs(grid, k));
    LogEvent("wake", (NowNs() - RetraceTimeNs(grid, k)) / 1000);
    ProgramLooked();
    PumpEvents();
    ++retraces;
    if (card::GraphicsMode()) {
        // The frame of this retrace is the card's memory through the DAC as
        // it is now; the whole picture goes to the window at once, so a fade
        // never shows two palettes in one frame.
        const bool changed = TakeFrameIfChanged();
        if (changed) {
            int w = 0, h = 0;
            FrameToRgb(card::Mode() == card::kModeVesa, card::Memory(), card::LineBytes(), card::Dac(),
                       w, h, rgb);
            ShowFrame(w, h, rgb.data());
        }
        LogEvent("retrace", retraces, changed ? 1 : 0);
    } else {
        PresentTextScreen();
    }
    NoteRetraceForPolls();
}

}  // namespace machine
