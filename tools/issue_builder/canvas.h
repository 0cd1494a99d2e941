// Drawing on an indexed picture: the few primitives the pictures
// are made of (filled boxes, bevelled buttons, discs, lines and text from
// the issue's own font).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "font_rom.h"
#include "pcx_writer.h"

IndexedPicture BlankPicture(int width, int height, uint8_t colour);

// A palette entry from 6-bit components, the DAC's own precision: stored
// as 8 bits so that the decoders' shift by two gives the 6-bit value back.
void SetColour(IndexedPicture& picture, int index, int red, int green, int blue);

void Plot(IndexedPicture& picture, int x, int y, uint8_t colour);
// Bounds inclusive, clipped to the picture.
void FillBox(IndexedPicture& picture, int x1, int y1, int x2, int y2, uint8_t colour);
void FrameBox(IndexedPicture& picture, int x1, int y1, int x2, int y2, uint8_t colour);
void FillDisc(IndexedPicture& picture, double cx, double cy, double radius, uint8_t colour);
void Ring(IndexedPicture& picture, double cx, double cy, double radius, double width, uint8_t colour);
void Line(IndexedPicture& picture, int x1, int y1, int x2, int y2, uint8_t colour);

// Glyph codes drawn from the font bits, every set pixel in colour, each
// pixel scale x scale; nothing else is touched.
void DrawText(IndexedPicture& picture, const GlyphBits& font, int x, int y, std::string_view glyphs,
              uint8_t colour, int scale = 1);
int TextWidth(std::string_view glyphs, int scale = 1);
