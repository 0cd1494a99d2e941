// Where glyphs land: bank and window offset of the text cells, seen in the
// card's video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/browser_state.h"
#include "display/font.h"
#include "display/frame_buffer.h"
#include "display/machine_fixture.h"

namespace {

using namespace display_test;

// Glyph g's pixel (x, line) is never 0 except in glyph 0 (all 0) and in
// glyph 1 (0 on the even pixels).
uint8_t FontPixel(unsigned code, unsigned line, unsigned x) {
    if (code == 0) return 0;
    if (code == 1) return x % 2 == 0 ? 0 : static_cast<uint8_t>(100 + line);
    return static_cast<uint8_t>(1 + (code * 3 + line * 8 + x) % 250);
}

std::vector<uint8_t> TestFont() {
    std::vector<uint8_t> font(32768);
    for (unsigned i = 0; i < font.size(); ++i) font[i] = FontPixel(i / 128, i / 8 % 16, i % 8);
    return font;
}

// FontBuffer points into the member vector, so TearDown clears it before that vector goes with the
// fixture. InitVesa follows FreshMachine because it sets up the screen of the machine just made.
struct Glyphs : testing::Test {
    std::vector<uint8_t> font = TestFont();
    void SetUp() override {
        FontBuffer = font.data();
        FreshMachine();
        InitVesa();
    }
    void TearDown() override { FontBuffer = nullptr; }
};

// Counts over the whole video memory, so a stray non-zero byte shows whichever bank it lands in.
// The counts of 128 below rest on a fresh machine's memory being 0.
size_t NonZeroBytes() {
    const uint8_t* memory = machine::headless::VideoMemory();
    return machine::kVideoMemoryBytes - std::count(memory, memory + machine::kVideoMemoryBytes, 0);
}

// Four rows of 16 lines by 1024 bytes fill a 65536-byte bank, so bank is row / 4 and topOffset is
// row % 4 * 16384 + column * 8. Column 79, row 29 gives bank 7 and 16384 + 632 = 17016.
struct CellCase {
    uint16_t column, row, code;
    uint32_t bank, topOffset;
};

struct GlyphCellTest : Glyphs, testing::WithParamInterface<CellCase> {};

TEST_P(GlyphCellTest, GlyphLandsInItsBankAtItsOffset) {
    const CellCase c = GetParam();

    DrawGlyph(c.column, c.row, c.code);
    EXPECT_EQ(machine::headless::SelectedBank(), c.bank);
    const uint8_t* bank = machine::headless::VideoMemory() + c.bank * machine::kWindowBytes;
    for (unsigned line = 0; line < 16; ++line)
        for (unsigned x = 0; x < 8; ++x)
            ASSERT_EQ(bank[c.topOffset + line * 1024 + x], FontPixel(c.code, line, x)) << line << "," << x;
    // The codes in the table are 2 or more, so each of the 8 x 16 pixels is non-zero and counts.
    EXPECT_EQ(NonZeroBytes(), 128u) << "nothing else is written";
}

INSTANTIATE_TEST_SUITE_P(Cells, GlyphCellTest,
                         testing::Values(CellCase{79, 29, 255, 7, 17016},  // bottom line at 32376
                                         CellCase{0, 3, 2, 0, 49152},      // bottom line at 64512
                                         CellCase{0, 4, 3, 1, 0},          // a new bank
                                         CellCase{0, 0, 254, 0, 0},
                                         CellCase{40, 13, 65, 3, 16384 + 320}),
                         [](const testing::TestParamInfo<CellCase>& info) {
                             // googletest needs a distinct name for each case, so no two may share
                             // both column and row.
                             return "Column" + std::to_string(info.param.column) + "Row" +
                                    std::to_string(info.param.row);
                         });

// Both glyphs go on one screen, so the second draw has to leave bank 7 for bank 0. Offset 64512 is
// 3 * 16384 + 15 * 1024, the start of row 3's last line.
TEST_F(Glyphs, BottomLinesOfTheNamedCells) {
    DrawGlyph(79, 29, 255);
    DrawGlyph(0, 3, 2);
    const uint8_t* memory = machine::headless::VideoMemory();
    EXPECT_EQ(memory[7 * 65536 + 32376 + 7], FontPixel(255, 15, 7));
    EXPECT_EQ(memory[64512], FontPixel(2, 15, 0));
}

TEST_F(Glyphs, ZeroGlyphClearsOrFillsWithTheBackground) {
    DrawGlyph(5, 6, 7);
    // Glyph 7 goes first so that there are non-zero pixels for glyph 0 to wipe.
    DrawGlyph(5, 6, 0);
    EXPECT_EQ(NonZeroBytes(), 0u) << "glyph 0 is drawn like any other: all colour 0";

    DrawGlyphKeyed(5, 6, 0, 60);
    const uint8_t* bank1 = machine::headless::VideoMemory() + 65536;
    // Row 6 is the third row of bank 1: 6 % 4 = 2 rows of 16384 bytes, plus 5 * 8 for the column.
    const uint32_t top = 2 * 16384 + 40;
    for (unsigned line = 0; line < 16; ++line)
        for (unsigned x = 0; x < 8; ++x) ASSERT_EQ(bank1[top + line * 1024 + x], 60);
    EXPECT_EQ(NonZeroBytes(), 128u);
}

// Glyph 1 has 100 to 115 at its odd pixels, so a replaced zero (68) cannot be taken for a copied
// pixel. Row 20 is the first of bank 5, which leaves only 10 * 8 = 80 as the offset.
TEST_F(Glyphs, KeyedReplacesOnlyTheZeros) {
    DrawGlyphKeyed(10, 20, 1, 68);
    const uint8_t* bank5 = machine::headless::VideoMemory() + 5 * 65536;
    for (unsigned line = 0; line < 16; ++line)
        for (unsigned x = 0; x < 8; ++x)
            ASSERT_EQ(bank5[80 + line * 1024 + x], x % 2 == 0 ? 68 : 100 + line) << line << "," << x;
}

TEST_F(Glyphs, Mode13LinesAre320BytesApart) {
    machine::SetVideoMode(0x13);
    DrawGlyph13(200, 20, 9);
    const uint8_t* memory = machine::headless::VideoMemory();
    for (unsigned x = 0; x < 8; ++x) {
        EXPECT_EQ(memory[6600 + x], FontPixel(9, 0, x));
        EXPECT_EQ(memory[11400 + x], FontPixel(9, 15, x));
    }
    EXPECT_EQ(NonZeroBytes(), 128u);
    DrawGlyph13(200, 20, 0);
    EXPECT_EQ(NonZeroBytes(), 0u) << "zeros are copied like any other value";
}

}  // namespace
