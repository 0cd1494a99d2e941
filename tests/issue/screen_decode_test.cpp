// The reader's screen decoder on the built pictures: the background as
// start-up draws it, article 42's pictures as their pages place them.
#include <gtest/gtest.h>

#include <cstring>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "issue_files.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "resources/issue_tables.h"
#include "resources/pcx.h"

namespace {

using issue_files::kRegions;

constexpr uint8_t kUnder = 0x2C;  // what the screen holds before the decode

// Our own plain decode: width x height pixels, lines of width bytes.
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& file, int width, int height) {
    // The first 128 bytes are the PCX header. The loop stops at the pixel count, not at the end of
    // the file, so the palette behind the picture is never taken for pixels.
    std::vector<uint8_t> pixels;
    size_t at = 128;
    while (pixels.size() < static_cast<size_t>(width) * height) {
        uint8_t code = file[at++];
        // A byte with both top bits set is a run: its low six bits are the count and the next byte
        // is the colour, so C5h 07h gives five pixels of 7. Other bytes are one pixel each.
        if (code >= 0xC0) pixels.insert(pixels.end(), code & 0x3F, file[at++]);
        else pixels.push_back(code);
    }
    return pixels;
}

// The machine is configured before the mode is set, and each of the 16 banks is filled through the
// window after its SetBank. A pixel the decoder leaves alone then reads as kUnder.
void FreshScreen() {
    machine::headless::Configure(machine::headless::Options{});
    InitVesa();
    for (unsigned bank = 0; bank < 16; ++bank) {
        SetBank(static_cast<uint8_t>(bank));
        std::memset(machine::VideoWindow(), kUnder, machine::kWindowBytes);
    }
}

// Screen lines are 1024 bytes apart whatever the picture's width, so pixel (10, 2) is byte 2058.
uint8_t Screen(int x, int y) { return machine::headless::VideoMemory()[static_cast<size_t>(y) * 1024 + x]; }

TEST(ScreenDecode, BackgroundAsStartUpDrawsIt) {
    FreshScreen();
    std::vector<uint8_t> file = issue_files::Slice(kRegions[2]);
    DecodePcxToScreen(0, 0, 0, 255, 0, 0, 640, 480, 640, file.data(), 43394, 255,
                      static_cast<uint32_t>(file.size()));
    std::vector<uint8_t> pixels = Pixels(file, 640, 480);
    // 255 is passed as the transparent colour, so a background pixel of 255 would leave kUnder on
    // the screen and fail here.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(Screen(x, y), pixels[y * 640 + x]) << x << "," << y;
    // The palette is the file's last 768 bytes, eight bits a component; the DAC takes six, so 255
    // becomes 63. Only the 255 colours asked for are compared.
    for (int i = 0; i < 255 * 3; ++i) ASSERT_EQ(PaletteBuffer[i], file[file.size() - 768 + i] >> 2) << i;
}

TEST(ScreenDecode, ArticlePicturesOnTheirPages) {
    for (const PicturePlacement& place : PlacementTable) {
        // A fresh screen for each placement keeps an earlier picture's pixels from passing for
        // this one's.
        FreshScreen();
        const PictureEntry& e = PictureDirectory[place.picture];
        // The pictures' regions follow the background's, region 2, in the directory's order:
        // picture 0 is region 3.
        std::vector<uint8_t> file = issue_files::Slice(kRegions[3 + place.picture]);
        ASSERT_EQ(file.size(), e.size);
        DecodePcxToScreen(place.horizontalDoubling, place.verticalDoubling, place.colourOffset,
                          place.transparentColour, place.x, place.y, e.width, e.height, e.bytesPerLine,
                          file.data(), e.size, place.paletteCount, static_cast<uint32_t>(file.size()));
        std::vector<uint8_t> pixels = Pixels(file, 320, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                uint8_t v = pixels[y * 320 + x];
                // Transparent pixels keep what was underneath; the others move up by 96, so 5 is
                // drawn as 101.
                uint8_t expected = v == 255 ? kUnder : static_cast<uint8_t>(v + 96);
                ASSERT_EQ(Screen(place.x + x, place.y + y), expected) << "picture " << int(place.picture);
            }
    }
}

}  // namespace
