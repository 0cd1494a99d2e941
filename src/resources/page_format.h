// The record format of every page of text: 20 lines of a link and 80 glyphs.
#pragma once

#include <cstdint>

inline constexpr uint32_t kPageLineBytes = 82;   // PageLine: 16-bit link, 80 glyph codes
inline constexpr uint32_t kLinesPerPage = 20;
inline constexpr uint32_t kColumnsPerLine = 80;
inline constexpr uint32_t kTextPageBytes = 1640; // TextPage: 20 PageLine records

// Byte offset of line r, column c of page k (1-based) within a run of pages.
constexpr uint32_t PageCharOffset(uint32_t page, uint32_t row, uint32_t column) {
    return (page - 1) * kTextPageBytes + kPageLineBytes * row + 2 + column;
}

// Byte offset of the link (its low byte) of line r of page k (1-based).
constexpr uint32_t PageLinkOffset(uint32_t page, uint32_t row) {
    return (page - 1) * kTextPageBytes + kPageLineBytes * row;
}
