#include "app/page_redraw.h"

#include <string>

#include "app/browser_state.h"
#include "app/load_block.h"
#include "app/menu_browser.h"
#include "display/fades.h"
#include "display/font.h"
#include "display/palette.h"
#include "input/cursor.h"
#include "input/mouse.h"
#include "resources/archive.h"
#include "resources/issue_lookups.h"
#include "resources/pcx.h"

namespace {

// Colours 0..31 stay out of the page fades: the background's buttons and
// the cursor keep showing while a page is redrawn.
constexpr uint8_t kFadeFirst = 32;
constexpr uint8_t kFadeLast = 255;
constexpr uint8_t kFadeStep = 8;

constexpr uint16_t kIndicatorRow = 29;
constexpr uint16_t kIndicatorColumn = 59;
constexpr size_t kIndicatorCharacters = 16;

}  // namespace

std::string FormatTwoDigits(uint8_t n) {
    std::string text = std::to_string(n);
    if (text.size() < 2) text.insert(0, "0");
    return text;
}

void BeginPageRedraw() {
    FadeOutToWhite(kFadeFirst, kFadeLast, kFadeStep, 1);
    RestoreCursor();
}

// Later pictures land over earlier ones, and all of them over the text.
void DrawPagePictures(uint8_t article, uint8_t page) {
    for (const PicturePlacement& p : PlacementTable) {
        if (!PlacementOnPage(p, article, page)) continue;
        const PictureEntry& e = PictureDirectory[p.picture];
        const uint32_t got = LoadBlock(kArchiveName, PictureScratch,
                                       kPictureAreaPosition + e.offset, e.size);
        DecodePcxToScreen(p.horizontalDoubling, p.verticalDoubling, p.colourOffset,
                          p.transparentColour, p.x, p.y, e.width, e.height, e.bytesPerLine,
                          PictureScratch, e.size, p.paletteCount, got);
    }
}

// Page numbers of 100 and more make the text longer than the 16 cells it
// has; the rest is cut.
void DrawPageIndicator(const char* label, uint8_t page, uint8_t count) {
    const std::string text = label + FormatTwoDigits(page) + "/" + FormatTwoDigits(count);
    for (size_t i = 0; i < text.size() && i < kIndicatorCharacters; ++i)
        DrawGlyph(static_cast<uint16_t>(kIndicatorColumn + i), kIndicatorRow,
                  static_cast<uint8_t>(text[i]));
}

void EndPageRedraw() {
    GetMouseState(MouseX, MouseY, LeftButton, RightButton);
    DrawCursor(MouseX, MouseY);
    FadeInFromWhite(kFadeFirst, kFadeLast, kFadeStep, 1);
}
