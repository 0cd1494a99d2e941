// The article reader and the export run whole through zindo-replay on the
// fixture issue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/article_export.h"
#include "resources/issue_lookups.h"
#include "resources/issue_tables.h"
#include "resources/page_format.h"
#include "support/browse_script.h"
#include "support/issue_fixture.h"
#include "support/png_read.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

constexpr uint64_t kUs = 1000;

// The menu line (page 1..5, row 0..19) that opens each article, in the
// order of the articles (the lookups suite checks the table's links).
struct MenuLine { int page, row; };
std::vector<MenuLine> LinesOfArticles() {
    std::vector<MenuLine> lines;
    for (uint8_t p = 1; p <= kMenuPageCount; ++p)
        for (uint8_t r = 0; r < kLinesPerPage; ++r)
            if (MenuLink(p, r) != 0) lines.push_back({p, r});
    return lines;
}

int PageCount(int article) { return ArticlePageStart[article] - ArticlePageStart[article - 1]; }

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

class ReaderReplay : public ::testing::Test {
protected:
    void SetUp() override { WriteFixtureIssue(dir_); }

    // From page 1 of the menu to the article's line, opened with Enter.
    void Open(BrowseScript& script, int article) {
        const MenuLine line = LinesOfArticles()[article - 1];
        for (int p = 1; p < line.page; ++p) script.Press("Right");
        script.Press("Up", 40, 100);  // line 19
        for (int r = 19; r > line.row; --r) script.Press("Up", 30, 60);
        script.Press("Enter", 30, 600);
    }
    ReplayRun Run(BrowseScript& script, std::vector<std::string> flags = {}) {
        script.Press("Esc").Press("Esc");
        ReplayRun run = RunReplay(dir_, script.Text(), flags);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return run;
    }
    std::string Indicator(const std::string& shot) { return IndicatorText(dir_.Path(shot)); }
    // The article and page numbers the fixture writes into line 0.
    std::pair<int, int> ShownPage(const std::string& shot) {
        RgbImage image;
        EXPECT_TRUE(ReadPng(dir_.Path(shot), image));
        return {GlyphCodeAt(image, 0, 0), GlyphCodeAt(image, 8, 0)};
    }
    TempDir dir_;
};

// Every article opens from its own menu line, at page 1, with its page
// count, its pages read in one go.
TEST_F(ReaderReplay, EveryArticleOpensFromItsMenuLine) {
    BrowseScript script;
    const auto lines = LinesOfArticles();
    int page = 1;
    for (int a = 1; a <= 42; ++a) {
        for (; page < lines[a - 1].page; ++page) script.Press("Right");
        script.Click(300, uint16_t(16 * lines[a - 1].row + 8), 30, 600);
        script.Mouse(300, 440).Shot("open" + std::to_string(a) + ".png").Wait(100);
        script.Press("Esc", 30, 500);
    }
    ReplayRun run = Run(script);
    for (int a = 1; a <= 42; ++a) {
        SCOPED_TRACE(a);
        const uint32_t position = 32768 + ArticlePageStart[a - 1] * 1640u;
        const uint32_t count = PageCount(a) * 1640u;
        const std::string load = "load " + std::to_string(position) + " " + std::to_string(count) + " " +
                                 std::to_string(count);
        EXPECT_EQ(run.Events(load).size(), 1u);
        EXPECT_EQ(Indicator("open" + std::to_string(a) + ".png"), "Page/art : 01/" + TwoDigits(PageCount(a)));
        EXPECT_EQ(ShownPage("open" + std::to_string(a) + ".png"), std::make_pair(a, 1));
    }
}

TEST_F(ReaderReplay, ArticleSeventeenPageByPageAndNoFurther) {
    BrowseScript script;
    Open(script, 17);
    for (int k = 2; k <= 37; ++k) script.Press("Right").Shot("p" + std::to_string(k) + ".png").Wait(20);
    const uint64_t last = script.NowMs();
    script.Press("Right").Shot("after.png");
    const uint64_t end = script.NowMs();
    ReplayRun run = Run(script);
    EXPECT_EQ(run.Events("load 163968 60680 60680").size(), 1u);
    for (int k = 2; k <= 37; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Indicator("p" + std::to_string(k) + ".png"), "Page/art : " + TwoDigits(k) + "/37");
        EXPECT_EQ(ShownPage("p" + std::to_string(k) + ".png"), std::make_pair(17, k));
    }
    EXPECT_TRUE(EventsBetween(run, last * kUs, end * kUs, "upload 0 256").empty());
    EXPECT_EQ(Indicator("after.png"), "Page/art : 37/37");
}

