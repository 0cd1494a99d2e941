// The browsing phase's shared state and its three heap blocks.
#pragma once

#include <cstdint>

struct BrowserStateRecord {
    uint8_t ArticlePage;        // page of the open article, 1-based
    uint8_t MenuPage;           // menu page on screen, 1..5
    uint8_t CurrentArticle;     // 1..42 in the reader; the link of the last Select
    int32_t ArticlePageCount;   // pages of the open article
    const uint8_t* MenuPagesRef;  // the five menu TextPage records
    uint8_t PreviousRow;        // row highlighted before the last change
    uint8_t HighlightRow;       // highlighted row 0..19; 20 = none
    bool QuitRequested;         // ends RunMenuBrowser
    uint8_t ClickedHotspot;     // hotspot under the left button this pass, 0 = none
};

extern BrowserStateRecord BrowserState;

inline constexpr uint32_t kPictureScratchBytes = 65535;
inline constexpr uint32_t kArticleBufferBytes = 65535;

extern uint8_t* PictureScratch;  // one compressed PCX file at a time
extern uint8_t* ArticleBuffer;   // all pages of the open article

void AllocatePictureScratch();
void LoadFont();  // allocates FontBuffer and fills it from the archive
void InitBrowserState();
void FreeBuffers();
