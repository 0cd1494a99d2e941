// The reader of one article at a time, a nested loop of the menu browser:
// pages back and forth, the previous and next article, music, export.
#include "app/article_reader.h"

#include "app/article_export.h"
#include "app/browse_pass.h"
#include "app/browser_state.h"
#include "app/load_block.h"
#include "app/menu_browser.h"
#include "app/music_keys.h"
#include "app/page_redraw.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "machine/machine.h"
#include "resources/archive.h"
#include "resources/issue_lookups.h"
#include "resources/page_format.h"

namespace {

auto& Browser = BrowserState;
bool leaving = false;  // Esc was acted on in this pass

void PreviousPage() {
    if (Browser.ArticlePage <= 1) return;
    --Browser.ArticlePage;
    DrawArticlePage(Browser.ArticlePage);
    WaitRelease(kScanLeft);
}

// The page count is a signed 32-bit number, and so is the comparison.
void NextPage() {
    if (int32_t{Browser.ArticlePage} >= Browser.ArticlePageCount) return;
    ++Browser.ArticlePage;
    DrawArticlePage(Browser.ArticlePage);
    WaitRelease(kScanRight);
}

// Another article always opens at its first page.
void PreviousArticle() {
    if (Browser.CurrentArticle <= 1) return;
    --Browser.CurrentArticle;
    LoadArticle(Browser.CurrentArticle);
    DrawArticlePage(Browser.ArticlePage);
    WaitRelease(kScanUp);
}

void NextArticle() {
    if (Browser.CurrentArticle >= kArticleCount) return;
    ++Browser.CurrentArticle;
    LoadArticle(Browser.CurrentArticle);
    DrawArticlePage(Browser.ArticlePage);
    WaitRelease(kScanDown);
}

// The menu quits on Esc: the reader leaves only once Esc and the left
// button are both up, so the menu never sees the same press. The first
// spin reads the key table alone.
void Leave() {
    while (KeyTable[kScanEsc] != 0) machine::Poll();
    WaitRelease(kScanEsc);
    leaving = true;
}

// Nothing on the screen changes and nothing is reported.
void Export() {
    WaitRelease(kScanS);
    ExportArticle(Browser.CurrentArticle);
}

// In the order tested. The reader has no marked line: Enter, the mouse's
// row and the right button mean nothing here.
const Trigger kReaderTriggers[] = {
    {kScanLeft, 1, PreviousPage},
    {kScanRight, 2, NextPage},
    {kScanUp, 3, PreviousArticle},
    {kScanDown, 4, NextArticle},
    {kScanEsc, 8, Leave},
    {kScanF1, 5, MusicTrack1},
    {kScanF2, 6, MusicTrack2},
    {kScanF3, 7, MusicOff},
    {kScanS, 9, Export},
};

}  // namespace

void RunArticleReader() {
    LoadArticle(Browser.CurrentArticle);
    DrawArticlePage(Browser.ArticlePage);
    leaving = false;
    do {
        WaitRetrace(1);
        TrackMouse();
        CarryOutFirstTrigger(kReaderTriggers);
    } while (!leaving);
}

// All pages of the article in one read; they lie back to back in the
// archive. At most 39 pages fit the buffer; the longest article has 37.
void LoadArticle(uint8_t article) {
    Browser.ArticlePage = 1;
    Browser.ArticlePageCount = ArticlePageTotal(article);
    LoadBlock(kArchiveName, ArticleBuffer, ArticlePagesPosition(article),
              static_cast<uint32_t>(Browser.ArticlePageCount) * kTextPageBytes);
}

// Article text is drawn opaque, in the glyphs' own colours: unlike the
// menu it has no row colours.
void DrawArticlePage(uint8_t page) {
    BeginPageRedraw();
    for (uint16_t r = 0; r < kLinesPerPage; ++r)
        DrawGlyphRow(r, 0, ArticleBuffer + PageCharOffset(page, r, 0), kColumnsPerLine);
    DrawPagePictures(Browser.CurrentArticle, Browser.ArticlePage);
    DrawPageIndicator("Page/art : ", Browser.ArticlePage,
                      static_cast<uint8_t>(Browser.ArticlePageCount & 0xFF));
    EndPageRedraw();
}
