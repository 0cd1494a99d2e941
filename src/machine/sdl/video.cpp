// The monitor on the desktop: the window follows the card's mode, and each
// retrace on the steady clock shows one frame of the card in it.
#include <poll.h>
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

// A retrace's frame is what the card holds when its blank ends, as a VGA
// scans it out: the palette and the pixels the program writes in the blank
// after its retrace wait are in it. The frame is taken when the program has
// done its frame's work: at its next retrace wait, or once the blank is
// over in a wait for input (a key wait, a poll that spins). A first poll
// after the retrace comes in the middle of that work (the mouse read
// between hiding and drawing the pointer) and takes nothing.
bool frame_pending = false;
int64_t blank_end_ns = 0;
int64_t pending_woke_ns = 0;

// The blank of each timing: the lines of a frame that are not shown (49 of
// the 400-line timing's 449, 45 of the 480-line timing's 525).
int64_t BlankNs(int rate_hz) {
    const int64_t period_ns = 1'000'000'000LL / rate_hz;
    return rate_hz == card::kRate60Hz ? period_ns * 45 / 525 : period_ns * 49 / 449;
}

// The window's picture as RGB, converted only when the frame changed
// (pc/shown_frame.h tells).
std::vector<uint8_t> rgb;

// The text screen as shown last: its count of changes and the cursor's
// phase. The cursor blinks on the text mode's own 70 Hz timing.
uint32_t shown_text_changes = 0;
bool shown_cursor_on = false;
bool shown_text_valid = false;
const int64_t text_clock_start_ns = NowNs();

struct timespec AtNs(int64_t ns) {
    struct timespec at;
    at.tv_sec = ns / 1'000'000'000;
    at.tv_nsec = ns % 1'000'000'000;
    return at;
}

void SleepUntil(int64_t when_ns) {
    const struct timespec at = AtNs(when_ns);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) CheckSignals();
}

// The wait for a retrace also watches the display's socket, so that the
// retrace knows without another call whether anything came in. What came
// is taken at the retrace, as always: the rest of the wait, if input ends
// it early, sleeps to the same deadline. True when the socket was watched
// to the end and stayed silent. now_ns: the clock read just before.
bool SleepUntilRetrace(int64_t when_ns, int64_t now_ns) {
    const int socket = DisplaySocket();
    while (socket >= 0) {
        const int64_t left = when_ns - now_ns;
        if (left <= 0) break;
        struct pollfd watched = {socket, POLLIN, 0};
        const struct timespec timeout = AtNs(left);
        // The kernel counts the timeout from its own clock, read after
        // ours: the wait never ends before the deadline.
        const int got = ppoll(&watched, 1, &timeout, nullptr);
        if (got == 0) return true;
        if (got > 0) break;
        CheckSignals();
        now_ns = NowNs();
    }
    SleepUntil(when_ns);
    return false;
}

}  // namespace

void ForgetShownFrame() {
    monitor::ForgetGraphicsFrame();
    shown_text_valid = false;
}

int64_t PendingFrameInNs(int64_t now_ns) {
    if (!frame_pending) return -1;
    return blank_end_ns > now_ns ? blank_end_ns - now_ns : 0;
}

void PresentFrameAfterBlank(int64_t now_ns, bool blank_over) {
    if (!frame_pending || (!blank_over && now_ns < blank_end_ns)) return;
    frame_pending = false;
    if (!card::GraphicsMode()) return;
    // The whole picture goes to the window at once, so a fade never shows
    // two palettes in one frame.
    const bool changed = monitor::TakeGraphicsFrameIfChanged();
    if (changed) {
        int w = 0, h = 0;
        FrameToRgb(card::Mode() == card::kModeVesa, card::Memory(), card::LineBytes(), card::Dac(), w, h, rgb);
        ShowFrame(w, h, rgb.data());
    }
    // A frame shown is logged when it was; one that showed nothing new,
    // when its retrace woke.
    if (changed)
        LogEvent("retrace", retraces, 1);
    else
        LogEventAt(pending_woke_ns, "retrace", retraces, 0);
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
    // The last retrace of the mode before is not shown in this one.
    frame_pending = false;
    ForgetShownFrame();
    LogEvent("mode", card::Mode());
    PresentTextScreen();
}

void BankSelected(uint16_t) {}

}  // namespace machine::backend

namespace machine {
using namespace machine::sdl;

// At rest each retrace wakes with every cache cold and each reading of the
// clock is paid from memory: the wait reads it once before and once after.
void WaitRetrace() {
    CheckSignals();
    // The last retrace's blank is over at the latest now: the program waits
    // for the next one.
    PresentFrameAfterBlank(0, true);
    const int64_t now_ns = NowNs();
    const int64_t due_ns = RetraceTimeNs(grid, NextRetrace(grid, now_ns));
    const bool socket_silent = SleepUntilRetrace(due_ns, now_ns);
    const int64_t woke_ns = NowNs();
    LogEventAt(woke_ns, "wake", (woke_ns - due_ns) / 1000);
    keyboard::ProgramLooked();
    PumpEventsAtRetrace(socket_silent, woke_ns);
    ++retraces;
    if (card::GraphicsMode()) {
        frame_pending = true;
        blank_end_ns = due_ns + BlankNs(grid.rate_hz);
        pending_woke_ns = woke_ns;
    } else {
        PresentTextScreen();
    }
    NoteRetraceForPolls();
}

}  // namespace machine
