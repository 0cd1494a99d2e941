// The text screen: the teletype's moves over the 80x25 cells, and the dots
// a VGA draws of them, checked against a picture the test draws itself from
// the font table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/pc/text_screen.h"
#include "machine/pc/vga_font.h"

namespace {

using namespace machine::text;

constexpr uint8_t kGrey = 0xAA;  // the DAC's 42 widened to 8 bits

std::pair<int, int> Cursor() {
    int row = 0, column = 0;
    CursorPosition(row, column);
    return {row, column};
}

// The picture of one cell as the test understands a VGA: the glyph's eight
// dots, a ninth that repeats the eighth only for the box-drawing glyphs, and
// the underline cursor on lines 13 and 14.
std::vector<uint8_t> ExpectedCell(uint8_t character, bool cursor) {
    std::vector<uint8_t> dots(kCellWidth * kCellHeight, 0);
    for (int line = 0; line < kCellHeight; ++line) {
        const uint8_t bits = kVgaFont8x16[character * kGlyphRows + line];
        for (int dot = 0; dot < 8; ++dot) dots[line * kCellWidth + dot] = bits & (0x80 >> dot) ? 1 : 0;
        if (character >= 0xC0 && character <= 0xDF) dots[line * kCellWidth + 8] = bits & 1;
        if (cursor && (line == 13 || line == 14))
            for (int dot = 0; dot < kCellWidth; ++dot) dots[line * kCellWidth + dot] = 1;
    }
    return dots;
}

void ExpectCell(const std::vector<uint8_t>& rgb, int row, int column, uint8_t character, bool cursor) {
    const std::vector<uint8_t> dots = ExpectedCell(character, cursor);
    for (int line = 0; line < kCellHeight; ++line) {
        for (int dot = 0; dot < kCellWidth; ++dot) {
            const size_t at = ((size_t(row) * kCellHeight + line) * kWidth + size_t(column) * kCellWidth + dot) * 3;
            const uint8_t want = dots[line * kCellWidth + dot] ? kGrey : 0;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(rgb[at + c], want) << "cell " << row << "," << column << " line " << line
                                             << " dot " << dot;
        }
    }
}

TEST(TextScreen, FontIsTheVgaBiosFont) {
    // 'A' as every VGA draws it; glyph 0 blank.
    const uint8_t a[16] = {0x00, 0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe,
                           0xc6, 0xc6, 0xc6, 0xc6, 0x00, 0x00, 0x00, 0x00};
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(kVgaFont8x16['A' * 16 + line], a[line]) << line;
        EXPECT_EQ(kVgaFont8x16[line], 0) << line;
    }
}

TEST(TextScreen, DrawsGlyphsNinthDotsAndCursorDotForDot) {
    Clear();
    Write("Hi\xC4\xC4\xB3");  // two box lines that join, and a bar that must not
    std::vector<uint8_t> rgb;
    Render(true, rgb);
    ASSERT_EQ(rgb.size(), size_t(720) * 400 * 3);
    const uint8_t row0[] = {'H', 'i', 0xC4, 0xC4, 0xB3};
    for (int column = 0; column < 5; ++column) ExpectCell(rgb, 0, column, row0[column], false);
    ExpectCell(rgb, 0, 5, ' ', true);
    ExpectCell(rgb, 1, 0, ' ', false);
    ExpectCell(rgb, 24, 79, ' ', false);

    Render(false, rgb);
    ExpectCell(rgb, 0, 5, ' ', false);
}

TEST(TextScreen, TeletypeMovesAsTheBiosDoes) {
    Clear();
    Write("ab\bc");
    EXPECT_EQ(CharacterAt(0, 1), 'c');
    EXPECT_EQ(Cursor(), std::make_pair(0, 2));

    Write("\a");  // a bell leaves no glyph and does not move
    EXPECT_EQ(CharacterAt(0, 2), ' ');
    EXPECT_EQ(Cursor(), std::make_pair(0, 2));

    Write("\r\b");  // no further back than the line's start
    EXPECT_EQ(Cursor(), std::make_pair(0, 0));

    Write("\n");  // a line feed keeps the column
    Write("x");
    Write("\n");
    EXPECT_EQ(Cursor(), std::make_pair(2, 1));

    Clear();
    Write(std::string(kColumns, '-') + "y");  // a full line wraps
    EXPECT_EQ(CharacterAt(1, 0), 'y');
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST(TextScreen, LastLineScrollsTheScreenUp) {
    Clear();
    for (int line = 0; line < kRows; ++line) WriteLine(std::string(1, char('A' + line)));
    // 25 lines and the blank one the cursor waits on: line A went over the
    // top, B is now the first.
    EXPECT_EQ(CharacterAt(0, 0), 'B');
    EXPECT_EQ(CharacterAt(kRows - 2, 0), 'A' + kRows - 1);
    EXPECT_EQ(CharacterAt(kRows - 1, 0), ' ');
    EXPECT_EQ(Cursor(), std::make_pair(kRows - 1, 0));
}

TEST(TextScreen, ChangesCountWritesNotRenders) {
    Clear();
    const uint32_t before = Changes();
    std::vector<uint8_t> rgb;
    Render(true, rgb);
    EXPECT_EQ(Changes(), before);
    Write("z");
    EXPECT_NE(Changes(), before);
}

TEST(TextScreen, CursorBlinksEightFramesOnEightOff) {
    for (uint64_t frame : {0, 7, 16, 23}) EXPECT_TRUE(CursorOnAtFrame(frame)) << frame;
    for (uint64_t frame : {8, 15, 24}) EXPECT_FALSE(CursorOnAtFrame(frame)) << frame;
}

}  // namespace
