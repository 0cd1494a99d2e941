// Reads a PNG shot back as 8-bit RGB, for checking pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width x height x 3

    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// False when the file is missing or is not a PNG. Any PNG colour type is
// turned into 8-bit RGB.
bool ReadPng(const std::string& path, RgbImage& image);

}  // namespace testsupport
