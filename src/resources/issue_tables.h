// The built-in tables: constant data of this one issue.
#pragma once

#include <cstdint>

inline constexpr int kArticleCount = 42;
inline constexpr int kMenuPageCount = 5;

// Five TextPage records (8200 bytes), generated from the sources.
extern const uint8_t MenuPages[5 * 1640];

// Article a owns global pages ArticlePageStart[a-1] .. ArticlePageStart[a]-1.
extern const uint16_t ArticlePageStart[43];

struct PictureEntry {
    int32_t offset;        // from the start of the PictureArea
    uint16_t size;         // the whole PCX file
    uint16_t width;
    uint16_t height;
    uint16_t bytesPerLine;
};
extern const PictureEntry PictureDirectory[3];

struct PicturePlacement {
    uint8_t article;       // 1..42; 0 = a menu page
    uint8_t page;
    uint8_t picture;       // index into PictureDirectory
    uint16_t x;
    uint16_t y;
    uint16_t horizontalDoubling;
    uint16_t verticalDoubling;
    uint8_t colourOffset;
    uint8_t transparentColour;
    uint8_t paletteCount;
};
extern const PicturePlacement PlacementTable[3];

// 42 records of a length byte and 14 name bytes (code page 437).
extern const uint8_t ExportNameTable[42][15];

// The title's text: 12 pages of 10 lines, each line a length byte and 14
// glyph codes.
inline constexpr int kTitlePageCount = 12;
inline constexpr int kTitleLinesPerPage = 10;
inline constexpr int kTitleGlyphsPerLine = 14;
extern const uint8_t TitleTextTable[kTitlePageCount * kTitleLinesPerPage][1 + kTitleGlyphsPerLine];
