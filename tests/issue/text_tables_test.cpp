// The reader's text tables as compiled in, against the issue's sources and
// their rules; and the sources' format, faults included.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "issue_files.h"
#include "issue_sources.h"
#include "resources/issue_tables.h"

namespace {

// Read once, on the first call, and shared by the tests that follow. The notes the reader gathers
// are dropped.
const IssueText& Sources() {
    static const IssueText text = [] {
        std::vector<std::string> notes;
        return ReadIssueText(std::string(ZINDO_SOURCE_DIR) + "/issue", ArticlePageStart, notes);
    }();
    return text;
}

std::string Line(const uint8_t* pages, int page, int line) {
    const uint8_t* at = pages + (page - 1) * 1640 + (line - 1) * 82 + 2;
    return std::string(at, at + 80);
}

TEST(MenuPages, LinksOnTheirLinesAndNowhereElse) {
    // The lines that carry a link, page by page: 8 + 8 + 11 + 14 + 1 makes the 42 articles. A menu
    // whose links move needs this list changed with it.
    const std::vector<int> lines[5] = {{9, 13, 15, 16, 17, 18, 19, 20},
                                       {3, 4, 6, 8, 9, 11, 13, 14},
                                       {3, 5, 7, 8, 9, 11, 12, 14, 16, 17, 19},
                                       {3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19},
                                       {3}};
    int article = 1;
    for (int page = 1; page <= 5; ++page)
        for (int line = 1; line <= 20; ++line) {
            const uint8_t* record = MenuPages + (page - 1) * 1640 + (line - 1) * 82;
            bool linked = std::find(lines[page - 1].begin(), lines[page - 1].end(), line) != lines[page - 1].end();
            // The second leading byte is zero on every line. The first holds the number of the
            // linked article, or zero where there is no link.
            EXPECT_EQ(record[1], 0) << "page " << page << " line " << line;
            if (!linked) {
                EXPECT_EQ(record[0], 0) << "page " << page << " line " << line;
                continue;
            }
            EXPECT_EQ(record[0], article) << "page " << page << " line " << line;
            const std::vector<uint8_t>& title = Sources().articles[article - 1].title;
            // Two spaces, two digits, two spaces and the closing zero take seven of the eight
            // bytes.
            char number[8];
            std::snprintf(number, sizeof number, "  %02d  ", article);
            std::string shown = number + std::string(title.begin(), title.end());
            // The record has no length or end mark, so the expected line is padded to the full 80
            // columns before it is compared.
            shown.resize(80, ' ');
            EXPECT_EQ(Line(MenuPages, page, line), shown) << "the article's title on its line";
            ++article;
        }
    // One past the last article: each of the 42 was met once, in order.
    EXPECT_EQ(article, 43);
}

// Lines the page does not have are zero through all 82 bytes, the text included, unlike a blank
// line, whose text is spaces.
TEST(MenuPages, PageFiveEndsAfterSevenLines) {
    for (int line = 8; line <= 20; ++line)
        for (int b = 0; b < 82; ++b)
            ASSERT_EQ(MenuPages[4 * 1640 + (line - 1) * 82 + b], 0) << "line " << line;
}

TEST(MenuPages, CompiledTablesAreTheSources) {
    // The lengths come from the parsed sources. The title table has two dimensions and is compared
    // as one run of bytes from its first element.
    EXPECT_TRUE(std::equal(Sources().menuPages.begin(), Sources().menuPages.end(), MenuPages));
    EXPECT_TRUE(std::equal(Sources().titleText.begin(), Sources().titleText.end(), &TitleTextTable[0][0]));
    // Region 1 holds the text pages of all articles end to end, article after article, with
    // nothing between them. The offset therefore carries on across articles, and the page in the
    // message counts from 0 over the whole issue.
    std::vector<uint8_t> pages = issue_files::Slice(issue_files::kRegions[1]);
    size_t at = 0;
    for (const IssueArticle& a : Sources().articles)
        for (const TextPageRecord& page : a.pages) {
            ASSERT_TRUE(std::equal(page.begin(), page.end(), pages.begin() + at)) << "page " << at / 1640;
            at += 1640;
        }
}

TEST(ExportNames, RulesOfTheFortyTwo) {
    std::set<std::string> names;
    int endingInHalf = 0;
    for (int a = 0; a < 42; ++a) {
        const uint8_t* r = ExportNameTable[a];
        SCOPED_TRACE("article " + std::to_string(a + 1));
        // A record is a length byte, the name, and zeros up to byte 14. With the four characters
        // of ".txt", 8 to 12 leaves a base name of 4 to 8. The length is asserted before it is
        // used to cut the name.
        int length = r[0];
        ASSERT_GE(length, 8);
        ASSERT_LE(length, 12);
        std::string name(r + 1, r + 1 + length);
        for (int i = length + 1; i < 15; ++i) EXPECT_EQ(r[i], 0);
        EXPECT_EQ(name.substr(length - 4), ".txt");
        std::string base = name.substr(0, length - 4);
        for (size_t i = 0; i < base.size(); ++i) {
            // Where char is signed, ABh would be negative and never equal 0xAB, hence the cast.
            // ABh is the half sign in the code page, allowed only as the last character before the
            // extension.
            unsigned char c = static_cast<unsigned char>(base[i]);
            bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#';
            EXPECT_TRUE(plain || (c == 0xAB && i == base.size() - 1)) << name;
        }
        endingInHalf += static_cast<unsigned char>(base.back()) == 0xAB;
        names.insert(name);
    }
    // The set drops repeats, so two articles with one export name would leave fewer than 42.
    EXPECT_EQ(names.size(), 42u) << "all different";
    EXPECT_EQ(endingInHalf, 2);
}

TEST(TitleText, TwelvePagesOfFullLines) {
    // 120 records over twelve pages are ten lines a page, and each record must begin with 14.
    for (int record = 0; record < 120; ++record) EXPECT_EQ(TitleTextTable[record][0], 14) << record;
}

// Sources the builder must refuse, each with the file and line in the message.
TEST(IssueSources, FaultsAreNamed) {
    struct Case {
        const char* what;
        std::string text;
        int pages;
        const char* message;
    };
    const std::string header = "title: A title\nexport: good.txt\n---\n";
    const Case cases[] = {
        {"page count", header + "one\n@page\ntwo\n", 3, "2 pages"},
        {"long line", header + std::string(81, 'x') + "\n", 1, "x.txt:4"},
        {"tab", header + "a\tb\n", 1, "x.txt:4"},
        {"outside the code page", header + "a \xE2\x80\x94 dash\n", 1, "U+2014"},
        {"not UTF-8", header + "caf\xE9\n", 1, "x.txt:4"},
        {"21 lines", header + std::string(21, '\n').replace(0, 0, "") + "x\n", 1, "at most 20"},
        {"no header end", "title: A\nexport: good.txt\n", 1, "---"},
        {"export name pattern", "title: A\nexport: Good.txt\n---\n", 1, "export name"},
        {"export name length", "title: A\nexport: abc.txt\n---\n", 1, "export name"},
        {"title too long", "title: " + std::string(61, 't') + "\nexport: good.txt\n---\n", 1, "60"},
    };
    // Only a fragment of the message is looked for, so its wording may change as long as the file
    // and line, or the rule broken, stay in it. Reaching ADD_FAILURE means that the parser threw
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseArticle(c.text, "x.txt", c.pages);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(IssueSources, ArticleTextBecomesGlyphs) {
    // Two ways to a glyph: UTF-8 characters are turned into their code page bytes, and {{00}}
    // gives the byte itself, here one that has no printable character. It takes one column, not
    // six.
    IssueArticle a = ParseArticle("title: Caf\xC3\xA9 \xE2\x99\xA5\nexport: note\xC2\xBD.txt\n---\n"
                                  "{{00}}\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC2\xBD\n\n\n@page\nlast\n",
                                  "x.txt", 2);
    EXPECT_EQ(a.title, (std::vector<uint8_t>{'C', 'a', 'f', 0x82, ' ', 0x03}));
    EXPECT_EQ(a.exportName, (std::vector<uint8_t>{'n', 'o', 't', 'e', 0xAB, '.', 't', 'x', 't'}));
    ASSERT_EQ(a.pages.size(), 2u);
    const uint8_t first[] = {0x00, 0xC9, 0xCD, 0xBB, ' ', 0xAB, ' '};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), a.pages[0].begin() + 2));
    // The OR is zero only when both leading bytes are: article text carries no link.
    EXPECT_EQ(a.pages[0][0] | a.pages[0][1], 0);
    EXPECT_EQ(a.pages[0][82 + 2], ' ') << "blank lines are spaces";
    EXPECT_EQ(a.pages[1][2], 'l');
    // Byte 81 is the last of the first record, column 80.
    EXPECT_EQ(a.pages[1][81], ' ') << "lines padded to 80 columns";
}

