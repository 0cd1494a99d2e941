// The five pictures as PCX files: header, lines, palette right after the
// image data, read alike by our own decode, Pillow and the reader's linear
// decoder; and what each picture may use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "canvas.h"
#include "display/palette.h"
#include "input/hotspot_table.h"
#include "input/mouse.h"
#include "issue_files.h"
#include "pcx_writer.h"
#include "pictures.h"
#include "resources/pcx.h"
#include "support/temp_dir.h"

namespace {

using issue_files::kRegions;

// Filled by Decode, a second decoder kept apart from the reader's and the writer's code, so that
// the tests can compare results.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
    size_t dataEnd = 0;       // first byte after the image data
    bool linesClean = true;   // no run crosses the end of a line
};

// PCX words have the low byte first: 80h, 02h is 0280h, or 640.
int Word(const std::vector<uint8_t>& f, size_t at) { return f[at] | f[at + 1] << 8; }

// Line by line, as the header describes the picture.
Decoded Decode(const std::vector<uint8_t>& file) {
    Decoded d;
    // The header stores the corners of the picture, both inclusive, so 0 and 639 give a width of
    // 640.
    d.width = Word(file, 8) - Word(file, 4) + 1;
    d.height = Word(file, 10) - Word(file, 6) + 1;
    const int bytesPerLine = Word(file, 66);
    size_t at = 128;
    for (int y = 0; y < d.height; ++y) {
        std::vector<uint8_t> line;
        // A run is put into the line whole, even if it goes past bytesPerLine. The line then comes
        // out too long, which is how linesClean catches a run that crosses into the next line.
        while (static_cast<int>(line.size()) < bytesPerLine && at < file.size()) {
            uint8_t code = file[at++];
            int count = 1;
            // Codes from C0h up carry a count of at most 63 in their low six bits, and the value
            // follows. A lone pixel of 192 or more therefore needs two bytes too: 255 is written
            // C1h FFh.
            if (code >= 0xC0) { count = code & 0x3F; code = file[at++]; }
            line.insert(line.end(), count, code);
        }
        if (static_cast<int>(line.size()) != bytesPerLine) d.linesClean = false;
        // Bytes beyond the width are padding and are dropped, so pixels stays a plain width *
        // height array.
        d.pixels.insert(d.pixels.end(), line.begin(), line.begin() + d.width);
    }
    d.dataEnd = at;
    // Taken from the end of the file, not from dataEnd, so the palette is found even if something
    // stands between it and the image data; the header test checks that nothing does.
    d.palette.assign(file.end() - 768, file.end());
    return d;
}

struct PictureCase {
    int region;  // in issue_files::kRegions
    int width, height;
};
// Only the first picture fills the 640x480 screen. Tests that need the smaller format pick by
// width or by region number.
const PictureCase kPictures[] = {{2, 640, 480}, {3, 320, 200}, {4, 320, 200}, {5, 320, 200}, {6, 320, 200}};

TEST(Pictures, HeaderLinesAndPaletteAfterTheData) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(kRegions[c.region].name);
        std::vector<uint8_t> file = issue_files::Slice(kRegions[c.region]);
        // Asserted before the bytes are indexed, so a region cut short ends the test here.
        ASSERT_EQ(file.size(), kRegions[c.region].length);
        EXPECT_EQ(file[0], 0x0A);
        EXPECT_EQ(file[1], 5) << "version";
        EXPECT_EQ(file[2], 1) << "run-length encoded";
        EXPECT_EQ(file[3], 8) << "bits per pixel";
        EXPECT_EQ(file[65], 1) << "planes";
        EXPECT_EQ(Word(file, 66), c.width) << "bytes per line";
        Decoded d = Decode(file);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_TRUE(d.linesClean) << "every encoded line ends at its last pixel";
        // 769 is the marker byte 0Ch, checked next, plus 768 palette bytes.
        EXPECT_EQ(d.dataEnd, file.size() - 769) << "the palette follows the image data directly";
        EXPECT_EQ(file[d.dataEnd], 0x0C);
    }
}

