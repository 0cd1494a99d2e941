// The export of the open article: what lands in the file, under which name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/article_export.h"
#include "app/browser_state.h"
#include "machine/headless/headless.h"
#include "resources/issue_tables.h"
#include "resources/page_format.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

std::string FileNameOf(uint8_t article) {
    char name[kExportFileNameBytes];
    ExportFileName(ExportNameTable[article - 1], name);
    return name;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test exports into a fresh directory of its own, with the article's
// pages placed straight into the ArticleBuffer.
class Export : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zindo-export-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(dir_);
        if (ArticleBuffer == nullptr) ArticleBuffer = new uint8_t[kArticleBufferBytes]();
        std::memset(ArticleBuffer, ' ', kArticleBufferBytes);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    void SetLine(uint32_t page, uint32_t row, const std::string& text) {
        std::memcpy(ArticleBuffer + PageCharOffset(page, row, 0), text.data(), text.size());
    }
    void FillPage(uint32_t page, uint8_t value) {
        for (uint32_t r = 0; r < kLinesPerPage; ++r)
            std::memset(ArticleBuffer + PageCharOffset(page, r, 0), value, kColumnsPerLine);
    }
    std::string Exported(uint8_t article, int32_t pages) {
        BrowserState.ArticlePageCount = pages;
        ExportArticle(article);
        return ReadWhole(dir_ / FileNameOf(article));
    }
    fs::path dir_;
    fs::path previous_;
};

size_t CountLines(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') ++n;
    return n;
}

TEST_F(Export, PageOfZeroBytesGivesTwentyLinesOfOneZeroByte) {
    FillPage(1, 0);
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += std::string("\0\r\n", 3);
    EXPECT_EQ(Exported(41, 1), expected);
}

// One line per case on page 1; every other line of the page is blank and
// gives its first column alone, a space.
struct LineCase {
    const char* what;
    std::string line;      // columns from 0; the rest stays blank
    std::string written;   // the line in the file, without CR LF
};

TEST_F(Export, LineEndsAreCutAfterTheLastCharacterThatIsNotBlank) {
    const std::string full(80, 'x');
    const LineCase cases[] = {
        {"text ending in column 80 is whole", full, full},
        {"letters in columns 1..5", "Hello", "Hello"},
        {"trailing spaces and zeros mixed", std::string("ab \0 \0  \0", 9), "ab"},
        {"zeros inside the kept part stay", std::string("a\0\0b", 4), std::string("a\0\0b", 4)},
        {"first column alone: a letter", "Q", "Q"},
        {"first column alone: a zero byte", std::string("\0", 1), std::string("\0", 1)},
        {"codes 128..255 unchanged", "\xAB\xB0\xFF\x80", "\xAB\xB0\xFF\x80"},
        {"a blank line", "", " "},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(ArticleBuffer, ' ', kArticleBufferBytes);
        SetLine(1, 7, c.line);
        std::string expected;
        for (int r = 0; r < 20; ++r) expected += (r == 7 ? c.written : " ") + "\r\n";
        EXPECT_EQ(Exported(41, 1), expected);
    }
}

// Column 0 is never examined: a letter in it keeps the line at one byte,
// and a blank run after it never reaches back into it.
TEST_F(Export, FirstColumnIsAlwaysWrittenAndNeverExamined) {
    FillPage(1, 0);
    SetLine(1, 0, " ");
    SetLine(1, 1, "A");
    const std::string text = Exported(41, 1);
    EXPECT_EQ(text.substr(0, 6), std::string(" \r\nA\r\n"));
}

TEST_F(Export, LinkFieldsAreNotWritten) {
    for (uint32_t r = 0; r < kLinesPerPage; ++r) {
        ArticleBuffer[PageCharOffset(1, r, 0) - 2] = 'L';
        ArticleBuffer[PageCharOffset(1, r, 0) - 1] = 'K';
    }
    EXPECT_EQ(Exported(41, 1).find_first_of("LK"), std::string::npos);
}

