// The two PCX decoders: into the banked 640x480 screen, and linear 320x200.
#pragma once

#include <cstdint>

// available: bytes of the file that are really in buffer; no byte at or
// past it is read (a truncated file draws what it has).
void DecodePcxToScreen(uint16_t horizontalDoubling, uint16_t verticalDoubling,
                       uint8_t colourOffset, uint8_t transparentColour,
                       uint16_t x, uint16_t y, uint16_t width, uint16_t lines,
                       uint16_t bytesPerLine, const uint8_t* buffer, uint16_t fileSize,
                       uint8_t paletteCount, uint32_t available);

// destination: 64 KB (the mode-13h window); the image is its first 64000.
void DecodePcxLinear(const uint8_t* source, uint32_t available, uint8_t* destination,
                     uint8_t withPalette);
