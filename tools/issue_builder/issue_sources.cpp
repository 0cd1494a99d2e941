/*
 * Turns the issue's UTF-8 source texts into fixed-size glyph records. ReadIssueText drives the
 * work: it gathers the articles, gives placeholders their export names, builds the menu pages,
 * runs the layout rules over both and reads the title pages last. That order matters, because the
 * menu lines copy the article titles and the name check needs the whole set. Article and menu
 * pages share one shape, 20 lines of 82 bytes with two lead bytes before 80 glyphs. Missing
 * sources are replaced by generated text that goes through the same page code as written text,
 * while faulty ones stop the build with a BuildError.
 */
#include "issue_sources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "build_error.h"
#include "page_layout.h"
#include "text_codec.h"

// Articles are numbered straight through these lists, so their sizes fix which article a line
// opens: 8, 8, 11, 14 and 1 links make 42, and page 3 starts with article 17. Adding or removing
// an entry renumbers the links on the pages after it.
const std::vector<int> kMenuLinkLines[kMenuPageCount] = {
    {9, 13, 15, 16, 17, 18, 19, 20},
    {3, 4, 6, 8, 9, 11, 13, 14},
    {3, 5, 7, 8, 9, 11, 12, 14, 16, 17, 19},
    {3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19},
    {3},
};