TEST_F(Export, EveryPageFromTheFirstWhateverPageIsShown) {
    for (uint32_t p = 1; p <= 37; ++p) SetLine(p, 0, "page " + std::to_string(p));
    BrowserState.ArticlePage = 12;
    const std::string text = Exported(17, 37);
    EXPECT_EQ(CountLines(text), 740u);
    EXPECT_EQ(text.substr(0, 8), "page 1\r\n");
    EXPECT_NE(text.find("page 37\r\n"), std::string::npos);
    EXPECT_EQ(text.size(), 37u * (8 + 19 * 3) + 28u * 1);  // "page NN" is one byte longer from page 10
}

TEST_F(Export, SecondExportReplacesTheFirst) {
    for (uint32_t r = 0; r < kLinesPerPage; ++r) SetLine(1, r, std::string(80, 'l'));
    Exported(41, 1);
    std::memset(ArticleBuffer, ' ', kArticleBufferBytes);
    SetLine(1, 0, "short");
    const std::string text = Exported(41, 1);
    EXPECT_EQ(text.size(), 7u + 19u * 3u);
    EXPECT_EQ(text.substr(0, 7), "short\r\n");
}

// The file cannot be created where a directory of that name stands: the
// export says nothing, and the next one still works.
TEST_F(Export, RefusedFileIsSilent) {
    fs::create_directory(dir_ / FileNameOf(41));
    BrowserState.ArticlePageCount = 1;
    ExportArticle(41);
    EXPECT_TRUE(fs::is_directory(dir_ / FileNameOf(41)));
    EXPECT_EQ(Exported(40, 1).size(), 20u * 3u);
}

// A device that takes no byte fails the first write; nothing more is tried.
// A full disk ends no run: the export is noted, and the next one works.
TEST_F(Export, FailedWriteIsSilent) {
    testsupport::FreshMachine();
    fs::create_symlink("/dev/full", dir_ / FileNameOf(41));
    BrowserState.ArticlePageCount = 1;
    ExportArticle(41);
    const auto& lines = machine::headless::TraceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(lines.back().find(' ') + 1), "export 0");
    SetLine(1, 0, "after");
    EXPECT_EQ(Exported(42, 1).substr(0, 7), "after\r\n");
}

// All 42 land side by side in the current directory, the two names with
// the code page 437 byte ABh under "½" and never under the raw byte.
TEST_F(Export, EveryArticleHasItsOwnFileHere) {
    for (uint8_t a = 1; a <= kArticleCount; ++a) Exported(a, 1);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        ++files;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find('\xAB'), std::string::npos) << name;
    }
    EXPECT_EQ(files, 42u);
    for (uint8_t a = 1; a <= kArticleCount; ++a) EXPECT_TRUE(fs::is_regular_file(dir_ / FileNameOf(a)));
}

TEST(ExportNames, EveryNameIsOneFileOfTheCurrentDirectory) {
    for (uint8_t a = 1; a <= kArticleCount; ++a) {
        const std::string name = FileNameOf(a);
        SCOPED_TRACE(name);
        EXPECT_LE(ExportNameTable[a - 1][0], 14);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_EQ(name.find(".."), std::string::npos);
        // A NUL among the table's characters would cut the name short.
        for (uint8_t i = 1; i <= ExportNameTable[a - 1][0] && i < 15; ++i)
            EXPECT_NE(ExportNameTable[a - 1][i], 0) << "character " << int(i);
        EXPECT_EQ(name.size() >= 4 ? name.substr(name.size() - 4) : "", ".txt");
    }
}

TEST(ExportNames, HalfSignBecomesUtf8) {
    const uint8_t record[15] = {8, 'n', 'o', 't', 0xAB, '.', 't', 'x', 't'};
    char name[kExportFileNameBytes];
    ExportFileName(record, name);
    EXPECT_STREQ(name, "not\xC2\xBD.txt");
    const uint8_t plain[15] = {10, 'a', '#', '9', 'z', 'q', 'w', '.', 't', 'x', 't'};
    ExportFileName(plain, name);
    EXPECT_STREQ(name, "a#9zqw.txt");
}

}  // namespace
