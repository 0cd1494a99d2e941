// The drawn cursor: the walk over the banks and the exact restore.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/frame_buffer.h"
#include "input/cursor.h"
#include "input/mouse.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"

namespace {

// A background that differs at every address, written bank by bank.
uint8_t Pattern(uint32_t address) { return static_cast<uint8_t>((address * 7 + address / 1024) | 0x20); }

// The parameter says whether the machine has a mouse driver.
class CursorTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        machine::headless::Options options;
        options.mouse = GetParam();
        machine::headless::Configure(options);
        InitVesa();
        // Video memory is reached through a window that shows one 64 KB bank at a time, so the
        // bank has to be selected before its bytes are written.
        for (uint32_t bank = 0; bank < 16; ++bank) {
            SetBank(static_cast<uint8_t>(bank));
            uint8_t* window = machine::VideoWindow();
            for (uint32_t i = 0; i < machine::kWindowBytes; ++i) window[i] = Pattern(bank * 65536 + i);
        }
        MousePresent = ResetMouse() == 0xFFFF ? 1 : 0;
        std::memcpy(CursorImage, CursorPicture, sizeof CursorImage);
        // The copy is taken after the fill and before the first drawing, as the reference for both
        // the drawn and the restored picture.
        background_.assign(machine::headless::VideoMemory(),
                           machine::headless::VideoMemory() + machine::kVideoMemoryBytes);
    }
    std::vector<uint8_t> background_;
};

TEST_P(CursorTest, DrawnOverTheBackgroundAndRestoredExactly) {
    struct Place { uint16_t x, y; };
    // At (320, 127) the first row ends bank 1 and row 128 opens bank 2. At (639, 479) most of the
    // cursor lies off the 640 by 480 screen but still inside the 1024-byte rows of video memory.
    for (const Place p : {Place{100, 60}, Place{100, 63}, Place{639, 479}, Place{0, 0}, Place{320, 127}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        DrawCursor(p.x, p.y);
        const uint8_t* memory = machine::headless::VideoMemory();
        std::vector<uint8_t> expected = background_;
        // Without a mouse the expected picture stays the plain background, so DrawCursor must draw
        // nothing.
        if (MousePresent) {
            for (uint32_t row = 0; row < 16; ++row)
                for (uint32_t column = 0; column < 16; ++column) {
                    const uint8_t pixel = CursorPicture[row * 16 + column];
                    // A 0 in the picture is transparent and leaves the background showing.
                    if (pixel != 0) expected[(p.y + row) * 1024 + p.x + column] = pixel;
                }
        }
        // The whole of video memory is compared, so a pixel written into a wrong bank fails as
        // well.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), memory));
        RestoreCursor();
        EXPECT_TRUE(std::equal(background_.begin(), background_.end(), memory));
    }
}

// At (100, 60) rows 60..63 lie in bank 0 and the rest in bank 1; at
// (100, 63) the crossing comes after the first row.
INSTANTIATE_TEST_SUITE_P(MouseOrNot, CursorTest, ::testing::Bool());

// The separate suite lets these tests run with a mouse only, as without one there is no cursor to
// cross a bank.
class CursorBanks : public CursorTest {};

TEST_P(CursorBanks, CrossesIntoTheNextBankOnce) {
    ASSERT_EQ(MousePresent, 1);
    const uint8_t* memory = machine::headless::VideoMemory();
    DrawCursor(100, 60);
    // 60 * 1024 + 100 = 61540, and row 3 starts at 64612. Row 4 is screen row 64, and 64 * 1024 =
    // 65536 is the start of bank 1. The columns checked must not be 0 in the picture, because the
    // background is never 0.
    EXPECT_EQ(memory[0 * 65536 + 61540], CursorPicture[0]);     // row 0, bank 0
    EXPECT_EQ(memory[0 * 65536 + 64612 + 1], CursorPicture[3 * 16 + 1]);  // row 3, bank 0
    EXPECT_EQ(memory[1 * 65536 + 100 + 2], CursorPicture[4 * 16 + 2]);    // row 4, bank 1 at 100
    // DrawCursor leaves the bank of its last row selected.
    EXPECT_EQ(machine::headless::SelectedBank(), 1);
    RestoreCursor();
    DrawCursor(100, 63);
    EXPECT_EQ(memory[0 * 65536 + 63 * 1024 + 100], CursorPicture[0]);
    EXPECT_EQ(memory[1 * 65536 + 100 + 1], CursorPicture[16 + 1]);
    RestoreCursor();
}

INSTANTIATE_TEST_SUITE_P(WithMouse, CursorBanks, ::testing::Values(true));

}  // namespace
