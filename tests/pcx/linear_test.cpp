// The linear decoder needs no machine: it writes into the destination it is
// given and fills the palette shadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/palette.h"
#include "pcx/pcx_fixture.h"
#include "resources/pcx.h"

namespace {

using namespace pcx_fixture;

// Builds PCX files in memory, decodes them with DecodePcxLinear and compares the destination and
// PaletteBuffer byte by byte. The last argument decides whether the palette is loaded: 0 leaves
// PaletteBuffer alone, while 1 and 0xFF both fill it. Destination and palette are filled with
// marker values before decoding, so the tests also show what the decoder left unwritten.
constexpr uint8_t kUntouched = 0xA5;

// The buffer is 1536 bytes longer than the 64000-pixel image, so writes past the image land where
// a test can see them. PaletteBuffer outlives a test and must be refilled each time.
struct Linear : testing::Test {
    std::vector<uint8_t> screen = std::vector<uint8_t>(65536, kUntouched);
    void SetUp() override { std::memset(PaletteBuffer, 0x2A, sizeof PaletteBuffer); }
};

TEST_F(Linear, RunCodesAndSinglePixels) {
    // 192 x: no pixel, two bytes; 255 7: 63 pixels; 191: one pixel of 191.
    std::vector<uint8_t> codes = {0xC0, 0x55, 0xFF, 7, 191, 0xC1, 0xC5};
    // The codes above give 0 + 63 + 1 + 1 = 65 pixels, so these runs end the image at exactly
    // 64000.
    Append(codes, Runs(64000 - 65, 3));
    const std::vector<uint8_t> file = File(codes);
    DecodePcxLinear(file.data(), uint32_t(file.size()), screen.data(), 0);
    for (int i = 0; i < 63; ++i) ASSERT_EQ(screen[i], 7) << i;
    EXPECT_EQ(screen[63], 191);
    EXPECT_EQ(screen[64], 0xC5) << "the value of a run may itself look like a run code";
    EXPECT_EQ(screen[65], 3);
    EXPECT_EQ(screen[63999], 3);
    EXPECT_EQ(screen[64000], kUntouched);
    EXPECT_EQ(PaletteBuffer[0], 0x2A) << "no palette asked for";
}

TEST_F(Linear, PaletteRightAfterTheDataNotAtTheFileEnd) {
    std::vector<uint8_t> file = File(Runs(64000, 1));
    const std::vector<uint8_t> palette = Palette(3);
    AppendPalette(file, palette);
    // A decoder that took the last 768 bytes would fail at once: entry 0 would be 100 >> 2 = 25
    // instead of 3 >> 2 = 0.
    Append(file, Palette(100));  // bytes after the palette
    DecodePcxLinear(file.data(), uint32_t(file.size()), screen.data(), 1);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(PaletteBuffer[i], palette[i] >> 2) << i;
}

TEST_F(Linear, SeparatorIsSkippedWhateverItHolds) {
    std::vector<uint8_t> file = File(Runs(64000, 1));
    file.push_back(0xFF);
    const std::vector<uint8_t> palette = Palette(9);
    Append(file, palette);
    DecodePcxLinear(file.data(), uint32_t(file.size()), screen.data(), 0xFF);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(PaletteBuffer[i], palette[i] >> 2) << i;
}

TEST_F(Linear, LastRunEndsPastTheImageInsideTheWindow) {
    std::vector<uint8_t> codes = Runs(63999, 1);
    // A run of 63 starting at the last pixel, 63999, ends before 64062, so 62 bytes go past the
    // image.
    codes.push_back(0xFF);
    codes.push_back(9);
    const std::vector<uint8_t> file = File(codes);
    DecodePcxLinear(file.data(), uint32_t(file.size()), screen.data(), 0);
    EXPECT_EQ(screen[63998], 1);
    for (int i = 63999; i < 64062; ++i) ASSERT_EQ(screen[i], 9) << i;
    EXPECT_EQ(screen[64062], kUntouched);
}

// The bytes handed over are a prefix of the file; what lies behind it (here
// a run code that would paint 0xEE) must never be read.
TEST_F(Linear, TruncatedFileDrawsWhatItHasAndReadsNothingBeyond) {
    std::vector<uint8_t> codes = Runs(1000, 4);
    codes.push_back(17);
    codes.push_back(0xC8);  // a run whose value byte is cut off
    const std::vector<uint8_t> whole = File(codes);
    // The file has 128 + 32 + 2 = 162 bytes. The cuts end after 0xC8, after 17, after the header,
    // and before any byte.
    for (const size_t cut : {whole.size(), whole.size() - 1, size_t{128}, size_t{0}}) {
        SCOPED_TRACE(cut);
        std::fill(screen.begin(), screen.end(), kUntouched);
        std::vector<uint8_t> prefix(whole.begin(), whole.begin() + cut);  // exactly cut bytes on the heap
        std::vector<uint8_t> withTail = prefix;
        // At cut 162 a decoder reading on would take 0xFF as the value for 0xC8 and paint eight
        // pixels from 1001.
        Append(withTail, {0xFF, 0xEE, 0xFF, 0xEE});
        DecodePcxLinear(withTail.data(), uint32_t(cut), screen.data(), 1);
        std::vector<uint8_t> again(65536, kUntouched);
        DecodePcxLinear(prefix.empty() ? nullptr : prefix.data(), uint32_t(cut), again.data(), 1);
        EXPECT_EQ(screen, again);
        const bool hasData = cut > 128;
        EXPECT_EQ(screen[0], hasData ? 4 : kUntouched);
        EXPECT_EQ(screen[999], hasData ? 4 : kUntouched);
        EXPECT_EQ(screen[1000], hasData && cut >= whole.size() - 1 ? 17 : kUntouched);
        EXPECT_EQ(screen[1001], kUntouched);
        EXPECT_EQ(std::count(screen.begin(), screen.end(), 0xEE), 0);
        for (int i = 0; i < 768; ++i) ASSERT_EQ(PaletteBuffer[i], 0x2A) << "no palette without the whole image";
    }
}

TEST_F(Linear, TruncatedPaletteTakesTheComponentsThatArePresent) {
    std::vector<uint8_t> file = File(Runs(64000, 1));
    const std::vector<uint8_t> palette = Palette(5);
    // 100 bytes are 33 whole entries and the red of the next, so loading stops inside an entry.
    AppendPalette(file, std::vector<uint8_t>(palette.begin(), palette.begin() + 100));
    DecodePcxLinear(file.data(), uint32_t(file.size()), screen.data(), 1);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(PaletteBuffer[i], palette[i] >> 2) << i;
    for (int i = 100; i < 768; ++i) ASSERT_EQ(PaletteBuffer[i], 0x2A) << i;
}

}  // namespace
