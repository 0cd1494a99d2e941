// DecodePcxToScreen on arbitrary file bytes, with every parameter drawn
// from the ranges its callers keep to: at most 962 bytes a line, the
// picture inside the 1024x480 lines of the banked screen, the palette
// inside the 256 colours, doubled lines starting on an even line. The file
// is handed over in a block of exactly `available` bytes, so a read past
// them is a heap overflow; a write outside the picture's rectangle of
// video memory is caught by comparing the screen before and after.
#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "fuzz_support.h"
#include "machine/machine.h"
#include "resources/pcx.h"

namespace {

std::vector<uint8_t> before(machine::kVideoMemoryBytes);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::FreshMachine();
    InitVesa();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);

    // Doubling across: 0, 1, or another value, which draws once.
    const uint8_t across = in.Byte();
    const uint16_t horizontal = (across & 3) == 3 ? static_cast<uint16_t>(0x100 | across) : across & 1;
    const uint16_t vertical = in.Byte() & 1;
    const uint32_t pixelWidth = horizontal == 1 ? 2 : 1;
    const uint32_t lineHeight = vertical == 1 ? 2 : 1;

    const uint16_t x = static_cast<uint16_t>(in.Below(1024 - pixelWidth + 1, in.Word()));
    const uint16_t width = static_cast<uint16_t>(1 + in.Below((1024 - x) / pixelWidth, in.Word()));
    uint16_t y = static_cast<uint16_t>(in.Below(480 - lineHeight + 1, in.Word()));
    if (vertical == 1) y &= ~1u;
    const uint16_t lines = static_cast<uint16_t>(1 + in.Below((480 - y) / lineHeight, in.Word()));
    const uint16_t bytesPerLine = static_cast<uint16_t>(1 + in.Below(962, in.Word()));

    const uint8_t colourOffset = in.Byte();
    const uint32_t paletteRoom = 256u - colourOffset < 255u ? 256u - colourOffset : 255u;
    const uint8_t paletteCount = static_cast<uint8_t>(1 + in.Below(paletteRoom, in.Byte()));
    const uint8_t transparent = in.Byte();
    const uint16_t fileSize = in.Word();
    const uint32_t availableWanted = in.Long();

    const uint32_t available = static_cast<uint32_t>(in.Below(static_cast<uint32_t>(in.RestSize()) + 1,
                                                              availableWanted));
    uint8_t* file = new uint8_t[available];
    std::memcpy(file, in.Rest(), available);

    std::memcpy(before.data(), machine::headless::VideoMemory(), before.size());
    DecodePcxToScreen(horizontal, vertical, colourOffset, transparent, x, y, width, lines, bytesPerLine,
                      file, fileSize, paletteCount, available);
    delete[] file;

    // Everything outside the rectangle the picture may cover is as it was.
    const uint8_t* after = machine::headless::VideoMemory();
    const uint32_t top = y, bottom = y + uint32_t{lines} * lineHeight;
    const uint32_t left = x, right = x + uint32_t{width} * pixelWidth;
    for (uint32_t line = 0; line < machine::kVideoMemoryBytes / kLineBytes; ++line) {
        const uint8_t* was = before.data() + line * kLineBytes;
        const uint8_t* now = after + line * kLineBytes;
        if (line < top || line >= bottom) {
            if (std::memcmp(was, now, kLineBytes) != 0) fuzz::Broken("a line outside the picture changed");
            continue;
        }
        if (std::memcmp(was, now, left) != 0 ||
            std::memcmp(was + right, now + right, kLineBytes - right) != 0)
            fuzz::Broken("a column outside the picture changed");
    }
    return 0;
}
