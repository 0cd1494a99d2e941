// The title: the picture on the 320x200 screen with the title music,
// and pages of title text cycling in a strip on its right until a key.
#include "app/title_sequence.h"

#include <cstring>

#include "app/browser_state.h"
#include "app/load_block.h"
#include "display/fades.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "machine/machine.h"
#include "resources/archive.h"
#include "resources/issue_lookups.h"
#include "resources/issue_tables.h"
#include "resources/pcx.h"
#include "sound/player_interface.h"

namespace {

// Mode 13h: one byte per pixel, rows of 320 bytes from the window's start.
constexpr uint16_t kScreenWidth = 320;
constexpr uint16_t kScreenHeight = 200;

// TitleTextWindow: columns 200..319 of every row. The text takes 14 glyphs
// of 8 pixels and 10 lines of 16 from row 20; the rest stays wiped.
constexpr uint16_t kWindowLeft = 200;
constexpr uint16_t kWindowWidth = kScreenWidth - kWindowLeft;
constexpr uint16_t kTextTop = 20;
constexpr uint16_t kGlyphWidth = 8;
constexpr uint16_t kGlyphHeight = 16;

// A page is drawn on every pass whose counter is 0.
constexpr uint16_t kLastPass = kTitlePassesPerPage - 1;
static_assert(kTitleWipeRetraces == kScreenHeight / 2);

// Clears the window one pair of rows per retrace, row 2j from the top and
// row 199 - 2j from the bottom: the two halves of the interlace meet in
// the middle after 100 retraces.
void WipeTitleTextWindow() {
    for (uint16_t j = 0; j < kTitleWipeRetraces; ++j) {
        WaitRetrace(1);
        uint8_t* screen = machine::VideoWindow();
        std::memset(screen + (2 * j) * kScreenWidth + kWindowLeft, 0, kWindowWidth);
        std::memset(screen + (kScreenHeight - 1 - 2 * j) * kScreenWidth + kWindowLeft, 0, kWindowWidth);
    }
}

// All 14 glyphs of each line are drawn; the line's length byte is not
// looked at.
void DrawTitlePage(uint8_t page) {
    for (uint8_t line = 0; line < kTitleLinesPerPage; ++line) {
        const uint8_t* text = TitleLineRecord(page, line) + 1;
        for (uint8_t column = 0; column < kTitleGlyphsPerLine; ++column) {
            DrawGlyph13(static_cast<uint16_t>(kWindowLeft + kGlyphWidth * column),
                        static_cast<uint16_t>(kTextTop + kGlyphHeight * line), text[column]);
        }
    }
}

}  // namespace

void TitleSequence() {
    SetVideoMode(machine::kMode13h);
    ClearPalette();
    SetDacBlock();

    // Decoded while every colour is black, so nothing shows before the fade.
    const uint32_t got = LoadBlock(kArchiveName, PictureScratch, kTitlePicturePosition, kTitlePictureBytes);
    DecodePcxLinear(PictureScratch, got, machine::VideoWindow(), 1);

    PlayerStartModule();
    PlayerPlay();
    FadeInFromBlack(0, 255, kTitleFadeStep, 1);

    // The key is tested only at the end of a pass, never inside a wipe or a
    // page: a key typed early still lets the first page appear whole.
    uint8_t page = 0;
    uint16_t pass = 0;
    for (;;) {
        WaitRetrace(1);
        if (pass == 0) {
            WipeTitleTextWindow();
            DrawTitlePage(page);
            page = page >= kTitlePageCount - 1 ? 0 : static_cast<uint8_t>(page + 1);
        }
        pass = pass >= kLastPass ? 0 : static_cast<uint16_t>(pass + 1);
        if (machine::ConsoleKeyWaiting()) break;
    }
    machine::ConsoleReadKey();  // whatever it is, it only ends the title

    FadeOutToBlack(0, 255, 2, 1);
    PlayerStop();
}