namespace {

constexpr int kPageLines = 20;
constexpr size_t kPageColumns = 80;
constexpr uint8_t kOneHalf = 0xAB;  // the last character of two export names

// A newline at the end of the text adds no empty line, and an empty text gives no lines at all.
// The carriage return is dropped so that files with CRLF endings parse the same, since ReadFile
// keeps it.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Trim(std::string s) {
    s = TrimRight(std::move(s));
    size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Trailing spaces are tolerated but leading ones are not: an indented "@page" is ordinary text.
bool IsPageBreak(const std::string& line) { return TrimRight(line) == "@page"; }

// A page that must fill the width (a chart of all 80 columns) says so with
// a line of its own, which is not one of its lines.
bool IsWideMark(const std::string& line) { return TrimRight(line) == "@wide"; }

// Takes a 0-based index and shows it 1-based, as editors count lines.
std::string Where(const std::string& name, size_t lineIndex) {
    return name + ":" + std::to_string(lineIndex + 1);
}

std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Lines from first to last (exclusive) as one record of 20 lines of 80
// glyphs, blank lines at the page's end not counted.
TextPageRecord PageFromLines(const std::vector<std::string>& lines, size_t first, size_t last,
                             const std::string& name) {
    while (last > first && Trim(lines[last - 1]).empty()) --last;
    // Blank lines were trimmed first, so only a page whose 21st or later line has something on it
    // is refused. The error points at the first line too many.
    if (last - first > kPageLines)
        throw BuildError(Where(name, first + kPageLines) + ": a page has at most 20 lines");
    TextPageRecord page;
    page.fill(' ');
    // The fill put spaces everywhere, so the two lead bytes of each line are cleared again here.
    // In menu records the first of them holds an article number; on article pages both stay zero.
    for (int r = 0; r < kPageLines; ++r) page[82 * r] = page[82 * r + 1] = 0;
    for (size_t i = first; i < last; ++i) {
        std::vector<uint8_t> glyphs = GlyphsFromUtf8(lines[i], Where(name, i));
        if (glyphs.size() > kPageColumns)
            throw BuildError(Where(name, i) + ": " + std::to_string(glyphs.size()) +
                             " columns, a line has at most 80");
        // Skips the two lead bytes: the page's fourth line starts at 82 * 3 + 2 = 248. A shorter
        // line keeps the spaces from the fill to its right.
        std::copy(glyphs.begin(), glyphs.end(), page.begin() + 82 * (i - first) + 2);
    }
    return page;
}

void CheckExportName(const std::vector<uint8_t>& name, const std::string& where) {
    const std::string suffix = ".txt";
    // The length is tested first, so that stepping back over the suffix stays inside the name.
    // With ".txt" the whole name has 8 to 12 glyphs.
    bool ok = name.size() >= 4 + suffix.size() && name.size() <= 8 + suffix.size() &&
              std::equal(suffix.begin(), suffix.end(), name.end() - suffix.size());
    // A name that already failed gets a base of 0, which keeps the subtraction from wrapping on a
    // short name and skips the loop.
    size_t base = ok ? name.size() - suffix.size() : 0;
    for (size_t i = 0; ok && i < base; ++i) {
        uint8_t c = name[i];
        bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#';
        // The one-half sign counts as one of the 4 to 8 base characters and is accepted only as
        // the last of them.
        ok = plain || (c == kOneHalf && i == base - 1);
    }
    if (!ok)
        throw BuildError(where + ": the export name must be a base name of 4 to 8 lowercase "
                         "letters, digits and \"#\" (\"½\" may end it) and \".txt\"");
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BuildError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint8_t> Ascii(const std::string& s) { return {s.begin(), s.end()}; }

// Leaves exportName and widePages empty: ReadIssueText names the placeholders once it knows all
// written names, and IssueLayoutFaults takes a page without a mark as not wide.
IssueArticle PlaceholderArticle(int article, int pageCount) {
    IssueArticle a;
    a.placeholder = true;
    a.title = Ascii("Article " + TwoDigits(article) + " (not yet written)");
    for (int k = 1; k <= pageCount; ++k) {
        // Kept to the left half, where article 42's pictures leave room.
        std::vector<std::string> lines = {
            "Article " + TwoDigits(article),
            "",
            "The text of this article is not",
            "written yet: this page stands in for",
            "it, so that the issue is complete and",
            "every page can be turned.",
            "",
            "Page " + std::to_string(k) + " of " + std::to_string(pageCount) + ".",
        };
        a.pages.push_back(PageFromLines(lines, 0, lines.size(), "placeholder"));
    }
    return a;
}

std::string PlaceholderMenuText(int page, int firstArticle) {
    std::string text = "  Menu page " + std::to_string(page) + " (not yet written)\n";
    int line = 2;
    int article = firstArticle;
    for (int link : kMenuLinkLines[page - 1]) {
        for (; line < link; ++line) text += "\n";
        text += "@" + TwoDigits(article++) + "\n";
        ++line;
    }
    if (page == kMenuPageCount)
        for (; line <= 7; ++line) text += " \n";
    return text;
}

}  // namespace

// The header's keys may come in either order, lines with other keys are ignored, and a repeated
// key replaces the earlier value. After the "---" line the rest is split into pages.
IssueArticle ParseArticle(const std::string& text, const std::string& name, int pageCount) {
    std::vector<std::string> lines = SplitLines(text);
    IssueArticle article;
    bool haveTitle = false, haveExport = false;
    size_t i = 0;
    for (; i < lines.size() && TrimRight(lines[i]) != "---"; ++i) {
        std::string line = Trim(lines[i]);
        if (line.rfind("title:", 0) == 0) {
            article.title = GlyphsFromUtf8(Trim(line.substr(6)), Where(name, i));
            // The size is counted in glyph codes, so a character that takes several UTF-8 bytes
            // does not use up several columns.
            if (article.title.empty() || article.title.size() > kMaxTitleColumns)
                throw BuildError(Where(name, i) + ": a title has 1 to 60 columns");
            haveTitle = true;
        } else if (line.rfind("export:", 0) == 0) {
            article.exportName = GlyphsFromUtf8(Trim(line.substr(7)), Where(name, i));
            CheckExportName(article.exportName, Where(name, i));
            haveExport = true;
        }
    }
    if (i == lines.size()) throw BuildError(name + ": the header does not end with a line \"---\"");
    if (!haveTitle) throw BuildError(name + ": the header has no \"title:\"");
    if (!haveExport) throw BuildError(name + ": the header has no \"export:\"");
    size_t first = i + 1;
    bool wide = false;
    // Runs one step past the last line so that the end of the text closes the last page just as
    // "@page" does. A "@page" at the very end therefore adds an empty page, which counts towards
    // pageCount.
    for (size_t k = first; k <= lines.size(); ++k) {
        if (k < lines.size() && IsWideMark(lines[k])) {
            if (k != first) throw BuildError(Where(name, k) + ": \"@wide\" stands on a page's first line");
            wide = true;
            // Moving the start past the mark keeps it out of the page, which may still have its
            // full 20 lines.
            ++first;
        } else if (k == lines.size() || IsPageBreak(lines[k])) {
            article.pages.push_back(PageFromLines(lines, first, k, name));
            article.widePages.push_back(wide);
            wide = false;
            first = k + 1;
        }
    }
    // Page counts come from the page start table, so a text that grows or shrinks by a page is
    // refused here instead of shifting the pages after it.
    if (static_cast<int>(article.pages.size()) != pageCount)
        throw BuildError(name + ": " + std::to_string(article.pages.size()) + " pages, but the article has " +
                         std::to_string(pageCount));
    return article;
}

// The articles must already have their titles, as link lines copy them, and page is 1-based. In
// the source a link is a line with just "@" and two digits; it must stand where kMenuLinkLines
// says and carry the next article number.
std::array<uint8_t, 1640> ParseMenuPage(const std::string& text, const std::string& name, int page,
                                        const std::vector<IssueArticle>& articles) {
    // Only lines that are really empty are dropped from the end. One holding a single space stays
    // and becomes 80 spaces, where a dropped line would be zeros.
    std::vector<std::string> lines = SplitLines(text);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.size() > kPageLines)
        throw BuildError(Where(name, kPageLines) + ": a menu page has at most 20 lines");
    const std::vector<int>& links = kMenuLinkLines[page - 1];
    int firstArticle = 1;
    // Adds up the links of the pages before this one: for page 3 that is 1 + 8 + 8 = 17.
    for (int p = 1; p < page; ++p) firstArticle += static_cast<int>(kMenuLinkLines[p - 1].size());

