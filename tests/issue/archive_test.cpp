// The built archive and player file: sizes, the regions in place, the
// font's colouring and the pages of every article.
#include <gtest/gtest.h>

#include <string>

#include "issue_archive.h"
#include "issue_files.h"
#include "resources/issue_tables.h"

using issue_files::Archive;
using issue_files::kRegions;

TEST(Archive, SizeAndRegions) {
    ASSERT_EQ(Archive().size(), 1139016u);
    std::vector<ArchiveRegion> regions = ArchiveRegions();
    // Has to stop the test on a mismatch, since the loop indexes both tables with one counter.
    ASSERT_EQ(regions.size(), std::size(kRegions));
    uint32_t end = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        SCOPED_TRACE(kRegions[i].name);
        EXPECT_EQ(regions[i].name, kRegions[i].name);
        EXPECT_EQ(regions[i].position, kRegions[i].position);
        EXPECT_EQ(regions[i].length, kRegions[i].length);
        // end is where the previous region stopped: the text pages must begin at 32768, the font's
        // length, and themselves end at 529688.
        EXPECT_EQ(kRegions[i].position, end) << "the regions leave no gap";
        end = kRegions[i].position + kRegions[i].length;
    }
    EXPECT_EQ(end, 1139016u);
}

TEST(Archive, EveryArticleHasItsPageCount) {
    const int counts[42] = {2, 3, 3, 2, 4, 3, 2, 2, 12, 3, 7, 9, 5, 4, 15, 4, 37, 10, 20, 17, 8,
                            3, 18, 9, 26, 24, 2, 2, 2, 2, 3, 2, 5, 6, 4, 5, 2, 2, 4, 3, 1, 6};
    // ArticlePageStart holds running totals, so the difference of two neighbours is one article's
    // page count. Entry 42 is the total, and 303 * 1640 = 496920 bytes.
    for (int a = 1; a <= 42; ++a)
        EXPECT_EQ(ArticlePageStart[a] - ArticlePageStart[a - 1], counts[a - 1]) << "article " << a;
    EXPECT_EQ(ArticlePageStart[42] * 1640u, kRegions[1].length) << "303 pages fill the text region";
}

TEST(Archive, ArticlePagesAreTwentyLinesOfEighty) {
    std::vector<uint8_t> pages = issue_files::Slice(kRegions[1]);
    // Slice gives an empty vector when the archive is too short, so this check must end the test
    // before the loop takes pointers into the pages.
    ASSERT_EQ(pages.size(), 303u * 1640);
    for (size_t page = 0; page < 303; ++page)
        for (size_t line = 0; line < 20; ++line) {
            // A record is 82 bytes, a two-byte link word and then 80 characters; 20 of them make
            // the 1640 bytes of a page.
            const uint8_t* record = pages.data() + page * 1640 + line * 82;
            ASSERT_EQ(record[0] | record[1], 0) << "page " << page << " line " << line << ": no link";
        }
}

TEST(Archive, FontIsTheVgaFontInRowShades) {
    std::vector<uint8_t> font = issue_files::Slice(kRegions[0]);
    ASSERT_EQ(font.size(), 32768u);
    for (size_t i = 0; i < font.size(); ++i) {
        // A glyph takes 128 bytes, 8 a row, so index 8339 is glyph 65 at row 2, where an inked
        // pixel must be 34.
        int row = static_cast<int>(i % 128) / 8;
        ASSERT_TRUE(font[i] == 0 || font[i] == 32 + row) << "glyph " << i / 128 << " row " << row;
    }
    for (int i = 0; i < 128; ++i) EXPECT_EQ(font[i], 0) << "glyph 0 is blank";
    // 'A' of the VGA font: rows 2..11 hold the letter.
    const uint8_t a[16] = {0x00, 0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe,
                           0xc6, 0xc6, 0xc6, 0xc6, 0x00, 0x00, 0x00, 0x00};
    // The highest bit is the leftmost pixel: row 2 is 0x10, which 0x80 >> x meets only at x = 3.
    // Ink alone is compared, as the shades are checked above.
    for (int row = 0; row < 16; ++row)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(font['A' * 128 + row * 8 + x] != 0, (a[row] & (0x80 >> x)) != 0) << row << "," << x;
    // Blank pixels pass the shade check, so a nearly empty font would pass it too; hence the count
    // of inked ones.
    int inked = 0;
    for (uint8_t b : font) inked += b != 0;
    EXPECT_GT(inked, 8000) << "a full font, not a handful of glyphs";
}

TEST(PlayerFile, IdentificationThenZeros) {
    std::vector<uint8_t> file = issue_files::ReadBinary(std::string(ZINDO_BIN_DIR) + "/frunzelk.o");
    ASSERT_EQ(file.size(), 16384u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "zindo");
    size_t text = 0;
    // The identification ends at the first 0 byte; the size bound stops the scan in a file that
    // has none.
    while (text < file.size() && file[text] != 0) {
        EXPECT_TRUE(file[text] == '\r' || file[text] == '\n' || (file[text] >= 32 && file[text] < 127));
        ++text;
    }
    EXPECT_LT(text, 512u);
    for (size_t i = text; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << i;
}

TEST(Archive, RegionThatDoesNotFitIsNamed) {
    std::vector<uint8_t> archive(64, 0);
    ArchiveRegion region{"music track 2", 8, 16};
    try {
        // The last argument permits data shorter than the region, never longer, so 17 bytes for 16
        // throw even with true.
        PlaceRegion(archive, region, std::vector<uint8_t>(17, 1), true);
        FAIL() << "17 bytes were placed in 16";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("music track 2"), std::string::npos) << e.what();
    }
    EXPECT_THROW(PlaceRegion(archive, region, std::vector<uint8_t>(15, 1), false), std::exception)
        << "a picture must fill its region exactly";
    // The region covers bytes 8 to 23: the 15 data bytes take 8 to 22, and byte 23 must be 0.
    PlaceRegion(archive, region, std::vector<uint8_t>(15, 1), true);
    EXPECT_EQ(archive[8 + 14], 1);
    EXPECT_EQ(archive[8 + 15], 0);
}
