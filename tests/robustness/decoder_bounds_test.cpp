// The decoders never look past the bytes they were given: a picture cut
// short in a PictureScratch that still holds another picture's bytes
// behind the cut draws what arrived and nothing of what lies behind it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "resources/pcx.h"
#include "support/headless_run.h"

namespace {

constexpr uint8_t kArrived = 5;  // the pixels of the bytes that arrived
constexpr uint8_t kStale = 9;    // the pixels of the bytes behind the cut

// A 128-byte header, then lines of width pixels of one value as runs of
// 63 and a remainder, then the palette block.
std::vector<uint8_t> Encoded(uint32_t width, uint32_t lines, uint8_t value) {
    std::vector<uint8_t> file(128, 0);
    for (uint32_t y = 0; y < lines; ++y) {
        for (uint32_t left = width; left > 0;) {
            const uint32_t n = left < 63 ? left : 63;
            file.push_back(uint8_t(0xC0 | n));
            file.push_back(value);
            left -= n;
        }
    }
    file.push_back(0x0C);
    file.insert(file.end(), 768, 0xFC);
    return file;
}

// A cut file at the front of a scratch buffer whose rest still holds the
// stale picture's data from the same place on.
std::vector<uint8_t> ScratchWithCut(const std::vector<uint8_t>& file, uint32_t cut, const std::vector<uint8_t>& stale) {
    std::vector<uint8_t> scratch(65535, 0);
    std::memcpy(scratch.data(), stale.data(), stale.size());
    std::memcpy(scratch.data(), file.data(), cut);
    return scratch;
}

size_t Count(const uint8_t* bytes, size_t n, uint8_t value) {
    size_t c = 0;
    for (size_t i = 0; i < n; ++i) c += bytes[i] == value;
    return c;
}

TEST(DecoderBounds, ScreenDecoderDrawsOnlyWhatArrived) {
    testsupport::FreshMachine();
    InitVesa();
    const std::vector<uint8_t> file = Encoded(320, 200, kArrived);
    const std::vector<uint8_t> stale = Encoded(320, 200, kStale);
    const uint32_t cut = 128 + 100 * 12 + 7;  // inside line 100 (12 bytes a line)
    const std::vector<uint8_t> scratch = ScratchWithCut(file, cut, stale);
    std::memset(PaletteBuffer, 1, sizeof PaletteBuffer);
    DecodePcxToScreen(0, 0, 0, 255, 0, 0, 320, 200, 320, scratch.data(), uint16_t(file.size()), 255, cut);

    const uint8_t* video = machine::headless::VideoMemory();
    EXPECT_EQ(Count(video, machine::kVideoMemoryBytes, kStale), 0u);
    // Lines 0..99 whole, line 100 as far as its codes arrived, nothing below.
    for (uint32_t y = 0; y < 100; ++y) EXPECT_EQ(Count(video + y * kLineBytes, 320, kArrived), 320u) << y;
    EXPECT_EQ(Count(video + 100 * kLineBytes, 320, kArrived), 3u * 63u);
    for (uint32_t y = 101; y < 200; ++y) EXPECT_EQ(Count(video + y * kLineBytes, 320, kArrived), 0u) << y;
    // The palette at the file's end never arrived: the colours are as they were.
    EXPECT_EQ(Count(PaletteBuffer, sizeof PaletteBuffer, 1), sizeof PaletteBuffer);
}

TEST(DecoderBounds, LinearDecoderDrawsOnlyWhatArrived) {
    const std::vector<uint8_t> file = Encoded(320, 200, kArrived);
    const std::vector<uint8_t> stale = Encoded(320, 200, kStale);
    for (const uint32_t cut : {0u, 128u, 129u, 128u + 1201u, uint32_t(file.size()) - 769u, uint32_t(file.size()) - 1u}) {
        const std::vector<uint8_t> scratch = ScratchWithCut(file, cut, stale);
        std::vector<uint8_t> screen(65536, 0);
        std::memset(PaletteBuffer, 1, sizeof PaletteBuffer);
        DecodePcxLinear(scratch.data(), cut, screen.data(), 1);
        EXPECT_EQ(Count(screen.data(), screen.size(), kStale), 0u) << cut;
        // Each line is five runs of 63 and one of 5; only whole codes count.
        const size_t codes = cut > 128 ? (cut - 128) / 2 : 0;
        size_t pixels = 0;
        for (size_t i = 0; i < codes && pixels < 64000; ++i) pixels += i % 6 == 5 ? 5 : 63;
        EXPECT_EQ(Count(screen.data(), 64000, kArrived), pixels) << cut;
        // A palette is taken only from bytes that arrived.
        if (cut < file.size() - 768) {
            EXPECT_EQ(Count(PaletteBuffer, sizeof PaletteBuffer, 1), sizeof PaletteBuffer) << cut;
        }
    }
}

}  // namespace