// Left on page 1, Right on the only page, Up on article 1, Down on article
// 42: nothing is drawn and nothing waits (the passes go on meanwhile).
TEST_F(ReaderReplay, EdgesDrawNothingAndDoNotWait) {
    struct Edge { int article; const char* key; };
    for (const Edge e : {Edge{41, "Left"}, Edge{41, "Right"}, Edge{1, "Up"}, Edge{42, "Down"}, Edge{1, "Left"}}) {
        SCOPED_TRACE(std::string(e.key) + " on " + std::to_string(e.article));
        BrowseScript script;
        Open(script, e.article);
        script.Mouse(300, 440).Shot("before.png");
        const uint64_t from = script.NowMs();
        script.Press(e.key, 300, 100).Shot("after.png");
        ReplayRun run = Run(script);
        const auto held = EventsBetween(run, (from + 20) * kUs, (from + 300) * kUs);
        EXPECT_EQ(std::count(held.begin(), held.end(), "upload 0 256"), 0);
        EXPECT_TRUE(std::none_of(held.begin(), held.end(), [](const std::string& s) { return s.rfind("load", 0) == 0; }));
        EXPECT_GE(std::count_if(held.begin(), held.end(), [](const std::string& s) { return s.rfind("retrace", 0) == 0; }), 15);
        EXPECT_EQ(Indicator("after.png"), Indicator("before.png"));
        if (e.article == 41) {
            EXPECT_EQ(Indicator("after.png"), "Page/art : 01/01");
        }
    }
}

// Up and Down move between articles, each opened at page 1.
TEST_F(ReaderReplay, UpAndDownOpenTheNeighboursAtTheirFirstPage) {
    BrowseScript script;
    Open(script, 41);
    script.Press("Down").Shot("a42.png");
    script.Press("Right").Press("Up").Shot("a41.png");
    ReplayRun run = Run(script);
    EXPECT_EQ(run.Events("load 519848 9840 9840").size(), 1u);
    EXPECT_EQ(Indicator("a42.png"), "Page/art : 01/06");
    EXPECT_EQ(ShownPage("a41.png"), std::make_pair(41, 1));
    EXPECT_EQ(run.Events("load " + std::to_string(32768 + 296 * 1640) + " 1640 1640").size(), 2u);
}

// Pictures 0, 1, 2 on pages 3, 4, 5 of article 42, over the text, which
// shows through where the picture's pixel is 255; none on pages 1, 2, 6.
TEST_F(ReaderReplay, ArticleFortyTwoCarriesItsPictures) {
    BrowseScript script;
    Open(script, 42);
    std::vector<uint64_t> marks{script.NowMs()};
    for (int k = 2; k <= 6; ++k) {
        script.Press("Right").Mouse(300, 440).Shot("k" + std::to_string(k) + ".png").Wait(50);
        marks.push_back(script.NowMs());
    }
    ReplayRun run = Run(script);
    const char* loads[] = {"load 573082 34781 34781", "load 607863 52730 52730", "load 660593 56655 56655"};
    for (int k = 2; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const auto events = EventsBetween(run, marks[k - 2] * kUs, marks[k - 1] * kUs, "load");
        if (k >= 3 && k <= 5) {
            EXPECT_EQ(events, std::vector<std::string>{loads[k - 3]});
        } else {
            EXPECT_TRUE(events.empty());
        }
        RgbImage image;
        ASSERT_TRUE(ReadPng(dir_.Path("k" + std::to_string(k) + ".png"), image));
        const int top = k == 5 ? 55 : 60;
        const uint8_t* opaque = image.At(500, top + 40);
        const uint8_t* through = image.At(320 + 5, 64);   // glyph 32's bit 5 in row 4: ink
        const uint8_t* blank = image.At(320 + 0, 64);      // glyph 32's bit 0: colour 0
        EXPECT_EQ(through[0], 255);
        EXPECT_EQ(through[1], 0);
        EXPECT_EQ(blank[0] | blank[1] | blank[2], 0);
        if (k >= 3 && k <= 5) {
            const int b = k - 3;  // colour 97 + b: the picture's entry b + 1, (4(b+1), 4b, 0) in the file
            const int r6 = b + 1, g6 = b;
            EXPECT_EQ(opaque[0], (r6 << 2) | (r6 >> 4));
            EXPECT_EQ(opaque[1], (g6 << 2) | (g6 >> 4));
            EXPECT_EQ(opaque[2], 0);
            EXPECT_EQ(image.At(500, top - 1)[0], 0);  // just above the picture: text area, black
        } else {
            EXPECT_EQ(opaque[0] | opaque[1] | opaque[2], 0);
        }
    }
}

