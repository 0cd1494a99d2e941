// What the monitor shows: video memory seen through the DAC, as 8-bit RGB.
// Both backends present frames through this one rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace machine {

// The DAC drives 6-bit components; a component c is widened to 8 bits as
// (c << 2) | (c >> 4), so 0 stays black and 63 becomes full 255 rather than
// the 252 a plain shift would give.
constexpr uint8_t DacComponentTo8Bit(uint8_t c) {
    return static_cast<uint8_t>((c << 2) | (c >> 4));
}

inline constexpr int kMode13hWidth = 320;
inline constexpr int kMode13hHeight = 200;
inline constexpr int kVesaWidth = 640;
inline constexpr int kVesaHeight = 480;

// The visible picture of a graphics mode: mode 13h shows the first 64000
// bytes as 320x200; the 640x480 mode shows columns 0..639 of lines 0..479,
// each line line_bytes apart. dac holds 768 6-bit components.
void FrameToRgb(bool vesa_mode, const uint8_t* video, size_t line_bytes, const uint8_t* dac,
                int& width, int& height, std::vector<uint8_t>& rgb);

}  // namespace machine
