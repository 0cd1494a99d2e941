// PaletteBuffer is the shadow of the VGA DAC: the program edits the shadow
// and sends it whole, so the colours on the card are always a copy of (or a
// fade towards) what the buffer holds.
#include "display/palette.h"

#include <cstring>

#include "machine/machine.h"

uint8_t PaletteBuffer[768];

void ClearPalette() { std::memset(PaletteBuffer, 0, sizeof PaletteBuffer); }

// Port 3C8h := 0, then the 768 components to port 3C9h in one burst.
void UploadPalette() { machine::DacPortWrite(0, PaletteBuffer, 256); }

// INT 10h AX = 1012h over all 256 registers.
void SetDacBlock() { machine::DacSetBlock(PaletteBuffer); }

void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* entry = PaletteBuffer + index * 3;
    entry[0] = red;
    entry[1] = green;
    entry[2] = blue;
    machine::DacPortWrite(index, entry, 1);
}
