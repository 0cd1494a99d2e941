// Indexed video memory to RGB through one lookup of the 256 DAC colours.
#include "machine/pc/frame_rgb.h"

#include <bit>
#include <cstring>

namespace machine {
namespace {

// Eight pixels make 24 bytes, three whole 64-bit words: each colour is
// looked up once as a 32-bit word (R in the low byte) and shifted into
// place, so the output is written a word at a time. Byte order matters,
// so only little-endian machines take this way.
void EightPixels(const uint32_t* colours, const uint8_t* in, uint8_t* out) {
    uint64_t indices;
    std::memcpy(&indices, in, sizeof indices);
    const uint64_t c0 = colours[indices & 0xFF], c1 = colours[indices >> 8 & 0xFF];
    const uint64_t c2 = colours[indices >> 16 & 0xFF], c3 = colours[indices >> 24 & 0xFF];
    const uint64_t c4 = colours[indices >> 32 & 0xFF], c5 = colours[indices >> 40 & 0xFF];
    const uint64_t c6 = colours[indices >> 48 & 0xFF], c7 = colours[indices >> 56];
    const uint64_t first = c0 | c1 << 24 | c2 << 48;
    const uint64_t second = c2 >> 16 | c3 << 8 | c4 << 32 | c5 << 56;
    const uint64_t third = c5 >> 8 | c6 << 16 | c7 << 40;
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + 8, &second, sizeof second);
    std::memcpy(out + 16, &third, sizeof third);
}

}  // namespace

void FrameToRgb(bool vesa_mode, const uint8_t* video, size_t line_bytes, const uint8_t* dac,
                int& width, int& height, std::vector<uint8_t>& rgb) {
    uint8_t colours[256 * 3];
    for (int i = 0; i < 256 * 3; ++i) colours[i] = DacComponentTo8Bit(dac[i] & 0x3F);
    uint32_t packed[256];
    for (int i = 0; i < 256; ++i)
        packed[i] = uint32_t{colours[i * 3]} | uint32_t{colours[i * 3 + 1]} << 8 | uint32_t{colours[i * 3 + 2]} << 16;

    // Kept in locals: the output's bytes could alias the callers' ints.
    const int w = vesa_mode ? kVesaWidth : kMode13hWidth;
    const int h = vesa_mode ? kVesaHeight : kMode13hHeight;
    width = w;
    height = h;
    if (!vesa_mode) line_bytes = kMode13hWidth;
    rgb.resize(size_t(w) * size_t(h) * 3);

    uint8_t* out = rgb.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = video + size_t(y) * line_bytes;
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; x + 8 <= w; x += 8, out += 24) EightPixels(packed, line + x, out);
        }
        for (; x < w; ++x) {
            const uint8_t* c = colours + line[x] * 3;
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out += 3;
        }
    }
}

}  // namespace machine