TEST(Pictures, PillowReadsTheSamePixelsAndPalette) {
    // One directory serves every picture, and both files are overwritten on each round.
    testsupport::TempDir dir;
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(kRegions[c.region].name);
        std::vector<uint8_t> file = issue_files::Slice(kRegions[c.region]);
        dir.WriteFile("picture.pcx", file);
        std::string command = std::string("/usr/bin/python3 ") + ZINDO_PCX_READER + " " + dir.Path("picture.pcx") +
                              " " + dir.Path("pillow.raw");
        // Must end the test on failure, or the output of the previous picture would be compared
        // with this one.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::string pillow = dir.ReadFile("pillow.raw");
        Decoded d = Decode(file);
        // Needed before std::equal, which is given no end for the second range and would read past
        // a short output. The script writes the pixels first and then the 768 palette bytes.
        ASSERT_EQ(pillow.size(), d.pixels.size() + 768);
        // char may be signed, and a pixel of 200 would then read as -56 and differ without the
        // cast.
        EXPECT_TRUE(std::equal(d.pixels.begin(), d.pixels.end(), pillow.begin(),
                               [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
        EXPECT_TRUE(std::equal(d.palette.begin(), d.palette.end(), pillow.begin() + d.pixels.size(),
                               [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
    }
}

TEST(Pictures, ReadersLinearDecoderDrawsTheSame) {
    for (const PictureCase& c : kPictures) {
        if (c.width != 320) continue;
        SCOPED_TRACE(kRegions[c.region].name);
        std::vector<uint8_t> file = issue_files::Slice(kRegions[c.region]);
        std::vector<uint8_t> screen(65536, 0);
        DecodePcxLinear(file.data(), static_cast<uint32_t>(file.size()), screen.data(), 1);
        Decoded d = Decode(file);
        // Covers the 64000 pixels only; the rest of the 65536-byte screen is not looked at.
        EXPECT_TRUE(std::equal(d.pixels.begin(), d.pixels.end(), screen.begin()));
        // PaletteBuffer is a global that the decoder fills, so it has to be checked before the
        // next picture is decoded. It holds the DAC's 6-bit components: 255 in the file becomes
        // 63.
        for (int i = 0; i < 768; ++i) ASSERT_EQ(PaletteBuffer[i], d.palette[i] >> 2) << "component " << i;
    }
}

TEST(Pictures, BackgroundUsesItsColoursAndDrawsTheButtons) {
    Decoded d = Decode(issue_files::Slice(kRegions[2]));
    for (uint8_t v : d.pixels)
        ASSERT_LT(v, 32) << "colours 32..255 fade to white on every page turn; the console must stay";
    const auto at = [&](int x, int y) { return d.pixels[static_cast<size_t>(y) * 640 + x]; };
    // Buttons 1..8: one outline colour all round the hotspot, a face inside.
    for (int i = 0; i < 8; ++i) {
        // Hotspot corners are inclusive, so the loops run up to and including x2 and y2. Moving a
        // button in this table means redrawing the picture.
        const Hotspot& b = HotspotTable[i];
        uint8_t edge = at(b.x1, b.y1);
        for (int x = b.x1; x <= b.x2; ++x) EXPECT_EQ(at(x, b.y1), edge) << "button " << i + 1;
        for (int x = b.x1; x <= b.x2; ++x) EXPECT_EQ(at(x, b.y2), edge) << "button " << i + 1;
        for (int y = b.y1; y <= b.y2; ++y) EXPECT_EQ(at(b.x1, y), edge) << "button " << i + 1;
        for (int y = b.y1; y <= b.y2; ++y) EXPECT_EQ(at(b.x2, y), edge) << "button " << i + 1;
        // Samples one point of the face, 6 pixels in from the left edge at half height.
        EXPECT_NE(at(b.x1 + 6, (b.y1 + b.y2) / 2), edge);
    }
    // S is one pixel that stands out from everything around it.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) {
                EXPECT_NE(at(630 + dx, 470 + dy), at(630, 470));
            }
    // The page indicator's cells are on colour 0, like the glyphs' own background.
    for (int y = 464; y <= 479; ++y)
        for (int x = 472; x <= 599; ++x) ASSERT_EQ(at(x, y), 0) << x << "," << y;
}

// The cursor's colours come from the background's palette: a dark
// outline round a light fill, on the paper and on the console alike.
TEST(Pictures, CursorColoursReadAsOutlineAndFill) {
    Decoded d = Decode(issue_files::Slice(kRegions[2]));
    // A weighted grey from 0 to 255 in whole numbers, green counting most: (200, 100, 50) gives
    // (600 + 500 + 100) / 10 = 120.
    const auto brightness = [&](int colour) {
        return (d.palette[3 * colour] * 3 + d.palette[3 * colour + 1] * 5 + d.palette[3 * colour + 2] * 2) / 10;
    };
    for (int outline : {0x01, 0x12}) EXPECT_LT(brightness(outline), 80) << outline;
    for (int fill : {0x05, 0x06, 0x08, 0x0A, 0x0B, 0x0C}) EXPECT_GT(brightness(fill), 150) << fill;
    // The ink (glyph colours 32..47) is dark on the paper (colour 0) and on white.
    for (int ink = 32; ink < 48; ++ink) EXPECT_LT(brightness(ink), brightness(0) / 3) << ink;
}

TEST(Pictures, ArticlePicturesUseSixtyFourColoursAndSeeThrough) {
    for (int region = 3; region <= 5; ++region) {
        SCOPED_TRACE(kRegions[region].name);
        Decoded d = Decode(issue_files::Slice(kRegions[region]));
        size_t through = 0;
        for (uint8_t v : d.pixels) {
            // 255 marks a see-through pixel; the picture's own colours are 0..63.
            ASSERT_TRUE(v < 64 || v == 255) << int(v);
            through += v == 255;
        }
        EXPECT_GT(through, 0u) << "the page shows through somewhere";
        // Strictly less than half, so at most 31999 of the 64000 pixels may be see-through.
        EXPECT_LT(through, d.pixels.size() / 2) << "and the picture is mostly there";
    }
}

// Exact lengths: every length from the shortest to the longest encoding
// comes out exactly and decodes back to the picture.
TEST(PcxWriter, EveryLengthBetweenShortestAndLongest) {
    struct Case {
        const char* what;
        int width;
        std::vector<uint8_t> pixels;
    };
    // Rows of 130 exceed the longest run of 63, so each row needs at least three runs, such as 63
    // + 63 + 4.
    std::vector<uint8_t> longRuns(2 * 130, 7);
    for (int i = 0; i < 130; ++i) longRuns[130 + i] = 200;  // a value that needs run codes
    longRuns.push_back(0);
    longRuns.resize(2 * 130, 0);
    std::vector<uint8_t> mixed;
    // 37 is odd and so shares no factor with 256, which makes these 64 values distinct and leaves
    // no runs to shorten.
    for (int i = 0; i < 64; ++i) mixed.push_back(static_cast<uint8_t>((i * 37) % 256));
    const Case cases[] = {
        {"runs longer than 63, light and heavy values", 130, longRuns},
        {"every value, no two alike", 16, mixed},
        {"lone heavy pixels", 4, {255, 0, 255, 0, 192, 192, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexedPicture p;
        p.width = c.width;
        // The pixel count must be a whole multiple of the width: 260 / 130 is 2 rows, 64 / 16 is 4
        // and 8 / 4 is 2.
        p.height = static_cast<int>(c.pixels.size()) / c.width;
        p.pixels = c.pixels;
        for (int i = 0; i < 768; ++i) p.palette[i] = static_cast<uint8_t>(i);
        // Both ends are included, so the two limits themselves must also be reachable.
        for (size_t bytes = PcxShortestFile(p); bytes <= PcxLongestFile(p); ++bytes) {
            std::vector<uint8_t> file;
            try {
                file = EncodePcx(p, bytes, "test");
            } catch (const std::exception& e) {
                // Only lengths that no encoding reaches may be refused.
                bool allHeavy = true;
                // A pixel below 192 can be written as one byte or as a run of one in two bytes,
                // which lets the length grow by single bytes. With heavy pixels alone each code
                // takes two bytes, so odd lengths of data cannot be reached. The three cases here
                // all contain a light pixel, so any refusal fails the test.
                for (uint8_t v : p.pixels) allHeavy = allHeavy && v >= 192;
                ASSERT_TRUE(allHeavy) << bytes << ": " << e.what();
                continue;
            }
            ASSERT_EQ(file.size(), bytes);
            Decoded d = Decode(file);
            ASSERT_TRUE(d.linesClean) << bytes;
            ASSERT_EQ(d.pixels, p.pixels) << bytes;
            ASSERT_EQ(d.dataEnd, bytes - 769) << bytes;
        }
    }
}

TEST(PcxWriter, TooSmallARegionIsNamed) {
    IndexedPicture p = BlankPicture(320, 200, 0);
    // The step of 7919 is 47 modulo 64, so neighbours always differ and no run saves space: the
    // data needs at least 64000 bytes.
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint8_t>(i * 7919 % 64);
    try {
        EncodePcx(p, 20000, "article picture 1");
        FAIL() << "64000 different pixels do not fit 20000 bytes";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("article picture 1"), std::string::npos) << e.what();
    }
    std::vector<std::string> notes;
    // The callback ignores its argument and hands back the same picture each time, so trying other
    // settings cannot make it fit and the failure has to come out as an exception.
    EXPECT_THROW(FittedPicture([&](int) { return p; }, 20000, "article picture 1", notes), std::exception);
}

}  // namespace
