// The row drawers against their model: the cell drawers called for each
// cell of the row in turn. Both must leave the same video memory, the same
// bank trace and the same selected bank, wherever the row lies, including
// where cells wrap the window or overlap each other.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "display/font.h"
#include "display/frame_buffer.h"
#include "display/machine_fixture.h"

namespace {

using namespace display_test;

struct RowCase {
    const char* name;
    uint16_t row, firstColumn, count;
};

// Rows 0..3 of a bank put the cells at four heights of the window, row 3's
// last lines at its end; a row past 63 selects a bank past the card's
// memory, which the window call ignores, and a row from 1024 on names bank
// 256 and up, which the 8-bit bank number wraps. Columns from 128 (row 3)
// and from 6272 (row 0) have lines that wrap the window offset, a column
// from 8192 comes round to the offset of column 0, and cells 128 columns
// apart write over each other a line lower.
constexpr RowCase kRows[] = {
    {"Row0", 0, 0, 80},
    {"Row1", 1, 0, 80},
    {"Row2", 2, 0, 80},
    {"Row3", 3, 0, 80},
    {"Row4", 4, 0, 80},
    {"Row6", 6, 0, 80},
    {"Row19", 19, 0, 80},
    {"Row20", 20, 0, 80},
    {"Row29", 29, 0, 80},
    {"Row63LastBank", 63, 0, 80},
    {"Row64PastMemory", 64, 0, 80},
    {"Row255", 255, 0, 80},
    {"Row1024BankWraps", 1024, 0, 80},
    {"NoCells", 5, 0, 0},
    {"OneCell", 5, 79, 1},
    {"TwoCells", 5, 17, 2},
    {"ThreeCells", 5, 1, 3},
    {"FiveCells", 5, 75, 5},
    {"PastColumn79", 9, 70, 41},
    {"ScreenLineOfCells", 8, 0, 128},
    {"OverlapOneCell", 8, 0, 129},
    {"OverlapMany", 10, 3, 300},
    {"Row3WrapsFrom128", 3, 100, 60},
    {"Row3AllWrapping", 7, 128, 130},
    {"Row2Wraps", 2, 4090, 20},
    {"Row0WrapsFrom6272", 0, 6250, 40},
    {"ColumnOffsetWraps", 1, 8180, 30},
    {"ColumnWraps", 12, 65530, 13},
    {"ThousandCells", 11, 40, 1000},
};

enum class Drawer { kOpaque, kKeyed };

struct Drawn {
    std::vector<uint8_t> memory;
    std::vector<std::string> trace;  // time stamps and all
    uint16_t bank;
};

struct GlyphRowTest : testing::TestWithParam<std::tuple<RowCase, Drawer>> {
    std::vector<uint8_t> font = std::vector<uint8_t>(kFontBufferBytes);
    std::vector<uint8_t> codes;
    std::vector<uint8_t> screen = std::vector<uint8_t>(machine::kVideoMemoryBytes);
    uint8_t background = 0;

    // A font with a quarter of its pixels 0, random codes and a screen of
    // random bytes, so that a pixel written, keyed or left shows.
    void SetUp() override {
        const RowCase& c = std::get<0>(GetParam());
        std::mt19937 random(c.row * 65536u + c.firstColumn + c.count);
        for (uint8_t& pixel : font) pixel = random() % 4 == 0 ? 0 : static_cast<uint8_t>(1 + random() % 255);
        codes.resize(c.count);
        for (uint8_t& code : codes) code = static_cast<uint8_t>(random());
        for (uint8_t& byte : screen) byte = static_cast<uint8_t>(random());
        background = static_cast<uint8_t>(48 + c.row);
        FontBuffer = font.data();
    }
    void TearDown() override { FontBuffer = nullptr; }

    // A fresh VESA screen holding the random bytes, bank 2 selected, then
    // draw; what the machine shows of it afterwards.
    template <typename Draw>
    Drawn DrawOnFreshScreen(Draw draw) {
        machine::headless::Options options;
        options.trace_banks = true;
        FreshMachine(options);
        InitVesa();
        for (unsigned bank = 0; bank < machine::kVideoMemoryBytes / machine::kWindowBytes; ++bank) {
            SetBank(static_cast<uint8_t>(bank));
            std::memcpy(machine::VideoWindow(), screen.data() + bank * machine::kWindowBytes, machine::kWindowBytes);
        }
        SetBank(2);
        const size_t before = machine::headless::TraceLines().size();
        draw();
        const std::vector<std::string>& lines = machine::headless::TraceLines();
        const uint8_t* memory = machine::headless::VideoMemory();
        return {std::vector<uint8_t>(memory, memory + machine::kVideoMemoryBytes),
                std::vector<std::string>(lines.begin() + long(before), lines.end()), machine::headless::SelectedBank()};
    }
};

TEST_P(GlyphRowTest, RowLeavesWhatItsCellsDrawnInTurnLeave) {
    const RowCase& c = std::get<0>(GetParam());
    const bool keyed = std::get<1>(GetParam()) == Drawer::kKeyed;

    const Drawn cells = DrawOnFreshScreen([&] {
        for (unsigned i = 0; i < c.count; ++i) {
            const uint16_t column = static_cast<uint16_t>(c.firstColumn + i);
            if (keyed)
                DrawGlyphKeyed(column, c.row, codes[i], background);
            else
                DrawGlyph(column, c.row, codes[i]);
        }
    });
    const Drawn row = DrawOnFreshScreen([&] {
        if (keyed)
            DrawGlyphRowKeyed(c.row, c.firstColumn, codes.data(), c.count, background);
        else
            DrawGlyphRow(c.row, c.firstColumn, codes.data(), c.count);
    });

    EXPECT_EQ(row.trace, cells.trace) << "one bank selection per cell, as the cells make them";
    const bool bankInMemory = (c.row / 4 & 0xFF) < machine::kVideoMemoryBytes / machine::kWindowBytes;
    EXPECT_EQ(row.trace.size(), bankInMemory ? c.count : 0u);
    EXPECT_EQ(row.bank, cells.bank);
    size_t first = 0;
    while (first < cells.memory.size() && row.memory[first] == cells.memory[first]) ++first;
    ASSERT_EQ(first, cells.memory.size()) << "first difference in bank " << first / machine::kWindowBytes
                                          << " at offset " << first % machine::kWindowBytes;
    if (c.count > 0) {
        EXPECT_NE(cells.memory, screen) << "the case draws somewhere";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, GlyphRowTest,
                         testing::Combine(testing::ValuesIn(kRows), testing::Values(Drawer::kOpaque, Drawer::kKeyed)),
                         [](const testing::TestParamInfo<GlyphRowTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Drawer::kKeyed ? "Keyed" : "Opaque");
                         });

}  // namespace
