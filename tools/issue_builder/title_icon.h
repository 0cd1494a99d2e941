// The application's icon for the desktop: the title picture's sun over the
// grid, cut to a square as the screen shows it and resampled to each size
// of the icon theme, so the icon and the issue come from one drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "pcx_writer.h"

// The sizes a desktop's icon theme asks for (hicolor's NxN/apps folders).
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct IconImage {
    int size = 0;                 // width and height in pixels
    std::vector<uint8_t> rgba;    // size x size pixels, 8-bit red, green, blue, alpha
};

// title: the 320x200 title picture. Its pixels are 5:6 (wide:tall) on a
// 4:3 screen, so a square on the screen is 240 columns by 200 lines; the
// left 240 columns hold the sun, the grid and the number. Each
// icon pixel is the area-weighted mean of the picture pixels it covers,
// in colours as the DAC shows them; the corners are rounded off into
// transparency, a sixth of the size in radius.
IconImage TitleIcon(const IndexedPicture& title, int size);
