#include "machine/sdl/screen_scaler.h"

#include <cstring>

namespace machine::sdl {

void EnlargeRows(const uint8_t* rgb, int w, int first_row, int end_row, int kx, int ky, uint32_t* out,
                 size_t pitch_pixels) {
    const size_t out_w = size_t(w) * size_t(kx);
    for (int y = first_row; y < end_row; ++y) {
        const uint8_t* in = rgb + size_t(y) * size_t(w) * 3;
        uint32_t* line = out + size_t(y) * size_t(ky) * pitch_pixels;
        uint32_t* at = line;
        for (int x = 0; x < w; ++x, in += 3) {
            const uint32_t pixel = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
            for (int i = 0; i < kx; ++i) *at++ = pixel;
        }
        // The block's other rows are the first one again.
        for (int i = 1; i < ky; ++i) std::memcpy(line + size_t(i) * pitch_pixels, line, out_w * sizeof(uint32_t));
    }
}

}  // namespace machine::sdl
