// 256-colour PCX files of an exact length. The archive gives every picture
// a fixed number of bytes, and the title's decoder takes the palette right
// after the image data, so the file is not padded: its encoding is made
// longer instead (literal pixels written as runs of one, runs split) until
// header, data, the 0Ch marker and the 768-byte palette fill the length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct IndexedPicture {
    int width = 0;   // also the bytes per encoded line (even for every picture here)
    int height = 0;
    std::vector<uint8_t> pixels;        // width x height palette indices
    std::array<uint8_t, 768> palette{}; // 8-bit red, green, blue
};

inline constexpr size_t kPcxHeaderBytes = 128;
inline constexpr size_t kPcxPaletteBytes = 769;  // 0Ch, then 256 x RGB

// The shortest and the longest file this encoder can make of the picture.
size_t PcxShortestFile(const IndexedPicture& picture);
size_t PcxLongestFile(const IndexedPicture& picture);

// The file of exactly fileBytes bytes. region names the archive region in
// the message when the picture cannot be made to fit.
std::vector<uint8_t> EncodePcx(const IndexedPicture& picture, size_t fileBytes, const std::string& region);
