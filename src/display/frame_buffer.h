// The 640x480x256 VESA screen with 1024-byte lines seen through a 64 KB window.
#pragma once

#include <cstdint>

#include "machine/machine.h"

inline constexpr uint32_t kLineBytes = 1024;
inline constexpr uint32_t kScreenWidth = 640;
inline constexpr uint32_t kScreenHeight = 480;

extern uint8_t ModeInfo[256];
struct FarPointer { uint16_t segment; uint16_t offset; };
extern FarPointer WindowFunction;
// Presence byte (AL of 4F03h), set-mode, mode-information, line-length status (AH).
extern uint8_t VesaStatus[4];

// The exits of the VESA start, in the order InitVesa tests them.
inline constexpr int kExitVesaMissing = 50;
inline constexpr int kExitVesaMode = 50;
inline constexpr int kExitVesaTooOld = 52;
inline constexpr int kExitVesaBroken = 53;
inline constexpr char kMessageVesaMissing[] = "Can't initialize VESA! Load your VESA driver first!";
inline constexpr char kMessageVesaMode[] = "Can't initialize the 640x480x256 VESA mode!";
inline constexpr char kMessageVesaTooOld[] = "Your VESA version is too old!";
inline constexpr char kMessageVesaBroken[] = "Your VESA is broken!";

void InitVesa();
// The bank number is passed as the window position itself: the window
// granularity is taken to be 64 KB and never read from the mode information.
// Inline: the text drawers select a bank for every glyph.
inline void SetBank(uint8_t bank) {
    machine::VbeWindowCall(WindowFunction.segment, WindowFunction.offset, 0x00, 0x00, bank);
}
void ClearScreen();
