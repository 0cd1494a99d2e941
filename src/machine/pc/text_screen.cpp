// The text mode's cells, the teletype that writes them and the dots a VGA
// makes of them.
#include "machine/pc/text_screen.h"

#include <algorithm>
#include <cstring>

#include "machine/pc/frame_rgb.h"
#include "machine/pc/vga_font.h"

namespace machine::text {
namespace {

struct Cell {
    uint8_t character;
    uint8_t attribute;
};

constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;

// The cursor shape the BIOS sets for mode 03h: scan lines 13 and 14 of the
// 16-line cell, the thin underline a DOS user knew.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;
constexpr uint64_t kCursorBlinkFrames = 8;

// The sixteen attribute colours as the video BIOS loads the DAC for the
// text mode, in 6-bit components (brown's green is halved, as on every VGA).
constexpr uint8_t kAttributePalette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

Cell cells[kRows][kColumns];
int cursor_row = 0;
int cursor_column = 0;
uint32_t changes = 0;

void BlankRow(int row) {
    for (Cell& cell : cells[row]) cell = {' ', kAttributeNormal};
}

void LineFeed() {
    if (cursor_row + 1 < kRows) {
        ++cursor_row;
        return;
    }
    std::memmove(&cells[0], &cells[1], sizeof(cells[0]) * (kRows - 1));
    BlankRow(kRows - 1);
}

// Glyphs C0h..DFh are the box-drawing ones: the VGA repeats their eighth
// dot in the ninth, so horizontal lines join from cell to cell. Every
// other glyph has a blank ninth dot.
bool ExtendsIntoNinthDot(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

void PutColour(uint8_t* pixel, int colour) {
    for (int c = 0; c < 3; ++c) pixel[c] = DacComponentTo8Bit(kAttributePalette[colour][c]);
}

}  // namespace

void Clear() {
    for (int row = 0; row < kRows; ++row) BlankRow(row);
    cursor_row = 0;
    cursor_column = 0;
    ++changes;
}

// A card out of reset shows a blank text screen.
const bool kClearedAtStart = (Clear(), true);

void Write(std::string_view bytes) {
    for (const char byte : bytes) {
        const auto character = static_cast<uint8_t>(byte);
        switch (character) {
            case kBell:
                break;
            case kBackspace:
                if (cursor_column > 0) --cursor_column;
                break;
            case kLineFeed:
                LineFeed();
                break;
            case kCarriageReturn:
                cursor_column = 0;
                break;
            default:
                cells[cursor_row][cursor_column] = {character, kAttributeNormal};
                if (++cursor_column == kColumns) {
                    cursor_column = 0;
                    LineFeed();
                }
        }
    }
    ++changes;
}

void WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void CursorPosition(int& row, int& column) {
    row = cursor_row;
    column = cursor_column;
}

uint8_t CharacterAt(int row, int column) { return cells[row][column].character; }

uint32_t Changes() { return changes; }

bool CursorOnAtFrame(uint64_t frame) { return (frame / kCursorBlinkFrames) % 2 == 0; }

void Render(bool cursor_on, std::vector<uint8_t>& rgb) {
    constexpr size_t kRowBytes = size_t(kWidth) * 3;
    rgb.resize(kRowBytes * kHeight);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const Cell cell = cells[row][column];
            const int foreground = cell.attribute & 0x0F;
            const int background = (cell.attribute >> 4) & 0x07;
            const uint8_t* glyph = &kVgaFont8x16[cell.character * kGlyphRows];
            const bool ninth = ExtendsIntoNinthDot(cell.character);
            const bool cursor_here = cursor_on && row == cursor_row && column == cursor_column;
            for (int line = 0; line < kCellHeight; ++line) {
                // The ninth dot as a tenth bit below the glyph's eight.
                unsigned dots = unsigned(glyph[line]) << 1;
                if (ninth) dots |= dots >> 1 & 1;
                if (cursor_here && line >= kCursorFirstLine && line <= kCursorLastLine) dots = 0x1FF;
                uint8_t* pixel = &rgb[(size_t(row) * kCellHeight + line) * kRowBytes +
                                      size_t(column) * kCellWidth * 3];
                for (int dot = 0; dot < kCellWidth; ++dot, pixel += 3)
                    PutColour(pixel, dots & (0x100 >> dot) ? foreground : background);
            }
        }
    }
}

}  // namespace machine::text
