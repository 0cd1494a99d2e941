// PCX files built in the test: a 128-byte header (never read by the
// decoders), the encoded codes, and optionally a palette block.
#pragma once

#include <cstdint>
#include <vector>

namespace pcx_fixture {

inline std::vector<uint8_t> File(const std::vector<uint8_t>& codes) {
    std::vector<uint8_t> file(128, 0xEE);  // a header of junk: nothing may depend on it
    file.insert(file.end(), codes.begin(), codes.end());
    return file;
}

// 256 entries of 8-bit red, green, blue, each different.
inline std::vector<uint8_t> Palette(uint8_t seed) {
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i * 7 + seed);
    return palette;
}

inline void Append(std::vector<uint8_t>& file, const std::vector<uint8_t>& bytes) {
    file.insert(file.end(), bytes.begin(), bytes.end());
}

// The palette block behind the codes: its marker byte, then the entries.
inline void AppendPalette(std::vector<uint8_t>& file, const std::vector<uint8_t>& palette) {
    file.push_back(0x0C);
    Append(file, palette);
}

// Codes for count pixels of value, as runs of at most 63.
inline std::vector<uint8_t> Runs(uint32_t count, uint8_t value) {
    std::vector<uint8_t> codes;
    while (count > 0) {
        const uint32_t n = count < 63 ? count : 63;
        codes.push_back(static_cast<uint8_t>(0xC0 | n));
        codes.push_back(value);
        count -= n;
    }
    return codes;
}

}  // namespace pcx_fixture
