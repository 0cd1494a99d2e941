// The VGA card with its VESA BIOS, as both backends have it: 1 MB of video
// memory, the DAC, the mode and the bank window. The BIOS and VESA calls of
// machine.h work on this state (video_card.cpp, vesa_bios.cpp); a backend
// only shows what it holds, at retraces on its own clock.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace machine::card {

class WrittenVideo;

// The card's number for the 640x480 mode, as VBE names it (and the trace).
inline constexpr uint16_t kModeVesa = kVesaMode640x480;

// A mode set's logical line in the VESA mode: its visible width.
inline constexpr uint16_t kDefaultLineBytes = 640;

// Refresh rates of the card's timings: 70 Hz for the 400-line timing of the
// text mode and mode 13h, 60 Hz for the 480-line timing of 640x480.
inline constexpr int kRate70Hz = 70;
inline constexpr int kRate60Hz = 60;

// A card just out of reset: memory and DAC zero, text mode.
void Reset();

// A mode set by whichever path (BIOS, VESA, the console library): bank 0,
// the default line length, memory cleared unless the caller kept it. The
// backend hears of it after the card has changed (backend::VideoModeSet).
void SetMode(uint16_t mode, bool clear);

uint16_t Mode();        // 03h, 13h or kModeVesa
bool GraphicsMode();    // 13h or the VESA mode
int RetraceRateHz();    // of the current mode's timing
uint8_t* Memory();      // kVideoMemoryBytes
const uint8_t* Dac();   // 768 6-bit components, what the card shows now
uint16_t LineBytes();   // the VESA mode's logical line (640 until set)
uint16_t Bank();        // the window's position, in 64 KB granules

// The visible screen of the current mode (0 x 0 in text mode) and the
// distance between its lines in video memory.
void ScreenSize(int& width, int& height);
uint16_t ScreenLineBytes();

// The banks (bit n for bank n) the program may have written since the last
// call: each one the window was handed out for, and the one selected now (a
// window address fetched earlier stays good until the bank changes). A
// monitor that compares frames needs to look only there.
uint16_t TakeWrittenBanks();

// The same for a monitor, in pieces of video memory (the selected bank's
// whole window counts only where its address was handed out since the
// selection), kept until ForgetWritten.
const WrittenVideo& WrittenSinceLastTake();
void ForgetWritten();

// Used by the VESA BIOS: the line length it accepted, the bank it selected.
void SetLineBytes(uint16_t bytes);
void SelectBank(uint16_t bank);

}  // namespace machine::card
