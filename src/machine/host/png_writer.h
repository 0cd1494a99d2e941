// Screenshots as PNG files (8-bit RGB), written through libpng.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace machine {

// Writes width x height pixels of 3 bytes each. False, with a reason in
// error, when the file cannot be written.
bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error);

// The same into a file already created for writing, which it closes either
// way; path names it in the reason.
bool WritePngRgb(FILE* file, const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error);

}  // namespace machine
