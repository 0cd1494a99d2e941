// The monitor on the desktop: the window follows the card's mode, and each
// retrace on the steady clock shows one frame of the card in it.
#include <time.h>

#include <vector>

#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/pc/frame_rgb.h"
#include "machine/pc/key_delivery.h"
#include "machine/pc/shown_frame.h"
#include "machine/pc/text_screen.h"
#include "machine/pc/video_card.h"
#include "machine/sdl/retrace_clock.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

RetraceGrid grid{0, card::kRate70Hz};
long long retraces = 0;

// The window's picture as RGB, converted only when the frame changed
// (pc/shown_frame.h tells).
std::vector<uint8_t> rgb;

// The text screen as shown last: its count of changes and the cursor's
// phase. The cursor blinks on the text mode's own 70 Hz timing.
uint32_t shown_text_changes = 0;
bool shown_cursor_on = false;
bool shown_text_valid = false;
const int64_t text_clock_start_ns = NowNs();

void SleepUntil(int64_t when_ns) {
    struct timespec at;
    at.tv_sec = when_ns / 1'000'000'000;
    at.tv_nsec = when_ns % 1'000'000'000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) CheckSignals();
}

}  // namespace

void ForgetShownFrame() {
    monitor::ForgetGraphicsFrame();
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
    keyboard::ProgramLooked();
    PumpEvents();
    ++retraces;
    if (card::GraphicsMode()) {
        // The frame of this retrace is the card's memory through the DAC as
        // it is now; the whole picture goes to the window at once, so a fade
        // never shows two palettes in one frame.
        const bool changed = monitor::TakeGraphicsFrameIfChanged();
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