    std::array<uint8_t, 1640> record{};  // lines the file does not have stay zero
    size_t nextLink = 0;
    for (size_t r = 0; r < lines.size(); ++r) {
        uint8_t* line = record.data() + 82 * r;
        std::fill(line + 2, line + 82, ' ');
        std::string text = Trim(lines[r]);
        // The match is exact after trimming, so a longer line that merely starts with "@" is shown
        // as text.
        bool isLink = text.size() == 3 && text[0] == '@' && std::isdigit(static_cast<unsigned char>(text[1])) &&
                      std::isdigit(static_cast<unsigned char>(text[2]));
        if (isLink) {
            int expected = firstArticle + static_cast<int>(nextLink);
            int number = std::stoi(text.substr(1));
            // The count is tested before the index, so a link beyond the page's last one is
            // reported without reading past the list.
            if (nextLink >= links.size() || links[nextLink] != static_cast<int>(r + 1))
                throw BuildError(Where(name, r) + ": menu page " + std::to_string(page) +
                                 " has no link on line " + std::to_string(r + 1));
            if (number != expected)
                throw BuildError(Where(name, r) + ": line " + std::to_string(r + 1) + " must open article " +
                                 std::to_string(expected) + ", not " + std::to_string(number));
            ++nextLink;
            // A nonzero first byte marks the line as a link and says which article it opens; text
            // lines leave it zero.
            line[0] = static_cast<uint8_t>(number);
            std::vector<uint8_t> shown = Ascii("  " + TwoDigits(number) + "  ");
            const std::vector<uint8_t>& title = articles[number - 1].title;
            shown.insert(shown.end(), title.begin(), title.end());
            // The number with its spaces takes 6 columns, so a title of the permitted 60 ends at
            // column 66. The limit guards the record should a longer title be passed in.
            std::copy(shown.begin(), shown.begin() + std::min(shown.size(), kPageColumns), line + 2);
        } else {
            std::vector<uint8_t> glyphs = GlyphsFromUtf8(lines[r], Where(name, r));
            if (glyphs.size() > kPageColumns)
                throw BuildError(Where(name, r) + ": " + std::to_string(glyphs.size()) +
                                 " columns, a line has at most 80");
            std::copy(glyphs.begin(), glyphs.end(), line + 2);
        }
    }
    // Catches links missing after the last one found. nextLink cannot exceed the list's size, so
    // here it indexes the first missing link.
    if (nextLink != links.size())
        throw BuildError(name + ": menu page " + std::to_string(page) + " needs a link on line " +
                         std::to_string(links[nextLink]));
    return record;
}

