// The browser machine's parts as they call each other: the page around the
// program, its input queue and waits, the canvas, the keyboard controller,
// the mouse, the sound card. The program runs on the page's one thread; each
// of its waits suspends it (Asyncify) and hands the thread back to the
// browser until the wait's time or the next input. Nothing above
// src/machine/ includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace machine::web {

// ---- page (page.cpp) ----

// The browser's clock, in milliseconds since the page was opened.
double NowMs();

// Hands the thread to the browser until the page's clock reads deadline_ms,
// or, with wake_on_input, until the next input event if that comes first.
void WaitUntil(double deadline_ms, bool wake_on_input);

// Hands the thread to the browser until the page's clock reads the
// retrace's deadline_ms, or until an animation frame that comes before it
// takes the retrace (true), so that the frame of its blank is composed
// with that animation frame rather than the one after.
bool WaitForRetrace(double deadline_ms);

// Takes every input event the page has queued and hands it to its device.
void TakeInput();

// The program has ended with this code: the page shows what the screen
// last showed, offers to start again, and the program is never resumed.
[[noreturn]] void Halt(int code);

// ---- files (files.cpp) ----

// The names the program could not open for reading, once each, in order.
const std::vector<std::string>& FailedReads();

// ---- video (video.cpp) ----

// The time of the next retrace of the card's current mode, on NowMs's clock.
double NextRetraceMs();

// What the canvas shows, brought up to date: in text mode the text screen
// with its cursor as the blink has it now.
void ShowTextScreen();

// Gives the canvas the frame of the last retrace, if it has not had it:
// called as the program hands the thread back, which ends the blank.
void ShowDueFrame();

// ---- mouse (mouse.cpp) ----

// The pointer over the canvas in screen pixels, with the buttons down
// (bit 0 left, bit 1 right).
void MouseEvent(int x, int y, uint16_t buttons);

// ---- polls (polls.cpp) ----

// A poll of the program (Poll, a mouse read, a console key test). The first
// one after a retrace only takes what input came; later ones are a spin on
// memory that only input changes, so they wait for input or the next
// retrace instead of burning the core.
void ProgramPoll();
void NoteRetraceForPolls();

// ---- sound (player.cpp) ----

void CloseSound();

}  // namespace machine::web
