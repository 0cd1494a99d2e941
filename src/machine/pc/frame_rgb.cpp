// Indexed video memory to RGB through one lookup of the 256 DAC colours.
#include "machine/pc/frame_rgb.h"

namespace machine {

void FrameToRgb(bool vesa_mode, const uint8_t* video, size_t line_bytes, const uint8_t* dac,
                int& width, int& height, std::vector<uint8_t>& rgb) {
    uint8_t colours[256 * 3];
    for (int i = 0; i < 256 * 3; ++i) colours[i] = DacComponentTo8Bit(dac[i] & 0x3F);

    width = vesa_mode ? kVesaWidth : kMode13hWidth;
    height = vesa_mode ? kVesaHeight : kMode13hHeight;
    if (!vesa_mode) line_bytes = kMode13hWidth;
    rgb.resize(size_t(width) * size_t(height) * 3);

    uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = video + size_t(y) * line_bytes;
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = colours + line[x] * 3;
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out += 3;
        }
    }
}

}  // namespace machine