// Each record is a count byte followed by 14 glyphs, 10 records to a page. All are preset to
// spaces, so short lines and short pages need no further padding.
std::array<uint8_t, kTitlePageCount * kTitleLinesPerPage * 15> ParseTitleText(const std::string& text,
                                                                        const std::string& name) {
    std::vector<std::string> lines = SplitLines(text);
    std::array<uint8_t, kTitlePageCount * kTitleLinesPerPage * 15> table{};
    for (size_t record = 0; record < kTitlePageCount * kTitleLinesPerPage; ++record) {
        // The count is the full width even for short lines, since the padding spaces are part of
        // the line.
        table[15 * record] = kTitleGlyphsPerLine;
        std::fill(table.begin() + 15 * record + 1, table.begin() + 15 * record + 15, ' ');
    }
    int page = 0;
    size_t first = 0;
    for (size_t k = 0; k <= lines.size(); ++k) {
        if (k < lines.size() && !IsPageBreak(lines[k])) continue;
        size_t last = k;
        while (last > first && Trim(lines[last - 1]).empty()) --last;
        // Tested before anything is copied, which keeps the writes inside the table. A "@page"
        // after the twelfth page opens a thirteenth and is refused even when nothing follows it.
        if (page >= kTitlePageCount)
            throw BuildError(Where(name, first) + ": there are exactly 12 title pages");
        if (last - first > kTitleLinesPerPage)
            throw BuildError(Where(name, first + kTitleLinesPerPage) + ": a title page has at most 10 lines");
        for (size_t i = first; i < last; ++i) {
            std::vector<uint8_t> glyphs = GlyphsFromUtf8(lines[i], Where(name, i));
            if (glyphs.size() > kTitleGlyphsPerLine)
                throw BuildError(Where(name, i) + ": a title line has at most 14 columns");
            std::copy(glyphs.begin(), glyphs.end(), table.begin() + 150 * page + 15 * (i - first) + 1);
        }
        ++page;
        first = k + 1;
    }
    if (page != kTitlePageCount)
        throw BuildError(name + ": " + std::to_string(page) + " title pages, there are exactly 12");
    return table;
}

// Collects the faults of all pages instead of stopping at the first, so that one build shows
// everything to be corrected.
std::vector<std::string> IssueLayoutFaults(const IssueText& issue) {
    std::vector<std::string> faults;
    for (size_t a = 0; a < issue.articles.size(); ++a) {
        const IssueArticle& article = issue.articles[a];
        for (size_t p = 0; p < article.pages.size(); ++p) {
            // The length test is needed for placeholders, which have pages but no wide marks.
            bool wide = p < article.widePages.size() && article.widePages[p];
            std::vector<std::string> found =
                PageLayoutFaults({article.pages[p].data(), wide},
                                 "article " + std::to_string(a + 1) + ", page " + std::to_string(p + 1));
            faults.insert(faults.end(), found.begin(), found.end());
        }
    }
    for (int page = 1; page <= kMenuPageCount; ++page) {
        std::vector<std::string> found =
            PageLayoutFaults({issue.menuPages.data() + 1640 * (page - 1), false}, "menu page " + std::to_string(page));
        faults.insert(faults.end(), found.begin(), found.end());
    }
    return faults;
}

void CheckExportNames(const std::vector<IssueArticle>& articles) {
    std::set<std::vector<uint8_t>> seen;
    int withHalf = 0;
    for (size_t a = 0; a < articles.size(); ++a) {
        const std::vector<uint8_t>& name = articles[a].exportName;
        CheckExportName(name, "article " + std::to_string(a + 1));
        if (!seen.insert(name).second)
            throw BuildError("article " + std::to_string(a + 1) + ": its export name is used twice");
        // The suffix takes the last four glyphs, so the fifth from the end closes the base name.
        // CheckExportName has just made sure the name is long enough.
        if (name[name.size() - 5] == kOneHalf) ++withHalf;
    }
    if (withHalf != 2)
        throw BuildError("export names: " + std::to_string(withHalf) +
                         " end their base name with \"½\", exactly two must");
}

