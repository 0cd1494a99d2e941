// The builder's layout rules: each kind of fault planted in a page is
// refused with its article, page and line; the edited issue has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "issue_sources.h"
#include "page_layout.h"
#include "resources/issue_tables.h"

namespace {

// Faults count lines from after the "---", so these three lines do not shift the line numbers
// expected below.
const std::string kHeader = "title: A title\nexport: good.txt\n---\n";

// Checks the first page only, so a body with "@page" in it would have its later pages ignored. The
// last argument is just the label that messages start with; the 7 does not come from the parsed
// text.
std::vector<std::string> Faults(const std::string& body) {
    IssueArticle a = ParseArticle(kHeader + body, "x.txt", 1);
    return PageLayoutFaults({a.pages[0].data(), a.widePages[0]}, "article 7, page 1");
}

// Gives an empty string when there are no faults, so comparing with "" makes a failing test print
// each fault it found.
std::string Joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
}

TEST(PageLayout, TheEditedIssueKeepsEveryRule) {
    std::vector<std::string> notes;
    IssueText issue = ReadIssueText(std::string(ZINDO_SOURCE_DIR) + "/issue", ArticlePageStart, notes);
    EXPECT_EQ(Joined(IssueLayoutFaults(issue)), "");
}

TEST(PageLayout, PlantedFaultsAreNamed) {
    // "  ══ HEADING " and a run of ═ to column end.
    auto heading = [](int end) {
        std::string line = "  \xE2\x95\x90\xE2\x95\x90 HEADING ";
        // Two spaces, two bars and " HEADING " make 2 + 2 + 9 = 13 columns. They are counted apart
        // from line.size() because each bar is three bytes of UTF-8.
        int columns = 13;
        while (columns < end) { line += "\xE2\x95\x90"; ++columns; }
        return line + "\n";
    };
    // Lines and columns in the messages start at 1, and an "@wide" mark is not counted as a line.
    // Prose may reach column 78: two spaces and 76 letters pass, and one letter more is reported
    // as column 79.
    struct Case {
        const char* what;
        std::string body;
        const char* message;  // empty: no fault
    } cases[] = {
        {"prose to the margin", "  " + std::string(76, 'a') + "\n", ""},
        {"prose past the margin", "\n\n  " + std::string(77, 'a') + "\n", "article 7, page 1, line 3: the text runs to column 79"},
        {"a wide page may fill the width", "@wide\n" + std::string(80, 'a') + "\n", ""},
        {"a rule at the rule column", heading(78), ""},
        {"a rule short of it", heading(76), "line 1: the rule ends in column 76"},
        {"a rule past it", heading(80), "line 1: the rule ends in column 80"},
        {"a rule past it on a wide page too", "@wide\n" + heading(79), "line 1: the rule ends in column 79"},
        {"a straight box",
         "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\xE2\x94\x82 \xE2\x94\x82\n\xE2\x94\x94\xE2\x94\x80\xE2\x94\x98\n", ""},
        {"a notched side",
         "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\xE2\x94\x82  \xE2\x94\x82\n\xE2\x94\x94\xE2\x94\x80\xE2\x94\x98\n",
         "line 2: the box whose top corners are in columns 1 and 3 has its right side out of line, it is in column 4"},
        {"a bottom corner out of line",
         "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\xE2\x94\x82 \xE2\x94\x82\n\xE2\x94\x94\xE2\x94\x80\xE2\x94\x80\xE2\x94\x98\n",
         "line 3: the box whose top corners are in columns 1 and 3 has its bottom right corner out of line"},
        {"a box left open", "\n\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\xE2\x94\x82 \xE2\x94\x82\n", "line 2: the box whose top corners are in columns 1 and 3 is not closed"},
        {"a table's underline is no rule", "    \u2500\u2500\u2500\u2500  \u2500\u2500\n", ""},
        {"a double box with a notch on its right",
         "  \u2554\u2550\u2550\u2550\u2557\n  \u2551    \u2551\n  \u255A\u2550\u2550\u2550\u255D\n",
         "line 2: the box whose top corners are in columns 3 and 7 has its right side out of line, it is in column 8"},
        {"a box that joins a wider one below",
         "   \u250C\u2500\u2500\u2510\n   \u2502Up\u2502\n\u250C\u2500\u2500\u253C\u2500\u2500\u253C\u2500\u2500\u2510\n"
         "\u2502  \u2502  \u2502  \u2502\n\u2514\u2500\u2500\u2534\u2500\u2500\u2534\u2500\u2500\u2518\n",
         ""},
        {"a word cut by the edge", "@wide\n" + std::string(79, ' ') + "w\nord\n", "line 1: a word is cut by the right edge"},
        {"a word that ends at the edge", "@wide\n" + std::string(79, ' ') + "w\n  next\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string found = Joined(Faults(c.body));
        // A clean case must give no fault whatsoever, whereas a planted fault only has to appear
        // among those found, so side effects of the same fault do not fail the test.
        if (std::string(c.message).empty())
            EXPECT_EQ(found, "");
        else
            EXPECT_NE(found.find(c.message), std::string::npos) << found;
    }
}

TEST(PageLayout, MenuPagesAreCheckedToo) {
    IssueText issue;
    std::vector<std::string> notes;
    issue = ReadIssueText(std::string(ZINDO_SOURCE_DIR) + "/issue", ArticlePageStart, notes);
    // A menu page is 1640 bytes, 20 lines of 82, and a line's text starts 2 bytes in. Page index 2
    // and line index 4 give 3280 + 328 + 2 = 3610.
    uint8_t* line = issue.menuPages.data() + 2 * 1640 + 4 * 82 + 2;  // menu page 3, line 5
    // Index 79 is column 80, the last byte of the 82-byte line.
    line[79] = 'x';
    std::string found = Joined(IssueLayoutFaults(issue));
    EXPECT_NE(found.find("menu page 3, line 5: the text runs to column 80"), std::string::npos) << found;
}

TEST(PageLayout, WideMarkStandsFirst) {
    // The mark is refused once its page has text, but on the next page it may again come first.
    EXPECT_THROW(ParseArticle(kHeader + "text\n@wide\n", "x.txt", 1), std::exception);
    IssueArticle a = ParseArticle(kHeader + "one\n@page\n@wide\ntwo\n", "x.txt", 2);
    EXPECT_EQ(a.widePages, (std::vector<bool>{false, true}));
    // The page's text starts at byte 2, as on the menu pages. Had the mark been kept as a line,
    // '@' would stand here instead of the first letter of "two".
    EXPECT_EQ(a.pages[1][2], 't') << "the mark is not one of the page's lines";
}

}  // namespace