// Holding Right turns one page: the next comes only after the release.
TEST_F(ReaderReplay, HeldRightTurnsOnePagePerPress) {
    BrowseScript script;
    Open(script, 17);
    const uint64_t from = script.NowMs();
    script.Press("Right", 1500, 500).Shot("held.png");
    const uint64_t to = script.NowMs();
    ReplayRun run = Run(script);
    EXPECT_EQ(EventsBetween(run, from * kUs, to * kUs, "upload 0 256").size(), 18u);
    EXPECT_EQ(Indicator("held.png"), "Page/art : 02/37");
}

// Esc leaves once Esc and the left button are both up, back to the same
// menu page with the same line marked; the menu does not quit on it.
TEST_F(ReaderReplay, EscLeavesOnlyOnceEscAndTheButtonAreUp) {
    BrowseScript script;
    Open(script, 20);  // page 3
    script.Press("Down").Press("Down");
    script.Mouse(300, 440, true).Wait(50);
    const uint64_t escDown = script.NowMs();
    script.Raw("key Esc down").Wait(200).Raw("key Esc up").Wait(200);
    const uint64_t buttonUp = script.NowMs();
    script.Mouse(300, 440, false).Wait(600).Shot("menu.png");
    script.Wait(300);
    ReplayRun run = RunReplay(dir_, script.Press("Esc").Text());
    EXPECT_EQ(run.exit_code, 0);
    // While the button is held nothing is drawn; the menu comes afterwards.
    EXPECT_TRUE(EventsBetween(run, escDown * kUs, buttonUp * kUs, "upload 0 256").empty());
    EXPECT_EQ(EventsBetween(run, buttonUp * kUs, (buttonUp + 600) * kUs, "upload 0 256").size(), 18u);
    EXPECT_EQ(Indicator("menu.png"), "Page/menu: 03/05");
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir_.Path("menu.png"), image));
    const uint8_t* marked = image.At(300, 16 * LinesOfArticles()[19].row + 2);
    EXPECT_EQ(marked[0], 0);
    EXPECT_EQ(marked[1], 255);
    EXPECT_EQ(marked[2], 255);
    // The menu went on after the reader's Esc: one removal, at the last Esc.
    ASSERT_EQ(run.Events("keyboard remove").size(), 1u);
}

// S writes the whole open article, whatever page is shown; the screen
// does not change.
TEST_F(ReaderReplay, ExportsFromTheReader) {
    BrowseScript script;
    Open(script, 41);
    script.Mouse(300, 440).Shot("before.png").Wait(50);
    script.Press("S").Shot("after.png");
    script.Press("Up");  // article 40
    script.Press("Up").Press("Up").Press("Up");  // 37
    for (int a = 37; a > 17; --a) script.Press("Up", 30, 450);
    script.Press("Right").Press("Right").Press("S");
    script.Press("S");  // twice: the second leaves the same file
    ReplayRun run = Run(script);
    char name41[kExportFileNameBytes], name17[kExportFileNameBytes];
    ExportFileName(ExportNameTable[40], name41);
    ExportFileName(ExportNameTable[16], name17);
    const std::string text41 = dir_.ReadFile(name41);
    const std::string text17 = dir_.ReadFile(name17);
    auto lines = [](const std::string& t) {
        size_t n = 0;
        for (size_t i = 0; i + 1 < t.size(); ++i) n += t[i] == '\r' && t[i + 1] == '\n';
        return n;
    };
    EXPECT_EQ(lines(text41), 20u);
    EXPECT_EQ(lines(text17), 740u);
    EXPECT_EQ(text17.substr(0, 8), std::string("\x11\x01pg01\r\n"));
    EXPECT_EQ(run.Events("export " + std::to_string(text41.size())).size(), 1u);
    EXPECT_EQ(run.Events("export " + std::to_string(text17.size())).size(), 2u);
    RgbImage before, after;
    ASSERT_TRUE(ReadPng(dir_.Path("before.png"), before));
    ASSERT_TRUE(ReadPng(dir_.Path("after.png"), after));
    EXPECT_EQ(before.rgb, after.rgb);
}

// Where the file cannot be created, the export changes nothing on screen
// and the reader goes on.
TEST_F(ReaderReplay, RefusedExportChangesNothing) {
    char name41[kExportFileNameBytes];
    ExportFileName(ExportNameTable[40], name41);
    std::filesystem::create_directory(dir_.path() / name41);
    BrowseScript script;
    Open(script, 41);
    script.Mouse(300, 440).Shot("before.png").Wait(50);
    script.Press("S").Shot("after.png");
    script.Press("Down").Shot("next.png");
    ReplayRun run = Run(script);
    RgbImage before, after;
    ASSERT_TRUE(ReadPng(dir_.Path("before.png"), before));
    ASSERT_TRUE(ReadPng(dir_.Path("after.png"), after));
    EXPECT_EQ(before.rgb, after.rgb);
    EXPECT_EQ(Indicator("next.png"), "Page/art : 01/06");
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / name41));
}

}  // namespace
