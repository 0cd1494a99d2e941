/*
 * Turns a video BIOS image into the font used by the builder. ReadVgaFont loads the file and hands
 * it to FindVgaFont, which picks out the glyph bits; ColouredFont then expands those bits to one
 * byte per pixel for the archive.
 */
#include "font_rom.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "build_error.h"

namespace {

// The VGA 8x16 shapes of 'A' and 'B'.
constexpr uint8_t kGlyphA[16] = {0x00, 0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe,
                                 0xc6, 0xc6, 0xc6, 0xc6, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kGlyphB[16] = {0x00, 0x00, 0xfc, 0x66, 0x66, 0x66, 0x7c, 0x66,
                                 0x66, 0x66, 0x66, 0xfc, 0x00, 0x00, 0x00, 0x00};

}  // namespace

GlyphBits FindVgaFont(const std::vector<uint8_t>& rom, const std::string& name) {
    const size_t tableBytes = 256 * 16;
    auto at = rom.begin();
    while ((at = std::search(at, rom.end(), std::begin(kGlyphA), std::end(kGlyphA))) != rom.end()) {
        size_t a = static_cast<size_t>(at - rom.begin());
        // Stepping on before the checks lets each continue resume the search one byte further,
        // instead of finding the same match again.
        ++at;
        // 'A' is glyph 65, so its shape sits 65 * 16 = 1040 bytes into a table. A match at 5040
        // puts the start at 4000 and needs an image of at least 8096 bytes. Testing a first keeps
        // the unsigned subtraction from wrapping.
        if (a < 'A' * 16 || a - 'A' * 16 + tableBytes > rom.size()) continue;
        size_t start = a - 'A' * 16;
        bool blankZero = std::all_of(rom.begin() + start, rom.begin() + start + 16, [](uint8_t b) { return b == 0; });
        bool shapeB = std::equal(std::begin(kGlyphB), std::end(kGlyphB), rom.begin() + start + 'B' * 16);
        if (!blankZero || !shapeB) continue;
        GlyphBits glyphs;
        std::copy(rom.begin() + start, rom.begin() + start + tableBytes, glyphs.begin());
        return glyphs;
    }
    throw BuildError("font: " + name + " holds no 8x16 VGA font");
}

GlyphBits ReadVgaFont(const std::filesystem::path& romPath) {
    std::ifstream in(romPath, std::ios::binary);
    if (!in)
        throw BuildError("font: " + romPath.string() +
                         " cannot be read (the font comes from the seabios package)");
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FindVgaFont(rom, romPath.string());
}

std::array<uint8_t, 32768> ColouredFont(const GlyphBits& glyphs) {
    std::array<uint8_t, 32768> font{};
    // Row 2 of 'A' is 0x10, so x = 3 is set: byte 65 * 128 + 2 * 8 + 3 = 8339 becomes 32 + 2 = 34.
    for (int g = 0; g < 256; ++g)
        for (int row = 0; row < 16; ++row)
            for (int x = 0; x < 8; ++x)
                if (glyphs[g * 16 + row] & (0x80 >> x))
                    font[g * 128 + row * 8 + x] = static_cast<uint8_t>(kFirstGlyphColour + row);
    return font;
}
