#include "app/browser_state.h"

#include <cstring>

#include "app/load_block.h"
#include "display/font.h"
#include "input/cursor.h"
#include "input/mouse.h"
#include "resources/archive.h"
#include "resources/issue_tables.h"

BrowserStateRecord BrowserState{};

uint8_t* PictureScratch = nullptr;
uint8_t* ArticleBuffer = nullptr;

// The heap blocks are obtained with new: a request that cannot be met ends
// the program at once (std::bad_alloc), as it could not go on anyway.
void AllocatePictureScratch() { PictureScratch = new uint8_t[kPictureScratchBytes](); }

void LoadFont() {
    FontBuffer = new uint8_t[kFontBufferBytes]();
    LoadBlock(kArchiveName, FontBuffer, kFontPosition, kFontBytes);
}

void InitBrowserState() {
    ArticleBuffer = new uint8_t[kArticleBufferBytes]();
    BrowserState.ArticlePage = 1;
    BrowserState.ArticlePageCount = 0;
    BrowserState.CurrentArticle = 1;
    BrowserState.MenuPage = 1;
    BrowserState.MenuPagesRef = MenuPages;
    BrowserState.PreviousRow = 20;
    BrowserState.HighlightRow = 20;
    MousePresent = ResetMouse() == 0xFFFF ? 1 : 0;
    std::memcpy(CursorImage, CursorPicture, sizeof CursorImage);
    BrowserState.QuitRequested = false;
}

void FreeBuffers() {
    delete[] ArticleBuffer;
    ArticleBuffer = nullptr;
    delete[] FontBuffer;
    FontBuffer = nullptr;
    delete[] PictureScratch;
    PictureScratch = nullptr;
}
