// The reading screen's backdrop: the text area on top (the pages cover it)
// and, below text row 20, the console with the screen buttons.
#include <string>

#include "canvas.h"
#include "input/hotspot_table.h"
#include "input/mouse.h"
#include "pictures.h"

namespace {

// Colours 0..31 keep their look while a page fades to white and back, so
// the console is drawn in them alone; 32..47 are the ink of the text.
enum : uint8_t {
    kPaper = 0x00,        // behind article text and the page indicator
    kCursorBlack = 0x01,  // cursor outline
    kPanelDeep = 0x02,
    kPanelBase = 0x03,
    kPanelLight = 0x04,
    kCursorWhite = 0x05,  // cursor fill, brightest
    kCursorPale = 0x06,
    kButtonFace = 0x07,
    kCursorLight = 0x08,
    kButtonLight = 0x09,
    kCursorSteel1 = 0x0A,
    kCursorSteel2 = 0x0B,
    kCursorSteel3 = 0x0C,
    kGroove = 0x0D,
    kAmber = 0x0E,
    kCyan = 0x0F,
    kRed = 0x10,
    kLabel = 0x11,
    kCursorGrey = 0x12,   // cursor outline, the softer half
    kChromeLight = 0x13,
    kChromeDark = 0x14,
    kBandFirst = 0x15,    // 0x15..0x1F: the console's gradient, top to bottom
};
constexpr int kBands = 11;
constexpr int kTextAreaBottom = 319;

void Palette(IndexedPicture& p) {
    SetColour(p, kPaper, 58, 57, 52);
    SetColour(p, kCursorBlack, 0, 0, 0);
    SetColour(p, kPanelDeep, 6, 7, 12);
    SetColour(p, kPanelBase, 11, 13, 20);
    SetColour(p, kPanelLight, 16, 19, 28);
    SetColour(p, kCursorWhite, 63, 63, 63);
    SetColour(p, kCursorPale, 56, 58, 63);
    SetColour(p, kButtonFace, 21, 25, 35);
    SetColour(p, kCursorLight, 48, 50, 58);
    SetColour(p, kButtonLight, 33, 37, 49);
    SetColour(p, kCursorSteel1, 42, 44, 54);
    SetColour(p, kCursorSteel2, 38, 40, 50);
    SetColour(p, kCursorSteel3, 34, 36, 46);
    SetColour(p, kGroove, 3, 3, 6);
    SetColour(p, kAmber, 63, 46, 12);
    SetColour(p, kCyan, 16, 52, 60);
    SetColour(p, kRed, 63, 18, 14);
    SetColour(p, kLabel, 58, 60, 56);
    SetColour(p, kCursorGrey, 16, 16, 20);
    SetColour(p, kChromeLight, 46, 48, 54);
    SetColour(p, kChromeDark, 26, 28, 34);
    for (int i = 0; i < kBands; ++i) SetColour(p, kBandFirst + i, 13 - i, 15 - i, 24 - i);
    // The ink: deep blue at the top of a glyph to blue-black at its foot,
    // dark enough for the white menu rows and the paper of the pages.
    for (int row = 0; row < 16; ++row)
        SetColour(p, kFirstGlyphColour + row, 6 - row / 3, 9 - row / 3, 34 - row);
}

void Button(IndexedPicture& p, const GlyphBits& font, const Hotspot& b, const std::string& top,
            const std::string& bottom, uint8_t labelColour) {
    FillBox(p, b.x1, b.y1, b.x2, b.y2, kGroove);
    FillBox(p, b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1, kButtonFace);
    FillBox(p, b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y1 + 2, kButtonLight);
    FillBox(p, b.x1 + 1, b.y1 + 1, b.x1 + 2, b.y2 - 1, kButtonLight);
    FillBox(p, b.x1 + 2, b.y2 - 2, b.x2 - 1, b.y2 - 1, kPanelDeep);
    FillBox(p, b.x2 - 2, b.y1 + 2, b.x2 - 1, b.y2 - 1, kPanelDeep);
    int cx = (b.x1 + b.x2 + 1) / 2;
    int cy = (b.y1 + b.y2 + 1) / 2;
    if (bottom.empty()) {
        DrawText(p, font, cx - TextWidth(top) / 2, cy - 8, top, labelColour);
    } else {
        DrawText(p, font, cx - TextWidth(top) / 2, cy - 16, top, labelColour);
        DrawText(p, font, cx - TextWidth(bottom) / 2, cy, bottom, kLabel);
    }
}

}  // namespace

IndexedPicture BackgroundPicture(const GlyphBits& font, int detail) {
    IndexedPicture p = BlankPicture(640, 480, kPaper);
    Palette(p);

    // The console: a chrome rim under the text area, then a gradient.
    const int top = kTextAreaBottom + 1;
    int bands = detail >= 2 ? kBands : 3;
    for (int y = top; y < 480; ++y)
        FillBox(p, 0, y, 639, y, static_cast<uint8_t>(kBandFirst + (y - top) * bands / (480 - top)));
    FillBox(p, 0, top, 639, top + 1, kChromeLight);
    FillBox(p, 0, top + 2, 639, top + 3, kChromeDark);
    FillBox(p, 0, top + 4, 639, top + 4, kGroove);

    // Left: the name and a card of the keys.
    const std::string name = "ISSUE #05";
    DrawText(p, font, 22, 338, name, kGroove, 2);
    DrawText(p, font, 20, 336, name, kAmber, 2);
    if (detail >= 1) {
        FillBox(p, 20, 372, 20 + 190, 373, kCyan);
        const std::string keys[] = {
            "\x1b \x1a  turn the page     \x18 \x19  mark / article",
            "F1 F2  music tracks     F3  music off",
            "Enter or click  read    S  save as text",
            "Esc  back to the menu, and out",
        };
        for (int i = 0; i < 4; ++i) DrawText(p, font, 20, 384 + 18 * i, keys[i], kLabel);
    }

    // Right: the keypad sunk into the console.
    FillBox(p, 428, 339, 639, 479, kGroove);
    FillBox(p, 429, 340, 639, 479, kPanelBase);
    if (detail >= 3) {
        for (int y = 344; y < 479; y += 4) FillBox(p, 600, y, 636, y, kPanelLight);
    }
    const Hotspot* b = HotspotTable;
    Button(p, font, b[0], "\x11", "", kLabel);
    Button(p, font, b[1], "\x10", "", kLabel);
    Button(p, font, b[2], "\x1e", "", kLabel);
    Button(p, font, b[3], "\x1f", "", kLabel);
    Button(p, font, b[4], "F1", "\x0d", kAmber);
    Button(p, font, b[5], "F2", "\x0e", kAmber);
    Button(p, font, b[6], "F3", "\xfe", kAmber);
    Button(p, font, b[7], "Esc", "", kAmber);

    // The page indicator's window: text row 29, columns 59..74, on paper.
    FillBox(p, 468, 461, 603, 479, kGroove);
    FillBox(p, 470, 463, 601, 479, kChromeDark);
    FillBox(p, 472, 464, 599, 479, kPaper);

    // S, one pixel: a red dot in a cyan ring, with its letter beside it.
    const Hotspot& s = b[8];
    FillBox(p, 606, 461, 639, 479, kPanelDeep);
    Ring(p, s.x1 + 0.5, s.y1 + 0.5, 6.0, 1.5, kCyan);
    Plot(p, s.x1, s.y1, kRed);
    DrawText(p, font, 610, 462, "S", kAmber);
    return p;
}
