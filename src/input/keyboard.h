// The key state table fed by the program's own keyboard interrupt handler.
#pragma once

#include <cstdint>

#include "machine/machine.h"

extern volatile uint8_t KeyTable[128];  // 80h while down, 0 after release
extern machine::InterruptHandler SavedInt9;

enum ScanCode : uint8_t {
    kScanEsc = 1,
    kScanEnter = 28,
    kScanS = 31,
    kScanF1 = 59,
    kScanF2 = 60,
    kScanF3 = 61,
    kScanUp = 72,
    kScanLeft = 75,
    kScanRight = 77,
    kScanDown = 80,
};

void ClearKeyTable();
void InstallKeyboard();
void RemoveKeyboard();
bool KeyboardHandlerInstalled();  // between InstallKeyboard and RemoveKeyboard
void KeyboardHandler();
