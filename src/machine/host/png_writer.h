// Screenshots as PNG files (8-bit RGB), written through libpng.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "machine/host/file_replacement.h"

namespace machine {

// Writes width x height pixels of 3 bytes each into a new file put at
// path once complete (see file_replacement.h). False, with a reason in
// error, when the file cannot be written; nothing is left at path then.
bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error, const host::Replacement& how = {});

// The same into a file already created for writing, which it closes either
// way; path names it in the reason.
bool WritePngRgb(FILE* file, const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error);

}  // namespace machine
