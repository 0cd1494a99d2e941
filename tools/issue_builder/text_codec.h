// Source text to glyph codes: UTF-8 in, one code page 437 glyph per
// character out, with {{XX}} for a raw byte given in hex.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// where names the file and line for the error message.
std::vector<uint8_t> GlyphsFromUtf8(std::string_view line, const std::string& where);
