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

namespace machine::sdl {

struct Presentation;

// The whole presentation drawn by our own loops into a 32-bit framebuffer
// (0x00RRGGBB, pitch_pixels apart): the screen enlarged p.kx x p.ky and,
// when p.filtered, brought to p.rect by a linear filter (both directions
// apart: a row of the enlarged picture is resampled across once, then the
// output rows are copies of it or a blend of two). Only the output rows
// that source rows first_row..end_row-1 reach are drawn; they are
// returned in out_first..out_end-1.
void DrawPresentation(const uint8_t* rgb, int w, int h, const Presentation& p, int first_row, int end_row,
                      uint32_t* out, size_t pitch_pixels, int& out_first, int& out_end);

}  // namespace machine::sdl
