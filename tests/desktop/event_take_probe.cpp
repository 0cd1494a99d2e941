// A small program on the desktop machine that rests in retrace waits, as
// the menu does, until a key comes: a key that has reached the window
// before a retrace wait is handed to the program's keyboard handler in
// that wait, whether it still waits on the display's socket or Xlib has
// already read it into its queue. At rest the machine asks the display at
// a retrace only when one of those shows something (events.cpp), so a key
// missed by that look would wait for a later take. Run in a window by
// event_take.py, which gives the window the focus when the program says
// "window" and types a key each time it says "ready"; exit 0 when every key was taken in time, 1 with a line on the one that
// was not.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "machine/machine.h"
#include "machine/sdl/sdl_machine.h"

namespace {

constexpr uint16_t kKeyboardData = 0x60;
constexpr uint16_t kInterruptController = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;

int makes = 0;

void CountMakes() {
    if ((machine::InPort(kKeyboardData) & 0x80) == 0) ++makes;
    machine::OutPort(kInterruptController, kEndOfInterrupt);
}

// The machine's window's X connection (the one window SDL has).
Display* WindowDisplay() {
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (window && SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11)
            return wm.info.x11.display;
    }
    return nullptr;
}

// Retrace waits for longer than the second after an event in which the
// machine takes the events at every retrace anyway.
void RestInRetraces() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1300);
    while (std::chrono::steady_clock::now() < until) machine::WaitRetrace();
}

bool SocketReadable(int socket, int timeout_ms) {
    struct pollfd watched = {socket, POLLIN, 0};
    return poll(&watched, 1, timeout_ms) > 0;
}

enum class Where { kOnTheSocket, kInXlibsQueue };

struct Case {
    const char* name;
    Where where;
};

// Each case three times, so a take the machine makes on its own clock
// (every two seconds at rest) cannot pass for all of them.
constexpr Case kCases[] = {
    {"a key on the display's socket", Where::kOnTheSocket},
    {"a key already in Xlib's queue", Where::kInXlibsQueue},
    {"a key on the display's socket", Where::kOnTheSocket},
    {"a key already in Xlib's queue", Where::kInXlibsQueue},
    {"a key on the display's socket", Where::kOnTheSocket},
    {"a key already in Xlib's queue", Where::kInXlibsQueue},
};

bool TakenAtTheNextRetrace(const Case& c, Display* display, int socket) {
    RestInRetraces();
    const int before = makes;
    std::printf("ready\n");
    std::fflush(stdout);
    if (!SocketReadable(socket, 20'000)) {
        std::printf("%s: no key came\n", c.name);
        return false;
    }
    // The press's release follows it within a moment: both are there
    // before the look.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Read without a request, so only the queue's length tells.
    if (c.where == Where::kInXlibsQueue) XEventsQueued(display, QueuedAfterReading);
    // Something other than the key may have come first: each retrace
    // takes all there is, so the key is in by the second.
    for (int retrace = 0; retrace < 2 && makes == before; ++retrace) {
        machine::WaitRetrace();
        if (c.where == Where::kInXlibsQueue) XEventsQueued(display, QueuedAfterReading);
    }
    if (makes == before) {
        std::printf("%s: not taken at the retraces after it came\n", c.name);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    machine::sdl::Start(argc, argv);
    machine::SetVideoMode(machine::kMode13h);
    machine::SetKeyboardVector(CountMakes);
    Display* display = WindowDisplay();
    const int socket = display ? ConnectionNumber(display) : -1;
    if (socket < 0) {
        std::printf("the window has no X connection\n");
        machine::Exit(1);
    }
    std::printf("window\n");
    std::fflush(stdout);
    bool good = true;
    for (const Case& c : kCases) good = TakenAtTheNextRetrace(c, display, socket) && good;
    machine::Exit(good ? 0 : 1);
}