IssueText ReadIssueText(const std::filesystem::path& issueDir, const uint16_t pageStart[43],
                        std::vector<std::string>& notes) {
    IssueText issue;
    for (int a = 1; a <= kArticleCount; ++a) {
        // Neighbouring table entries bound an article, which is why 42 articles need 43 entries:
        // starts of 10 and 13 would mean 3 pages.
        int pageCount = pageStart[a] - pageStart[a - 1];
        std::filesystem::path path = issueDir / "articles" / (TwoDigits(a) + ".txt");
        std::string name = "issue/articles/" + TwoDigits(a) + ".txt";
        if (std::filesystem::exists(path)) {
            issue.articles.push_back(ParseArticle(ReadFile(path), name, pageCount));
        } else {
            issue.articles.push_back(PlaceholderArticle(a, pageCount));
            notes.push_back(name + " is missing: article " + std::to_string(a) + " is a placeholder of " +
                            std::to_string(pageCount) + (pageCount == 1 ? " page" : " pages"));
        }
    }

    // Placeholders take names of their own, and the one-half sign as long
    // as the written articles leave it to them.
    int halvesLeft = 2;
    // The placeholder test must come first: those names are still empty, and subtracting 5 from
    // their size would wrap.
    for (const IssueArticle& a : issue.articles)
        if (!a.placeholder && a.exportName[a.exportName.size() - 5] == kOneHalf) --halvesLeft;
    // Counts down, so the highest-numbered placeholders take the remaining signs. With no article
    // written, 42 and 41 become "plc42½.txt" and "plc41½.txt", and 40 is plain "plc40.txt".
    for (int a = kArticleCount; a >= 1; --a) {
        IssueArticle& article = issue.articles[a - 1];
        if (!article.placeholder) continue;
        article.exportName = Ascii("plc" + TwoDigits(a));
        if (halvesLeft > 0) {
            article.exportName.push_back(kOneHalf);
            --halvesLeft;
        }
        for (char c : std::string(".txt")) article.exportName.push_back(static_cast<uint8_t>(c));
    }
    // Has to wait until the placeholders are named. It also catches a written article that uses a
    // placeholder's name, and a total of one-half signs that the placeholders could not bring to
    // two.
    CheckExportNames(issue.articles);

    int firstArticle = 1;
    for (int page = 1; page <= kMenuPageCount; ++page) {
        std::filesystem::path path = issueDir / "menu" / (std::to_string(page) + ".txt");
        std::string name = "issue/menu/" + std::to_string(page) + ".txt";
        std::string text;
        if (std::filesystem::exists(path)) {
            text = ReadFile(path);
        } else {
            text = PlaceholderMenuText(page, firstArticle);
            notes.push_back(name + " is missing: menu page " + std::to_string(page) + " is a placeholder");
        }
        std::array<uint8_t, 1640> record = ParseMenuPage(text, name, page, issue.articles);
        std::copy(record.begin(), record.end(), issue.menuPages.begin() + 1640 * (page - 1));
        firstArticle += static_cast<int>(kMenuLinkLines[page - 1].size());
    }

    // Runs once both articles and menu pages are in place and puts all faults into one message, a
    // line for each. The title pages are not covered by these rules.
    std::vector<std::string> layout = IssueLayoutFaults(issue);
    if (!layout.empty()) {
        std::string message = std::to_string(layout.size()) + " layout faults";
        for (const std::string& fault : layout) message += "\n  " + fault;
        throw BuildError(message);
    }

    std::filesystem::path titlePath = issueDir / "title.txt";
    if (std::filesystem::exists(titlePath)) {
        issue.titleText = ParseTitleText(ReadFile(titlePath), "issue/title.txt");
    } else {
        std::string text;
        for (int p = 1; p <= kTitlePageCount; ++p) {
            if (p > 1) text += "@page\n";
            // Nine lines of at most 12 columns fit the title page's 10 by 14. The break goes
            // before each page but the first, since one after the last would count as a thirteenth
            // page.
            text += "\n\n  Issue #05\n\n  title page\n  " + std::to_string(p) + " of 12\n\n  (not yet\n   written)\n";
        }
        issue.titleText = ParseTitleText(text, "issue/title.txt");
        notes.push_back("issue/title.txt is missing: the title pages are placeholders");
    }
    return issue;
}
