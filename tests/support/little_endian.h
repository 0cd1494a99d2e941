// A little-endian field of a file the tests read back as bytes, such as
// the rate and the byte rate in the header of a WAV recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

inline uint32_t Le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

}  // namespace testsupport
