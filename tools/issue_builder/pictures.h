// The five pictures, drawn by code: the 640x480 background with
// its control panel, the three pictures of article 42 and the title
// picture. Each takes a level of detail; the builder lowers it until the
// picture's shortest encoding fits its archive region.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "font_rom.h"
#include "pcx_writer.h"

inline constexpr int kMostDetail = 4;

// Uses only colours 0..47: 0 is the page colour behind article text and the
// page indicator, 32..47 the font's ink; the cursor's colours (01h, 05h,
// 06h, 08h, 0Ah..0Ch, 12h) read as a dark outline with a light fill.
// Nothing is drawn in colour 255, which the program treats as transparent.
IndexedPicture BackgroundPicture(const GlyphBits& font, int detail);

// index 0..2: values 0..63 (shown as colours 96..159) and 255 where the
// page shows through.
IndexedPicture ArticlePicture(int index, int detail);

// The title picture with its whole palette; columns 200..319 hold the
// title text on colour 0 in the font's colours 32..47 once the title runs.
IndexedPicture TitlePicture(const GlyphBits& font, int detail);

// The PCX file of exactly bytes, at the most detail that fits; throws a
// BuildError naming region when even the least detail does not fit.
std::vector<uint8_t> FittedPicture(const std::function<IndexedPicture(int)>& draw, size_t bytes,
                                   const std::string& region, std::vector<std::string>& notes);
