// The text of an export: glyphs as the screen shows them, and line ends
// told from the glyphs 0Dh and 0Ah by the page they were written from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/article_export.h"
#include "app/browser_state.h"
#include "export_text.h"
#include "resources/issue_lookups.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace {

TEST(GlyphText, EveryGlyphIsWhatTheScreenDraws) {
    const struct {
        uint8_t glyph;
        const char* text;
    } cases[] = {
        {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x0A, "◙"}, {0x0D, "♪"}, {0x1F, "▼"},
        {0x20, " "}, {'A', "A"},  {0x7F, "⌂"}, {0x80, "Ç"}, {0xAB, "½"}, {0xB0, "░"}, {0xDB, "█"},
        {0xE1, "ß"}, {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendGlyphUtf8(c.glyph, out);
        EXPECT_EQ(out, c.text) << int(c.glyph);
    }
}

// One page through the reader's own export: a line holding the glyphs 0Dh
// 0Ah in its middle, a line of zero bytes, a line full to column 80.
TEST(ExportText, LineEndsComeFromThePageNotFromTheBytes) {
    testsupport::FreshMachine();
    static uint8_t pages[kTextPageBytes];
    std::memset(pages, ' ', sizeof pages);
    auto line = [](uint32_t row) { return pages + PageCharOffset(1, row, 0); };
    static const char kNote[] = "note \x0D\x0A then more";
    std::memcpy(line(0), kNote, sizeof kNote - 1);
    std::memset(line(1), 0, kColumnsPerLine);
    std::memset(line(2), 'x', kColumnsPerLine);

    testsupport::TempDir dir;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    uint8_t* const saved = ArticleBuffer;
    ArticleBuffer = pages;
    BrowserState.ArticlePageCount = 1;
    ExportArticle(1);
    ArticleBuffer = saved;
    ASSERT_EQ(chdir(here), 0);

    char name[kExportFileNameBytes];
    ExportFileName(ExportNameRecord(1), name);
    const std::string exported = dir.ReadFile(name);
    ASSERT_FALSE(exported.empty());
    std::string text;
    ASSERT_TRUE(ExportToText(pages, 1, exported, text));
    std::string want = "note ♪◙ then more\n \n" + std::string(80, 'x') + "\n";
    for (int row = 3; row < 20; ++row) want += " \n";
    EXPECT_EQ(text, want);

    // Bytes that are not that page's export are refused.
    EXPECT_FALSE(ExportToText(pages, 1, exported.substr(0, exported.size() - 1), text));
    EXPECT_FALSE(ExportToText(pages, 1, exported + "\r\n", text));
}

}  // namespace