TEST(IssueSources, MenuLinksMustStandOnTheirLines) {
    // Only the titles are filled in, as a link line is built from the article's number and title.
    std::vector<IssueArticle> articles(42);
    for (int i = 0; i < 42; ++i) articles[i].title = {'T'};
    EXPECT_NO_THROW(ParseMenuPage("Heading\n\n@42\nfour\n", "5.txt", 5, articles));
    EXPECT_THROW(ParseMenuPage("Heading\n@42\n", "5.txt", 5, articles), std::exception) << "line 2";
    EXPECT_THROW(ParseMenuPage("Heading\n\n@41\n", "5.txt", 5, articles), std::exception) << "wrong article";
    EXPECT_THROW(ParseMenuPage("Heading\n\nno link\n", "5.txt", 5, articles), std::exception) << "missing link";
    auto page = ParseMenuPage("Heading\n\n@42\nfour\n", "5.txt", 5, articles);
    EXPECT_EQ(page[2 * 82], 42);
    // Seven characters: six for the spaced number, one for the title.
    EXPECT_EQ(std::string(page.begin() + 2 * 82 + 2, page.begin() + 2 * 82 + 9), "  42  T");
    // "four" fills columns 0 to 3, so column 4 is the first one padded.
    EXPECT_EQ(page[3 * 82 + 2 + 4], ' ') << "a line the file has is padded with spaces";
    for (size_t i = 4 * 82; i < page.size(); ++i) ASSERT_EQ(page[i], 0) << "lines it lacks are zero";
}

}  // namespace
