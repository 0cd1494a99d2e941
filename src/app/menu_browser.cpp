// The main loop of the browsing phase: five built-in menu pages, one marked
// line, page turns, the music keys, and the way into the article reader.
#include "app/menu_browser.h"

#include "app/article_reader.h"
#include "app/browse_pass.h"
#include "app/browser_state.h"
#include "app/music_keys.h"
#include "app/page_redraw.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "resources/issue_lookups.h"
#include "resources/issue_tables.h"
#include "resources/page_format.h"

namespace {

// Menu lines fill text rows 0..19, y 0..319: the text area.
constexpr uint16_t kTextAreaHeight = 320;
constexpr uint8_t kLastRow = 19;
constexpr uint8_t kNoRow = 20;  // before any line is marked
constexpr uint8_t kLastMenuPage = 5;

// Line r's glyph background is colour 48 + r, so one palette entry marks a
// whole line; colour 68 (row 20) belongs to no line.
constexpr uint8_t kRowColourBase = 48;

auto& Browser = BrowserState;

// Opens the article of the marked line. Before any line is marked there is
// no line to take a link from: nothing opens and nothing is read.
void Select() {
    const uint8_t link = Browser.HighlightRow < kNoRow
        ? MenuLink(Browser.MenuPage, Browser.HighlightRow)
        : 0;
    Browser.CurrentArticle = link;
    if (link != 0) {
        RunArticleReader();
        DrawMenuPage(Browser.MenuPage);
    }
}

void Quit() {
    Browser.QuitRequested = true;
    WaitRelease(kScanEsc);
}

void PreviousMenuPage() {
    if (Browser.MenuPage <= 1) return;
    --Browser.MenuPage;
    DrawMenuPage(Browser.MenuPage);
    WaitRelease(kScanLeft);
}

void NextMenuPage() {
    if (Browser.MenuPage >= kLastMenuPage) return;
    ++Browser.MenuPage;
    DrawMenuPage(Browser.MenuPage);
    WaitRelease(kScanRight);
}

// Up from line 0 turns back to the last line of the previous page.
void MarkLineAbove() {
    if (Browser.HighlightRow > 0) {
        Browser.PreviousRow = Browser.HighlightRow;
        --Browser.HighlightRow;
    } else if (Browser.MenuPage > 1) {
        --Browser.MenuPage;
        Browser.PreviousRow = Browser.HighlightRow;
        Browser.HighlightRow = kLastRow;
        DrawMenuPage(Browser.MenuPage);
    }
    WaitRelease(kScanUp);
}

// Down from line 19, or before any line is marked, turns to the first line
// of the next page.
void MarkLineBelow() {
    if (Browser.HighlightRow < kLastRow) {
        Browser.PreviousRow = Browser.HighlightRow;
        ++Browser.HighlightRow;
    } else if (Browser.MenuPage < kLastMenuPage) {
        ++Browser.MenuPage;
        Browser.PreviousRow = Browser.HighlightRow;
        Browser.HighlightRow = 0;
        DrawMenuPage(Browser.MenuPage);
    }
    WaitRelease(kScanDown);
}

// In the order tested, after Enter and the click in the text area.
const Trigger kMenuTriggers[] = {
    {kScanEsc, 8, Quit},
    {kScanLeft, 1, PreviousMenuPage},
    {kScanRight, 2, NextMenuPage},
    {kScanUp, 3, MarkLineAbove},
    {kScanDown, 4, MarkLineBelow},
    {kScanF1, 5, MusicTrack1},
    {kScanF2, 6, MusicTrack2},
    {kScanF3, 7, MusicOff},
};

// Enter has no release wait, and a left button held in the text area
// selects on every pass.
void CarryOutMenuTrigger() {
    if (KeyTable[kScanEnter] != 0 || (LeftButton == 1 && MouseY < kTextAreaHeight)) {
        Select();
        return;
    }
    CarryOutFirstTrigger(kMenuTriggers);
}

}  // namespace

// The mark follows the mouse while it rests in the text area, so Up and
// Down move it for a single frame there.
void RunMenuBrowser() {
    do {
        WaitRetrace(1);
        SetPaletteEntry(kRowColourBase + Browser.HighlightRow, 0, 63, 63);
        SetPaletteEntry(kRowColourBase + Browser.PreviousRow, 63, 63, 63);
        TrackMouse();
        if (MouseY < kTextAreaHeight) RowFromMouseY(MouseY);
        CarryOutMenuTrigger();
    } while (!Browser.QuitRequested);
}

void RowFromMouseY(uint16_t y) {
    const uint8_t row = static_cast<uint8_t>(y >> 4);
    if (row == Browser.HighlightRow) return;
    Browser.PreviousRow = Browser.HighlightRow;
    Browser.HighlightRow = row;
}

void DrawMenuPage(uint8_t page) {
    BeginPageRedraw();
    for (uint16_t r = 0; r < kLinesPerPage; ++r)
        DrawGlyphRowKeyed(r, 0, Browser.MenuPagesRef + PageCharOffset(page, r, 0), kColumnsPerLine,
                          static_cast<uint8_t>(kRowColourBase + r));
    DrawPagePictures(0, Browser.MenuPage);
    DrawPageIndicator("Page/menu: ", Browser.MenuPage, kMenuPageCount);
    EndPageRedraw();
}
