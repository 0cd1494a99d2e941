// The desktop machine's parts as they call each other: the process and its
// signals, the event pump, the window, the keyboard controller, the mouse
// driver. Nothing above src/machine/ includes this header.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/sdl/command_line.h"
#include "machine/sdl/screen_mapping.h"
#include "machine/sdl/settings.h"

namespace machine::sdl {

// ---- process (process.cpp) ----

// Readies the machine before the program's first statement from zindo's
// command line: --help, --version and usage errors end here (exit 2 for an
// error, before any window); then the folders, the remembered window, the
// console (the terminal in raw key mode, or the window, opened now so a
// missing display is said before the first question), the signal
// handlers, SDL's hints. zindo's main calls it.
void Start(int argc, const char* const* argv);

// What the command line and the settings file made of the machine.
struct Configuration {
    bool window_console = false;  // the console is the window's text screen
    bool keys_from_input = false; // bytes of standard input are console keys
    ScaleMode scale_mode = ScaleMode::kSharp;
    int scale = 0;                // --scale, 0 when not given
    bool full_screen = false;
    bool size_given = false;      // the command line chose the window's size for this run
    bool full_screen_given = false; // and whether it is full screen
    WindowSettings remembered;    // as the settings file left it
    bool settings_damaged = false; // a person's damaged file is left as it is
    std::string issue_folder;     // where the issue is read, as a person would name it
};
const Configuration& Config();

// The steady clock, in nanoseconds.
int64_t NowNs();

// Ends the run cleanly if a terminating signal (SIGTERM, SIGHUP) came in.
// Every wait of the machine calls it, so a signal ends a waiting program at
// once.
void CheckSignals();

// Releases what the machine holds, in the order that leaves nothing behind:
// the program's keyboard handler, the audio device, the window, the
// terminal's mode, the break handling; the frame log's exit line says the
// code the process ends with. Safe to call more than once.
void ReleaseMachine(int code);

// The connection to the display broke under the open window: the message
// on the terminal, everything but the window released (nothing more can be
// said to a display that is gone), and the process ends with
// kExitDisplayLost. Called from Xlib's handler of a lost connection.
[[noreturn]] void EndDisplayLost(const char* display);

// ---- console (console.cpp) ----

// A run ends with this code: when it ends with a message on the window's
// text screen, the message goes to standard error too, and the window
// keeps it until a key or the close button. Also names the folder a file
// could not be read in.
void EndWithMessage(int code);

// The text screen was cleared by a mode set: what it said is gone.
void ForgetMessage();

// ---- events (events.cpp) ----

// Handles every waiting event of the window; never waits.
void PumpEvents();

// The same at a retrace, where the display is asked only when something
// may have come in (events.cpp says when that is); socket_silent: the
// display's socket had nothing to read all through the wait before it;
// now_ns: the steady clock at the retrace.
void PumpEventsAtRetrace(bool socket_silent, int64_t now_ns);

// The window drew: the next retrace takes the events in any case. A
// renderer may talk to the display behind Xlib's back (OpenGL's own
// requests and replies), and what the display sent meanwhile could then
// wait in a queue the socket no longer shows.
void TakeEventsAtNextRetrace();

// Handles events, waiting up to timeout_ms for the first one.
void WaitForEvents(int timeout_ms);

// A poll of the program (Poll, a mouse read, a console key test). The first
// one after a retrace only pumps; later ones are a spin on memory that only
// input can change, so they wait for input a little instead of burning the
// core.
void ProgramPoll();

// A retrace was shown: the next poll belongs to a new frame.
void NoteRetraceForPolls();

// ---- window (window.cpp) ----

// Opens the window for a graphics mode, or ends the program with exit code
// 50 and a message naming the cause when no display can be reached.
void OpenWindow();
// Forgets the window without a word to its display, which is gone.
void ForgetWindow();
void CloseWindow();
bool WindowIsOpen();
void ToggleFullScreen();
// The window moved: a move of the person's, out of full screen, is
// remembered for the next run.
void WindowMoved();

// The title says something for a few seconds, then is the program's again.
void SayInTitle(const std::string& text);
void CheckTitle();

// Remembers the window's size, place and full screen for the next run.
void SaveWindowSettings();

// ---- presentation (presentation.cpp) ----

// Readies a window just opened to show frames: a renderer, or our own
// loops into the window's framebuffer. False when neither can draw there
// (SDL_GetError says why).
bool StartPresentation(SDL_Window* window);
// Releases the renderer and its texture, before their window goes.
void StopPresentation();
// Forgets them without a word to the display, which is gone.
void ForgetPresentation();

// Shows a frame of screen_w x screen_h from 8-bit RGB, or shows the last
// one again (after the window was exposed or resized).
void ShowFrame(int screen_w, int screen_h, const uint8_t* rgb);
void ShowFrameAgain();

// The frame shown last, as the screen's own pixels (8-bit RGB); false when
// none was shown yet.
bool ShownFrame(int& screen_w, int& screen_h, const std::vector<uint8_t>*& rgb);

// The screen pixel under a point in window coordinates, for the screen size
// of the frame shown last (outside the screen over the bars).
ScreenPoint WindowToScreen(int wx, int wy);

// ---- audio (audio.cpp) ----

// Why the audio system refused the last sound setup, as one line; empty
// when none was refused.
const std::string& WhyNoAudio();

// ---- window icon (window_icon.cpp) ----

// The reader's icon on the window, from the icon set installed beside the
// program or built beside it; none when neither is there.
void SetWindowIcon(SDL_Window* window);

// ---- display connection (display_connection.cpp) ----

// Watches the window's connection to an X server: when it breaks, the run
// ends through EndDisplayLost instead of Xlib's own exit with code 1.
void WatchDisplayConnection(SDL_Window* window);
// The window is gone: no connection to look at any more.
void ForgetDisplayConnection();
// The X connection's socket, for a wait to watch; -1 when there is none
// the machine can look at.
int DisplaySocket();
// False only when the X connection surely holds no event for the window:
// nothing queued, no request made since the events were last taken, and
// its socket silent (as the caller watched it). True on a display it
// cannot look at.
bool DisplayMayHaveEvents(bool socket_silent);
// The window's events were just taken in full.
void NoteEventsTaken();
// ---- video (video.cpp) ----

// Forces the next retrace to convert and draw its frame.
void ForgetShownFrame();

// Shows the frame of the last retrace once its blank is over (now_ns past
// it, or blank_over: the program waits for the next retrace); a no-op when
// it was shown already. The program's polls and waits call it.
void PresentFrameAfterBlank(int64_t now_ns, bool blank_over);
// How long until the blank of a frame not yet shown is over (0: it is);
// -1 when every frame was shown. A wait of the program ends by then.
int64_t PendingFrameInNs(int64_t now_ns);

// Shows the text screen with its blinking cursor when the window is the
// console and the card is in text mode; draws only what changed.
void PresentTextScreen();

// ---- screenshot (screenshot.cpp) ----

// The host's screenshot key (F12), which the program never sees: the frame
// shown last into the pictures folder as a PNG named by the date.
void TakeScreenshot();

// ---- keyboard (keyboard.cpp) ----

void KeyEvent(const SDL_KeyboardEvent& event);

// ---- mouse (mouse.cpp) ----

void MouseMoved(int wx, int wy);
void MouseButton(uint8_t button, bool down, int wx, int wy);

// ---- diagnostics (frame_log.cpp) ----

// With ZINDO_FRAME_LOG naming a file, one line per retrace, mode set and
// console key, stamped with the steady clock; the measuring scripts under
// bench/ read it. Nothing is written without it.
void LogEvent(const char* what, long long value, int shown = -1);
// The same, stamped with a time the caller read from the steady clock.
void LogEventAt(int64_t at_ns, const char* what, long long value, int shown = -1);

}  // namespace machine::sdl
