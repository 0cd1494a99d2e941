// The first stage of presenting a screen: each pixel enlarged to a block of
// kx x ky, converted to the 32-bit pixels of the window's texture. A tight
// loop of our own: SDL's general stretch costs a division per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace machine::sdl {

// rgb: w x h pixels of 3 bytes (red, green, blue), rows top down. Writes
// rows first_row..end_row-1 of the screen, as (kx w) x (ky h) pixels of
// 0x00RRGGBB into out, pitch_pixels apart.
void EnlargeRows(const uint8_t* rgb, int w, int first_row, int end_row, int kx, int ky, uint32_t* out,
                 size_t pitch_pixels);

}  // namespace machine::sdl
