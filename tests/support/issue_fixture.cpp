/*
 * Builds a complete issue archive in memory from a zero-filled buffer: the font goes to its start,
 * then text pages, background, article pictures and title are copied to their fixed positions.
 * Images pass through EncodePcx, which pads each to the exact length asked for, so a copy fills
 * its slot without touching the next. The font, page-byte and picture-pixel functions are also
 * open to callers, which can compute what the archive should hold.
 */
#include "support/issue_fixture.h"

#include <cstring>

#include "resources/archive.h"
#include "resources/issue_tables.h"
#include "resources/page_format.h"

namespace testsupport {
namespace {

// A 256-colour PCX of exactly size bytes: header, run-length lines,
// padding, and the palette as the last 768 bytes.
template <typename PixelAt>
std::vector<uint8_t> EncodePcx(uint32_t width, uint32_t height, uint32_t size, PixelAt pixel,
                               const std::vector<uint8_t>& palette) {
    std::vector<uint8_t> file(128, 0);
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    // The header stores the last column and row, not the counts: width 640 gives 639, written low
    // byte first as 7F 02.
    file[8] = uint8_t((width - 1) & 0xFF);
    file[9] = uint8_t((width - 1) >> 8);
    file[10] = uint8_t((height - 1) & 0xFF);
    file[11] = uint8_t((height - 1) >> 8);
    file[65] = 1;
    file[66] = uint8_t(width & 0xFF);
    file[67] = uint8_t(width >> 8);
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t x = 0;
        while (x < width) {
            const uint8_t v = pixel(x, y);
            uint32_t run = 1;
            while (x + run < width && run < 63 && pixel(x + run, y) == v) ++run;
            // A byte with both top bits set is read as a count, so a single pixel of 0xC0 or more
            // needs a count of 1: 255 becomes C1 FF. Six bits hold the count, so 160 equal pixels
            // split into 63, 63 and 34.
            if (run > 1 || v >= 0xC0) {
                file.push_back(uint8_t(0xC0 | run));
            }
            file.push_back(v);
            x += run;
        }
    }
    // Leaves room for the 0x0C marker and the 768 palette bytes. The size must exceed the encoded
    // lines by at least 769, since resize would cut longer data.
    file.resize(size - 769, 0);
    file.push_back(0x0C);
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

}  // namespace

std::vector<uint8_t> FixtureFont() {
    std::vector<uint8_t> font(kFontBytes, 0);
    for (uint32_t g = 0; g < 256; ++g)
        for (uint32_t j = 0; j < 8; ++j) {
            // Glyph 5 is binary 101, so columns 0 and 2 get ink.
            font[g * 128 + j] = (g >> j) & 1 ? kFixtureInk : 0;
            font[g * 128 + 8 + j] = kFixtureInk;
        }
    return font;
}

uint8_t FixturePageByte(uint8_t article, uint8_t page, uint32_t row, uint32_t column) {
    if (row != 0) return ' ';
    const char text[6] = {char(article), char(page), 'p', 'g', char('0' + page / 10), char('0' + page % 10)};
    return column < 6 ? uint8_t(text[column]) : ' ';
}

uint8_t FixturePicturePixel(uint8_t picture, uint32_t x, uint32_t) {
    return x < 160 ? 255 : uint8_t(picture + 1);
}

std::vector<uint8_t> FixtureArchive() {
    std::vector<uint8_t> archive(kArchiveBytes, 0);
    const std::vector<uint8_t> font = FixtureFont();
    std::memcpy(archive.data(), font.data(), font.size());

    for (uint8_t a = 1; a <= kArticleCount; ++a)
        for (uint32_t p = ArticlePageStart[a - 1]; p < ArticlePageStart[a]; ++p) {
            // p counts pages through the whole issue, while k starts again at 1 for each article.
            const uint8_t k = uint8_t(p - ArticlePageStart[a - 1] + 1);
            uint8_t* page = archive.data() + kPagesPosition + p * kTextPageBytes;
            for (uint32_t r = 0; r < kLinesPerPage; ++r)
                for (uint32_t c = 0; c < kColumnsPerLine; ++c)
                    page[PageCharOffset(1, r, c)] = FixturePageByte(a, k, r, c);
        }

    // The background: black, with colours 0..47 distinct and colour 15 the ink.
    std::vector<uint8_t> palette(768, 0);
    for (uint32_t i = 1; i < 48; ++i) {
        palette[i * 3] = uint8_t(i * 4);
        palette[i * 3 + 1] = uint8_t(i * 2);
        palette[i * 3 + 2] = uint8_t(200 - i * 4);
    }
    // Follows the loop, which also writes entry 15. The file value 252 is 4 times the 63 that the
    // loaded palette shows.
    palette[kFixtureInk * 3] = 252;
    palette[kFixtureInk * 3 + 1] = 0;
    palette[kFixtureInk * 3 + 2] = 0;
    const auto background = EncodePcx(640, 480, kBackgroundBytes, [](uint32_t, uint32_t) { return uint8_t(0); }, palette);
    std::memcpy(archive.data() + kBackgroundPosition, background.data(), background.size());

    for (uint8_t b = 0; b < 3; ++b) {
        std::vector<uint8_t> pal(768, 0);
        for (uint32_t i = 0; i < 64; ++i) {
            pal[i * 3] = uint8_t(4 * i);
            pal[i * 3 + 1] = uint8_t(4 * b);
        }
        const PictureEntry& e = PictureDirectory[b];
        const auto picture = EncodePcx(320, 200, e.size, [b](uint32_t x, uint32_t y) { return FixturePicturePixel(b, x, y); }, pal);
        std::memcpy(archive.data() + kPictureAreaPosition + e.offset, picture.data(), picture.size());
    }

    // The ramp 0..63 repeats every 64 columns; its values stay below 0xC0 and neighbours differ,
    // so each pixel takes one byte.
    const auto title = EncodePcx(320, 200, kTitlePictureBytes, [](uint32_t x, uint32_t) { return uint8_t(x & 0x3F); }, palette);
    std::memcpy(archive.data() + kTitlePicturePosition, title.data(), title.size());
    return archive;
}

}  // namespace testsupport
