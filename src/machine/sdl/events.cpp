// The window's events, turned into what the machine's devices do: key
// bytes for the keyboard controller, motion and buttons for the mouse
// driver, the close button as the end of the run.
#include <algorithm>

#include "machine/machine.h"
#include "machine/pc/key_delivery.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// How long a spinning poll waits for input before it lets the program look
// again. Input ends the wait at once; the bound only keeps signals and the
// terminal's keys seen within a few frames.
constexpr int kSpinWaitMs = 10;

// A retrace at rest takes the window's events only when its display may
// have sent some. For a second after the last event it takes them every
// retrace all the same, as SDL finishes some of its work a while after
// the event that started it (a focus change 200 ms later); and at least
// every two seconds, for what SDL does on its own clock (it tells the
// screensaver every 30 s that it must stay off while an article is read).
//
// SDL's own queue is not asked: between takes only SDL's other threads
// add to it (the sound device's arrival and loss, which the reader does
// not act on), as every call that lets SDL read the display is followed by
// a take (TakeEventsAtNextRetrace). A quiet retrace so calls neither SDL
// nor Xlib: at rest every cache is cold when the retrace wakes, and each
// library entered is paid for from memory.
constexpr int64_t kAfterEventNs = 1'000'000'000;
constexpr int64_t kQuietTakeNs = 2'000'000'000;

bool polled_since_retrace = false;
int64_t last_event_ns = 0;
int64_t last_take_ns = 0;
bool take_at_next_retrace = true;

void NoteEvent() { last_event_ns = NowNs(); }

void Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Exit(0);
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    Exit(0);
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                    ShowFrameAgain();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    WindowMoved();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            KeyEvent(event.key);
            break;
        case SDL_MOUSEMOTION:
            MouseMoved(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x,
                        event.button.y);
            break;
        default:
            break;
    }
}

}  // namespace

void PumpEvents() {
    if (!WindowIsOpen()) return;
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event)) {
        any = true;
        Handle(event);
    }
    if (any) NoteEvent();
    last_take_ns = NowNs();
    take_at_next_retrace = false;
    NoteEventsTaken();
    CheckTitle();
}

// Asking the display costs four reads of its socket and SDL's walk over
// its queues, sixty times a second at rest with nothing to find.
void PumpEventsAtRetrace(bool socket_silent, int64_t now) {
    if (!WindowIsOpen()) return;
    const bool quiet = !take_at_next_retrace && now - last_event_ns >= kAfterEventNs &&
                       now - last_take_ns < kQuietTakeNs &&
                       !DisplayMayHaveEvents(socket_silent);
    if (quiet) {
        CheckTitle();
        return;
    }
    PumpEvents();
}

void WaitForEvents(int timeout_ms) {
    CheckSignals();
    const int64_t now_ns = NowNs();
    PresentFrameAfterBlank(now_ns, false);
    // A frame whose blank ends during the wait is shown when it does.
    const int64_t frame_in_ns = PendingFrameInNs(now_ns);
    if (frame_in_ns >= 0) timeout_ms = std::min<int64_t>(timeout_ms, (frame_in_ns + 999'999) / 1'000'000);
    if (!WindowIsOpen()) {
        SDL_Delay(static_cast<Uint32>(timeout_ms));
    } else {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms)) {
            NoteEvent();
            Handle(event);
        }
        PumpEvents();
    }
    CheckSignals();
    PresentFrameAfterBlank(NowNs(), false);
}

// The first poll after a retrace finds the window's events just taken by
// the retrace itself, microseconds before: it looks at what they left
// without asking the X server again, which at rest would double the
// process's wake-ups' cost every frame.
void ProgramPoll() {
    CheckSignals();
    if (polled_since_retrace) {
        keyboard::ProgramLooked();
        WaitForEvents(kSpinWaitMs);
    }
    polled_since_retrace = true;
}

void NoteRetraceForPolls() { polled_since_retrace = false; }

void TakeEventsAtNextRetrace() { take_at_next_retrace = true; }

}  // namespace machine::sdl

namespace machine {

void Poll() { sdl::ProgramPoll(); }

}  // namespace machine
