// The PC's 80x25 colour text mode as a screen of the machine's own: what the
// console library writes while the card is in text mode, drawn as a VGA
// shows it — 9x16 cells in the video BIOS font, 720x400 pixels on the
// 70 Hz text timing, a blinking underline cursor where the next character
// goes. Every machine that has a screen of its own (the desktop's window,
// the web page's canvas) shows this one model; the headless machine keeps
// the console on its standard output instead.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace machine::text {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kCellWidth = 9;   // 8 dots of the glyph and a ninth
inline constexpr int kCellHeight = 16;
inline constexpr int kWidth = kColumns * kCellWidth;   // 720 pixels
inline constexpr int kHeight = kRows * kCellHeight;    // 400 pixels

// The attribute the console library writes with: light grey on black.
inline constexpr uint8_t kAttributeNormal = 0x07;

// All cells blank in the normal attribute, the cursor at the top left: the
// state a mode 03h set leaves, and the console's clear.
void Clear();

// Code page 437 bytes at the cursor, as the BIOS teletype writes them: CR
// to the line's start, LF a line down, BS a column back, BEL sounds and
// leaves no glyph; every other byte is a glyph. A full line wraps; a line
// feed on the last row scrolls the screen up.
void Write(std::string_view bytes);

// The text, then CR LF.
void WriteLine(std::string_view text);

void CursorPosition(int& row, int& column);

// The character in a cell (row 0..24, column 0..79), for a reader of the
// screen that wants text rather than pixels.
uint8_t CharacterAt(int row, int column);

// Counts every change of a cell or of the cursor: two equal counts mean the
// same picture (but for the blink), so a frame need not be drawn again.
uint32_t Changes();

// A VGA blinks the cursor on the retrace count: on for 8 frames, off for 8.
bool CursorOnAtFrame(uint64_t frame);

// The screen as 8-bit RGB, 3 bytes a pixel, rows from the top (the layout of
// FrameToRgb), with the cursor drawn when cursor_on.
void Render(bool cursor_on, std::vector<uint8_t>& rgb);

}  // namespace machine::text
