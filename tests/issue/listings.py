#!/usr/bin/env python3
"""Every listing of the sample issue that the issue calls complete, cut out of
the articles' sources as a reader would type it in, compiled or assembled,
and run to the result its article promises.

    listings.py SOURCE_DIR ARCHIVE [CC [CXX]]

The C listings are compiled around listing_pc.h, a small stand-in for the
PC (the VGA window and its banks, the DAC's ports, the retrace, the
keyboard's ports, the interrupt vectors, int86 for the video BIOS, VESA and
the mouse), under AddressSanitizer and UndefinedBehaviorSanitizer. Those
whose numbers a DOS compiler holds in 16 bits are compiled as C++ with
listing_int16.hpp: int becomes a 16-bit number that stops the run when a
sum, product or shift leaves its range, unsigned one that wraps at 65536.
The assembly listings are assembled with nasm and run on an emulated
processor (listing_x86.py). The gallery's three programs are compiled the
same way and their pictures compared, pixel by pixel and colour by colour,
with the pictures in the archive.

What is not run, and why:
- the coding school's SetBank (17/20): it sets the registers through the
  pseudo-variables _BX and _DX and calls the BIOS's window function by a far
  pointer, which only a DOS compiler has; the stand-in's SetBank does its job;
- the school's Program 7 (17/24), Program 8 (17/28), the key test (17/31),
  the mark (17/32) and the main loop (17/36): sketches, printed as such,
  built of calls the lessons leave to the reader (Select, LoadBlock, ...);
  the test runs Program 8's calls with the lesson's functions instead;
- the DAC write of the fades article (21/1) and the mode switch of the mode
  13h article (22/1): two or three instructions that stop at "now write";
  the fades article's fade (21/8) and the RLE article's coder (18/8-9):
  pseudo-code;
- the fixed-point article's pseudo-code (its own notation, not a language);
  its 386 instructions are run;
- the formulas between the listings (17/19, 25/2, 25/8, ...): one line of
  arithmetic each, no program.
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import listing_x86  # noqa: E402

# The coding school's toolbox, which the cookbook uses by name: the screen
# pointer (lesson 1), the palette and its upload (lesson 2), the retrace
# wait (lesson 2); and the cookbook's own sine table and buffer.
SCREEN = (17, 3, 6, 6)
UPLOAD = (17, 5, 7, 14)
RETRACE = (17, 6, 9, 13)
COOKBOOK_TABLES = (25, 1, 13, 14)
TOOLBOX = [SCREEN, UPLOAD, RETRACE, COOKBOOK_TABLES]
SHARED = {'Sin': 'signed char Sin[256];', 'Buffer': 'unsigned char Buffer[64000];',
          'Font': 'unsigned char Font[32768];', 'Palette': 'unsigned char Palette[768];'}
INIT_SIN = r'''
static void InitTables(void) {
    int i;
    for (i = 0; i < 256; i++) Sin[i] = (signed char) lround(127 * sin(2 * M_PI * i / 256));
}
'''

CASES = {}


def case(name, cut, main, int16=True, before='', rename_main=False):
    # cut: (article, page, first line, last line[, how[, a wrapper with %s]])
    CASES[name] = dict(cut=cut, main=main, int16=int16, before=before, rename_main=rename_main)


# ── the coding school (article 17) ──────────────────────────────────────────

case('lesson 1, program 1: stripes', [(17, 2, 9, 15), (17, 3, 6, 11), (17, 4, 3, 13)], rename_main=True, main=r'''
int main(void) {
    long x, y;
    listing_main();
    for (y = 0; y < 200; y++)
        for (x = 0; x < 320; x++)
            if (Window[320 * y + x] != ((x + y) & 255)) { printf("pixel %ld,%ld\n", x, y); return 1; }
    if (VideoMode != 3) { printf("left in mode %lXh\n", VideoMode); return 1; }
    return 0;
}''')

case('lesson 2, program 2: two ramps', [(17, 2, 9, 15), SCREEN, UPLOAD, RETRACE, (17, 7, 3, 17)], rename_main=True, main=r'''
int main(void) {
    long x, y, i;
    listing_main();
    for (y = 0; y < 200; y++)
        for (x = 0; x < 320; x++)
            if (Window[320 * y + x] != x * 256 / 320) { printf("pixel %ld,%ld\n", x, y); return 1; }
    for (i = 0; i < 64; i++)
        if (Dac[3 * i] != i || Dac[3 * i + 1] != i || Dac[3 * i + 2] != i) { printf("grey %ld\n", i); return 1; }
    for (i = 64; i < 256; i++)   /* the second ramp: red, from black up */
        if (Dac[3 * i] != (i - 64) / 3 || Dac[3 * i + 1] || Dac[3 * i + 2]) { printf("red %ld\n", i); return 1; }
    if (DacUploads != 1 || VideoMode != 3) return 1;
    return 0;
}''')

case('lesson 2: WaitRetrace', [RETRACE], int16=False, main=r'''
int main(void) {
    long start;
    for (start = 0; start < 300; start += 7) {
        Clock = start;
        WaitRetrace();
        /* it returns as a retrace begins, with all of it ahead */
        if (Clock % 100 != 91) { printf("returned at %ld of the frame\n", Clock % 100); return 1; }
    }
    return 0;
}''')

# The fades' numbers stay below 768; their choice between a byte and an
# int (c ? target[i] : Palette[i] + step) is one the 16-bit stand-in
# cannot express in C++, so they run with the host's ints.
case('lesson 3, program 3: the fades', [UPLOAD, RETRACE, (17, 8, 6, 20), (17, 10, 5, 17)], int16=False, main=r'''
static unsigned char Real[768];
int main(void) {
    int steps[4] = {2, 4, 8, 16}, s, i;
    for (i = 0; i < 768; i++) Real[i] = (unsigned char) ((i * 37 + 11) % 64);
    for (s = 0; s < 4; s++) {
        int step = steps[s];
        memcpy(Palette, Real, 768);
        DacUploads = 0; DacWrites = 0;
        FadeInFromBlack(32, 255, step);
        if (DacUploads != 64 / step + 1) { printf("step %d: %ld uploads\n", step, DacUploads); return 1; }
        /* every colour faded has arrived by the last upload; 0..31 untouched */
        if (memcmp(DacLastUpload, Real, 768)) { printf("step %d: the fade in ends short\n", step); return 1; }
        if (memcmp(Palette, Real, 768)) { printf("step %d: the copy is not the palette\n", step); return 1; }
        DacUploads = 0;
        FadeOutToWhite(32, 255, step);
        for (i = 0; i < 768; i++)
            if (DacLastUpload[i] != (i < 96 ? Real[i] : 63)) { printf("step %d: entry %d not white\n", step, i / 3); return 1; }
        if (DacUploads != 64 / step + 1 || memcmp(Palette, Real, 768)) { printf("step %d: fade out\n", step); return 1; }
    }
    return 0;
}''')

# A made-up character ROM: row i of glyph g is a byte of g and i.
ROM = r'''
static unsigned char Rom[4096];
static void MakeRom(void) { long i; for (i = 0; i < 4096; i++) Rom[i] = (unsigned char) (i * 73 + (i >> 4) * 29); }
static int FontByte(int g, int i, int j) { return (Rom[g * 16 + i] & (0x80 >> j)) ? 32 + i : 0; }
'''

case('lesson 4, program 4: the title strip', [SCREEN, (17, 12, 7, 17), (17, 13, 3, 13), (17, 14, 3, 12)],
     before=ROM, main=r'''
int main(void) {
    long l, c, i, j, g, x, y;
    MakeRom();
    BuildFont(Rom, Font);
    for (g = 0; g < 256; g++) for (i = 0; i < 16; i++) for (j = 0; j < 8; j++)
        if (Font[g * 128 + i * 8 + j] != FontByte((int) g, (int) i, (int) j)) { printf("font glyph %ld\n", g); return 1; }
    memset(Window, 0xEE, 65536);
    DrawTitlePage(Lines);
    for (l = 0; l < 10; l++) {
        if (strlen(Lines[l]) != 14) { printf("line %ld is not 14 characters\n", l); return 1; }
        for (c = 0; c < 14; c++) for (i = 0; i < 16; i++) for (j = 0; j < 8; j++)
            if (Window[(20 + 16 * l + i) * 320 + 200 + 8 * c + j] != FontByte((unsigned char) Lines[l][c], (int) i, (int) j))
                { printf("line %ld column %ld\n", l, c); return 1; }
    }
    /* nothing outside the strip */
    for (y = 0; y < 200; y++) for (x = 0; x < 320; x++)
        if ((x < 200 || x >= 312 || y < 20 || y >= 180) && Window[320 * y + x] != 0xEE) { printf("off the strip at %ld,%ld\n", x, y); return 1; }
    return 0;
}''')

case('lesson 5, program 5: pages', [SCREEN, (17, 13, 3, 13), (17, 15, 6, 13), (17, 16, 3, 14), (17, 17, 7, 13)],
     before=ROM + 'extern long ArticlePageStart[43];\n', main=r'''
#include "pages.h"
int main(void) {
    long i, r, c, j;
    MakeRom();
    for (i = 0; i < 4096 * 8; i++) Font[i] = (unsigned char) FontByte((int) (i / 128), (int) (i / 8 % 16), (int) (i % 8));
    if (sizeof(PageLine) != 82 || sizeof(TextPage) != 1640) { printf("records of %zu and %zu bytes\n", sizeof(PageLine), sizeof(TextPage)); return 1; }
    for (i = 1; i <= 42; i++) {
        LoadArticle((int) i);
        if (PageCount != ArticlePageStart[i] - ArticlePageStart[i - 1]) { printf("article %ld: %ld pages\n", i, (long) PageCount); return 1; }
    }
    LoadArticle(17);
    if (PageCount != 37) return 1;
    for (i = 0; i < 80; i++)
        if (LastLine17[i] != '?' && ArticleBuffer[36].line[19].text[i] != (unsigned char) LastLine17[i]) { printf("article 17's last line, column %ld\n", i); return 1; }
    LoadArticle(1);
    for (i = 0; i < 80; i++)
        if (FirstLine1[i] != '?' && ArticleBuffer[0].line[0].text[i] != (unsigned char) FirstLine1[i]) { printf("article 1's first line, column %ld\n", i); return 1; }
    ShowHalfPage(&ArticleBuffer[0]);
    for (r = 0; r < 12; r++) for (c = 0; c < 40; c++) for (i = 0; i < 16; i++) for (j = 0; j < 8; j++)
        if (Window[(16 * r + i) * 320 + 8 * c + j] != Font[ArticleBuffer[0].line[r].text[c] * 128 + i * 8 + j]) { printf("half page row %ld column %ld\n", r, c); return 1; }
    return 0;
}''')

case('lesson 6: VESA mode and line length', [(17, 18, 10, 17), (17, 19, 6, 14)], main=r'''
int main(void) {
    if (SetVesaMode(0x101) != 1 || VesaMode != 0x101) { printf("mode %lXh\n", VesaMode); return 1; }
    if (SetLineLength(1024) != 1 || LineLength != 1024) { printf("line length %ld\n", LineLength); return 1; }
    return 0;
}''')

case('lessons 6 and 7, program 6: the banked screen', [(17, 15, 6, 13), (17, 21, 3, 10), (17, 22, 6, 18),
                                                     (17, 23, 3, 8), (17, 23, 13, 18)],
     before=ROM, main=r'''
static TextPage Page;
int main(void) {
    long x, y, r, c, i, j;
    const char *want = "Page/art : 03/37";
    MakeRom();
    for (i = 0; i < 4096 * 8; i++) Font[i] = (unsigned char) FontByte((int) (i / 128), (int) (i / 8 % 16), (int) (i % 8));
    for (y = 0; y < 480; y++) for (x = 0; x < 640; x++) PutPixel640((int) x, (int) y, (unsigned char) (x ^ y));
    for (y = 0; y < 480; y++) for (x = 0; x < 640; x++)
        if (CardByte(y, x) != ((x ^ y) & 255)) { printf("pixel %ld,%ld\n", x, y); return 1; }
    for (r = 0; r < 20; r++) for (c = 0; c < 80; c++) Page.line[r].text[c] = (unsigned char) (r * 80 + c);
    DrawPage(&Page);
    DrawIndicator("Page/art : ", 3, 37);
    for (r = 0; r < 30; r++) for (c = 0; c < 80; c++) {
        int g = r < 20 ? Page.line[r].text[c] : r == 29 && c >= 59 && c < 75 ? (unsigned char) want[c - 59] : -1;
        if (g < 0) continue;
        for (i = 0; i < 16; i++) for (j = 0; j < 8; j++)
            if (CardByte(16 * r + i, 8 * c + j) != Font[g * 128 + i * 8 + j]) { printf("glyph at row %ld column %ld\n", r, c); return 1; }
    }
    return 0;
}''')

case('lesson 8: a picture from the archive', [(17, 21, 3, 3, 'loose'), (17, 25, 10, 20), (17, 26, 3, 18),
                                             (17, 27, 7, 13)], before='', main=r'''
#include "pictures.h"
int main(void) {
    long y, x, i;
    /* what Program 8 does, with the lesson's functions */
    TakePalette(Background, sizeof Background, 0, 255);
    DrawPicture(Background, sizeof Background, 0, 0, 640, 480, 640, 0, 255);
    TakePalette(Gallery1, sizeof Gallery1, 96, 64);
    DrawPicture(Gallery1, sizeof Gallery1, 320, 60, 320, 200, 320, 96, 255);
    for (y = 0; y < 480; y++) for (x = 0; x < 640; x++)
        if (CardByte(y, x) != Expected[y * 640 + x]) { printf("pixel %ld,%ld is %d, not %d\n", x, y, CardByte(y, x), Expected[y * 640 + x]); return 1; }
    for (i = 0; i < 765; i++)
        if (Palette[i] != ExpectedPalette[i]) { printf("palette entry %ld\n", i / 3); return 1; }
    return 0;
}''')

KEYBOARD_CHECK = r'''
static int Feed(unsigned char b) {
    int eoi = EndsOfInterrupt, pulses = Port61Writes;
    KeyBytes[0] = b; KeyCount = 1; KeyNext = 0;
    Vectors[9]();
    if (KeyNext != 1) { printf("%02Xh: port 60h read %d times\n", b, KeyNext); return 1; }
    if (EndsOfInterrupt != eoi + 1) { printf("%02Xh: no end of interrupt\n", b); return 1; }
    if (Port61Writes != pulses + 2 || Port61Log[pulses] != 0xB0 || Port61Log[pulses + 1] != 0x30) { printf("%02Xh: no pulse on port 61h\n", b); return 1; }
    if (KeyTable[b & 0x7F] != ((b & 0x80) ^ 0x80)) { printf("%02Xh: entry %02Xh is %02Xh\n", b, b & 0x7F, KeyTable[b & 0x7F]); return 1; }
    return 0;
}
'''

case('lesson 9 and 10: keyboard, mouse, buttons', [(17, 21, 3, 3, 'loose'), (17, 29, 7, 16), (17, 30, 3, 11),
                                                 (17, 31, 6, 10), (17, 32, 8, 13, 'followed'), (17, 33, 5, 15),
                                                 (17, 34, 6, 20), (17, 35, 3, 15)],
     # lesson 9 calls LeftButton before lesson 10 defines it, as C allows
     before='ListingInt LeftButton(void);\n', main=KEYBOARD_CHECK + r'''
int main(void) {
    unsigned char bytes[8] = {0x1E, 0x9E, 0xE0, 0x48, 0xC8, 0x01, 0x81, 0xFA};
    int i, r, c;
    ListingInt x, y, left;
    InstallKeyboard();
    if (Vectors[9] != (PcVector) KeyboardHandler) { printf("not installed\n"); return 1; }
    for (i = 0; i < 8; i++) if (Feed(bytes[i])) return 1;
    WaitRelease(77);                              /* nothing down: returns at once */
    RemoveKeyboard();
    if (Vectors[9] != PcBiosKeyboard) { printf("the old vector is not back\n"); return 1; }
    /* the mark: two entries, to the ports and into the copy */
    SetPaletteEntry(48 + 5, 0, 63, 63);
    if (Dac[159] != 0 || Dac[160] != 63 || Dac[161] != 63 || Palette[160] != 63) { printf("the mark\n"); return 1; }
    /* the mouse */
    if (ResetMouse() != 0xFFFF) { printf("reset\n"); return 1; }
    HideMouse();
    SetRange(0, 0, 639, 479);
    if (MouseRange[0] != 0 || MouseRange[1] != 0 || MouseRange[2] != 639 || MouseRange[3] != 479) { printf("range\n"); return 1; }
    MouseX = 123; MouseY = 456; MouseButtons = 1;
    GetMouse(&x, &y, &left);
    if (x != 123 || y != 456 || left != 1 || LeftButton() != 1) { printf("the mouse says %d,%d %d\n", x, y, left); return 1; }
    MouseButtons = 2;
    if (LeftButton() != 0) { printf("the right button is not the left\n"); return 1; }
    MouseButtons = 0;
    /* the arrow, across a bank's end and at the corners */
    {
        int spots[4][2] = {{100, 56}, {5, 63}, {0, 0}, {624, 464}};
        for (i = 0; i < 256; i++) Cursor[i] = (unsigned char) (i % 3 ? 0 : 200 + i % 50);
        for (i = 0; i < 4; i++) {
            long yy, xx;
            for (yy = 0; yy < 480; yy++) for (xx = 0; xx < 640; xx++) { PcSetBank(yy >> 6); Window[(yy & 63) * 1024 + xx] = (unsigned char) (xx + 3 * yy); }
            DrawCursor(spots[i][0], spots[i][1]);
            for (r = 0; r < 16; r++) for (c = 0; c < 16; c++) {
                long py = spots[i][1] + r, px = spots[i][0] + c;
                unsigned char under = (unsigned char) (px + 3 * py);
                if (Saved[r * 16 + c] != under) { printf("saved wrong at %ld,%ld\n", px, py); return 1; }
                if (CardByte(py, px) != (Cursor[r * 16 + c] ? Cursor[r * 16 + c] : under)) { printf("arrow wrong at %ld,%ld\n", px, py); return 1; }
            }
        }
    }
    /* the buttons: every corner inside, every neighbour outside */
    for (i = 0; i < 9; i++) {
        long k, corner[4][2] = {{Hotspot[i].x1, Hotspot[i].y1}, {Hotspot[i].x2, Hotspot[i].y1},
                               {Hotspot[i].x1, Hotspot[i].y2}, {Hotspot[i].x2, Hotspot[i].y2}};
        for (k = 0; k < 4; k++) if (HitTest(corner[k][0], corner[k][1]) != i + 1) { printf("button %d\n", i + 1); return 1; }
        if (HitTest(Hotspot[i].x1 - 1, Hotspot[i].y1) == i + 1 || HitTest(Hotspot[i].x2 + 1, Hotspot[i].y2) == i + 1 ||
            HitTest(Hotspot[i].x1, Hotspot[i].y1 - 1) == i + 1 || HitTest(Hotspot[i].x2, Hotspot[i].y2 + 1) == i + 1) { printf("button %d is too big\n", i + 1); return 1; }
    }
    if (HitTest(630, 470) != 9 || HitTest(10, 10) != 0) return 1;
    return 0;
}''')

# ── the cookbook (article 25) ───────────────────────────────────────────────

case('cookbook 1: plasma', TOOLBOX + [(25, 3, 2, 14, 'followed')], main=r'''
int main(void) {
    int t;
    InitTables();
    for (t = 0; t < 600; t += 37) Plasma(t);
    return 0;
}''')

case('cookbook 1: the plasma palette', TOOLBOX + [(25, 3, 15, 20, '', 'static void MakePalette(void) { int i;\n%s\n}')],
     main=r'''
int main(void) {
    int i;
    InitTables();
    MakePalette();
    for (i = 0; i < 768; i++) if (Palette[i] > 63) { printf("entry %d\n", i / 3); return 1; }
    return 0;
}''')

case('cookbook 2: fire', TOOLBOX + [(25, 6, 2, 14), (25, 6, 16, 20, '', 'static void MakeFirePalette(void) { int i;\n%s\n}')],
     main=r'''
int main(void) {
    int frame;
    long i, hottest = 0, top = 200, bright = 0;
    MakeFirePalette();
    for (frame = 0; frame < 500; frame++) FireFrame();
    for (i = 0; i < 64000; i++) {
        if (Window[i] > hottest) hottest = Window[i];
        if (Palette[3 * Window[i]] == 63 && Palette[3 * Window[i] + 1] == 63) bright++;
        if (Window[i] >= 64 && i / 320 < top) top = i / 320;
    }
    /* it burns: pixels on screen reach yellow, the flames rise, and the
       "minus one" lets them die before the top line */
    if (!bright) { printf("the hottest pixel on screen is %ld: no yellow\n", hottest); return 1; }
    if (top > 150) { printf("flames only %ld lines high\n", 200 - top); return 1; }
    for (i = 0; i < 320; i++) if (Window[i]) { printf("the flames reach the top line\n"); return 1; }
    return 0;
}''')

case('cookbook 3: starfield', TOOLBOX + [(25, 9, 2, 20)], main=r'''
int main(void) {
    int frame, i;
    long lit, p;
    for (i = 0; i < STARS; i++) NewStar(i);
    for (frame = 0; frame < 2000; frame++) {
        StarFrame(4 + frame % 13);
        /* every pixel lit is a star where it was drawn, and the stars stay on screen */
        for (p = 0, lit = 0; p < 64000; p++) {
            if (!Window[p]) continue;
            lit++;
            for (i = 0; i < STARS; i++) if (Star[i].old == p) break;
            if (i == STARS) { printf("frame %d: a stray pixel at %ld,%ld\n", frame, p % 320, p / 320); return 1; }
        }
        if (frame > 300 && lit < STARS * 9 / 10) { printf("frame %d: only %ld stars lit\n", frame, lit); return 1; }
    }
    return 0;
}''')

case('cookbook 4: tunnel', TOOLBOX + [(25, 12, 2, 20)], main=r'''
int main(void) {
    int t;
    long p;
    MakeTunnel();
    for (t = 0; t < 256; t += 5) {
        TunnelFrame(t);
        for (p = 0; p < 64000; p++) if (Window[p] != 10 && Window[p] != 40) { printf("pixel %ld\n", p); return 1; }
    }
    return 0;
}''')

case('cookbook 5: rotating zoom', TOOLBOX + [(25, 15, 2, 17)], main=r'''
int main(void) {
    int zooms[4] = {32, 256, 300, 1024}, z, a;
    long x, y;
    InitTables();
    for (y = 0; y < 256; y++) for (x = 0; x < 256; x++) Picture[y][x] = (unsigned char) (1 + ((x ^ y) & 63));
    for (z = 0; z < 4; z++)
        for (a = 0; a < 256; a += 3) {
            memset(Window, 0, 64000);
            RotoFrame((unsigned char) a, zooms[z]);
            for (x = 0; x < 64000; x++) if (!Window[x]) { printf("zoom %d angle %d: pixel %ld not drawn\n", zooms[z], a, x); return 1; }
        }
    /* at angle 0 the first line walks the picture's first row */
    RotoFrame(0, 256);
    for (x = 0; x < 320; x++) if (Window[x] != Picture[0][(x * 254 >> 8) & 255]) { printf("column %ld\n", x); return 1; }
    return 0;
}''')

case('cookbook 6: raster bars', TOOLBOX + [(25, 18, 2, 20)], main=r'''
int main(void) {
    int t;
    long x, y, i;
    InitTables();
    memset(Palette, 0x2A, 768);
    MakeBars();
    for (y = 0; y < 200; y++) for (x = 0; x < 320; x++) if (Window[320 * y + x] != y) { printf("line %ld\n", y); return 1; }
    for (t = 0; t < 40000; t += t < 512 ? 1 : 97) {
        BarsFrame(t);
        for (i = 600; i < 768; i++) if (Palette[i] != 0x2A) { printf("frame %d: entry %ld touched\n", t, i / 3); return 1; }
    }
    return 0;
}''')

SCROLLER = r'''
static long ClearFrom = -1, ClearTo, CopyFrom = -1, CopyTo;
static void *ClearBand(void *to, int value, size_t n) {
    if ((unsigned char *) to >= Buffer && (unsigned char *) to < Buffer + 64000) {
        ClearFrom = (unsigned char *) to - Buffer; ClearTo = ClearFrom + (long) n;
    }
    return memset(to, value, n);
}
static void *CopyBand(void *to, const void *from, size_t n) {
    if ((unsigned char *) to >= Window && (unsigned char *) to < Window + 64000) {
        CopyFrom = (unsigned char *) to - Window; CopyTo = CopyFrom + (long) n;
    }
    return memcpy(to, from, n);
}
#define memset ClearBand
#undef _fmemcpy
#define _fmemcpy CopyBand
'''

case('cookbook 7: sine scroller', TOOLBOX + [(25, 21, 2, 17)], before=SCROLLER, main=r'''
#undef memset
static int Frame(long t) {
    long i;
    memset(Buffer, 0xEE, sizeof Buffer);   /* a mark the listing must clear or leave */
    ScrollFrame((int) t);
    /* every pixel of the letters lies in the band that is cleared and shown */
    for (i = 0; i < 64000; i++) {
        if (Buffer[i] == 0xEE || Buffer[i] == 0) continue;
        if (i < ClearFrom || i >= ClearTo) { printf("frame %ld: line %ld drawn outside the cleared band: debris\n", t, i / 320); return 1; }
        if (i < CopyFrom || i >= CopyTo) { printf("frame %ld: line %ld drawn outside the copied band: cut off\n", t, i / 320); return 1; }
    }
    return 0;
}
int main(void) {
    long t;
    InitTables();
    memset(Font, 1, sizeof Font);          /* every glyph solid ink */
    /* the first frames, then minutes later, up to where a 16-bit t wraps */
    for (t = 0; t < 400; t++) if (Frame(t)) return 1;
    for (t = 16300; t < 16420; t++) if (Frame(t)) return 1;
    for (t = 32700; t < 32800; t++) if (Frame(t)) return 1;
    for (t = 65500; t < 65536; t++) if (Frame(t)) return 1;
    return 0;
}''')

CUBE = r'''
static long Offscreen;
static int CubeA, CubeB;
static void Line(int x1, int y1, int x2, int y2, unsigned char colour) {
    if (x1 < 0 || x1 > 319 || y1 < 0 || y1 > 199 || x2 < 0 || x2 > 319 || y2 < 0 || y2 > 199) {
        if (!Offscreen++) printf("angles %d, %d: an edge from %d,%d to %d,%d leaves the buffer\n", CubeA, CubeB, x1, y1, x2, y2);
    }
    (void) colour;
}
/* 65536 frames: the clearing and the copy are left out, the corners are all that is checked */
#define memset(to, value, n) ((void) 0)
#define WaitRetrace() ((void) 0)
#undef _fmemcpy
#define _fmemcpy(to, from, n) ((void) 0)
'''

case('cookbook 8: spinning cube', [SCREEN, COOKBOOK_TABLES, (25, 24, 2, 20)], before=CUBE, main=r'''
int main(void) {
    InitTables();
    for (CubeA = 0; CubeA < 256; CubeA++)
        for (CubeB = 0; CubeB < 256; CubeB++) CubeFrame((unsigned char) CubeA, (unsigned char) CubeB);
    if (Offscreen) { printf("%ld edge ends off the buffer\n", Offscreen); return 1; }
    return 0;
}''')


# ── cutting ─────────────────────────────────────────────────────────────────

def page_lines(source_dir, article):
    with open(os.path.join(source_dir, 'issue', 'articles', '%02d.txt' % article), encoding='utf-8') as f:
        lines = f.read().split('\n')
    body = lines[lines.index('---') + 1:]
    pages = [[]]
    for line in body:
        if line.rstrip() == '@page':
            pages.append([])
        elif line.rstrip() != '@wide':
            pages[-1].append(line)
    return pages


def cut(source_dir, article, page, first, last, how=''):
    # A listing stands between blank lines (or a page's heading; 'followed':
    # the next listing starts right after it; 'loose': a line or two taken
    # from the middle of one): a range that has slipped off it is named,
    # not compiled.
    lines = page_lines(source_dir, article)[page - 1]
    text = lines[first - 1:last]
    before = lines[first - 2].strip() if first >= 2 else ''
    after = lines[last].strip() if last < len(lines) else ''
    whole = how == 'loose' or (
        not (before and not before.startswith('══') and not before.startswith('}') and not before.isupper()) and
        not (after and how != 'followed'))
    if not text or not text[0].strip() or not text[-1].strip() or not whole:
        raise ValueError('article %d, page %d, lines %d to %d are not one whole listing' % (article, page, first, last))
    return text


def sixteen_bit(text):
    # The listing's own int and plain unsigned become the 16-bit stand-ins,
    # and so do its integer constants, typed as a DOS compiler types them:
    # up to 32767 an int, 0x8000..0xFFFF and those marked u an unsigned,
    # bigger ones a long. Strings, characters and comments stay as written.
    def constant(m):
        digits, suffix = m.group(1), m.group(2)
        value = int(digits, 16) if digits[:2].lower() == '0x' else int(digits)
        if 'l' in suffix.lower():
            return m.group(0)
        if 'u' in suffix.lower() or (digits[:2].lower() == '0x' and 32767 < value <= 65535):
            return 'u16(%s)' % digits if value <= 65535 else digits + 'L'
        return 'i16(%s)' % digits if value <= 32767 else digits + 'L'
    pieces = re.split(r'("(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|/\*.*?\*/)', text, flags=re.S)
    for i in range(0, len(pieces), 2):
        code = re.sub(r'\bint\b', 'i16', pieces[i])
        code = re.sub(r'\bunsigned\b(?!\s+(char|short|long|int)\b)', 'u16', code)
        pieces[i] = re.sub(r'(?<![\w.])(0[xX][0-9A-Fa-f]+|\d+)([uUlL]*)(?![\w.])', constant, code)
    return ''.join(pieces)


def big_constants(text):
    # A product of two int constants is computed in int: on a DOS compiler
    # it must fit 16 bits.
    for a, b in re.findall(r'(?<![\w.])(\d+)\s*\*\s*(\d+)(?![\w.])', text):
        if int(a) * int(b) > 32767:
            return '%s * %s is %d, more than a 16-bit int holds (write %su)' % (a, b, int(a) * int(b), a)
    return None


# ── data from the archive and the sources ───────────────────────────────────

def c_bytes(name, data):
    rows = ['static unsigned char %s[%d] = {' % (name, len(data))]
    for i in range(0, len(data), 32):
        rows.append(','.join(str(b) for b in data[i:i + 32]) + ',')
    rows.append('};')
    return '\n'.join(rows) + '\n'


def ascii_line(line):
    # What a text line of the archive holds where the source is plain ASCII.
    line = line.ljust(80)[:80]
    return ''.join(c if 32 <= ord(c) < 127 and c not in '?"\\' else '?' for c in line)


def write_pages_header(work, source_dir):
    counts = [len(page_lines(source_dir, a)) for a in range(1, 43)]
    starts = [0]
    for n in counts:
        starts.append(starts[-1] + n)
    first = page_lines(source_dir, 1)[0][0]
    last17 = page_lines(source_dir, 17)[36]
    last17 = (last17 + [''] * 20)[19]
    with open(os.path.join(work, 'pages.h'), 'w') as f:
        f.write('long ArticlePageStart[43] = {%s};\n' % ', '.join(map(str, starts)))
        f.write('static const char FirstLine1[] = "%s";\n' % ascii_line(first))
        f.write('static const char LastLine17[] = "%s";\n' % ascii_line(last17))


def read_pcx(data):
    # Decoded by Pillow, a reader of its own.
    import io
    from PIL import Image
    with Image.open(io.BytesIO(data)) as picture:
        picture.load()
        return picture.width, picture.height, picture.tobytes(), bytes(picture.getpalette()[:768]).ljust(768, b'\0')


REGIONS = {'background': (529688, 43394), 'gallery 1': (573082, 34781), 'gallery 2': (607863, 52730),
           'gallery 3': (660593, 56655)}


def region(archive, name):
    at, length = REGIONS[name]
    return archive[at:at + length]


def write_pictures_header(work, archive):
    background, gallery = region(archive, 'background'), region(archive, 'gallery 1')
    w, h, bg, bg_palette = read_pcx(background)
    _, _, g1, g1_palette = read_pcx(gallery)
    screen = bytearray(bg)
    for y in range(200):
        for x in range(320):
            v = g1[y * 320 + x]
            if v != 255:
                screen[(60 + y) * 640 + 320 + x] = (v + 96) & 255
    palette = bytearray(b >> 2 for b in bg_palette)
    palette[3 * 96:3 * 160] = bytes(b >> 2 for b in g1_palette[:192])
    with open(os.path.join(work, 'pictures.h'), 'w') as f:
        f.write(c_bytes('Background', background) + c_bytes('Gallery1', gallery) +
                c_bytes('Expected', screen) + c_bytes('ExpectedPalette', palette))


# ── running ─────────────────────────────────────────────────────────────────

def compile_and_run(work, name, listing, main, cc, cxx, sixteen, before=''):
    program = os.path.join(work, re.sub(r'\W+', '_', name) + ('.cpp' if sixteen else '.c'))
    binary = program.rsplit('.', 1)[0]
    if sixteen:
        listing = sixteen_bit(listing)
    with open(program, 'w') as f:
        f.write(('#include "listing_int16.hpp"\n' if sixteen else '') + '#include "listing_pc.h"\n' +
                ('typedef i16 ListingInt;\n' if sixteen else 'typedef int ListingInt;\n') +
                before + '\n#line 1 "%s"\n' % name + listing + '\n#line 1 "harness"\n' + main + '\n')
    language = (['-x', 'c++', '-std=c++17', '-Wno-write-strings'] if sixteen else
                ['-std=gnu99', '-Werror=implicit-function-declaration'])
    build = subprocess.run([cxx if sixteen else cc] + language +
                           ['-g', '-O1', '-fsanitize=address,undefined,float-cast-overflow', '-fno-sanitize-recover=all',
                            '-Wall', '-Wno-unused-function', '-Wno-unused-variable', '-Wno-char-subscripts',
                            '-I', HERE, '-I', work,
                            '-o', binary, program, '-lm'], capture_output=True, text=True)
    if build.returncode != 0:
        errors = [l for l in build.stderr.splitlines() if 'error' in l][:6]
        return 'does not compile:\n    ' + '\n    '.join(errors)
    run = subprocess.run([binary], capture_output=True, text=True, timeout=300, cwd=work)
    if run.returncode != 0:
        return (run.stdout + run.stderr).strip()[:2000]
    return None


def where_in_issue(fault, name, origin):
    # Lines of the cut listing named by article/page/line, and of a stack
    # only the frames in the listing.
    def place(m):
        k = int(m.group(1)) - 1
        return 'line %s' % origin[k] if 0 <= k < len(origin) else m.group(0)
    out = []
    for line in fault.splitlines():
        if re.match(r'\s*#\d+ ', line):
            if name + ':' not in line:
                continue
            line = '    in ' + re.sub(r'.* in (\w+).*', r'\1', line) + ', ' + re.sub(r'.*:(\d+)$', r'\1', line)
            line = re.sub(r', (\d+)$', lambda m: ', ' + place(m), line)
        out.append(re.sub(re.escape(name) + r':(\d+)(:\d+)?', lambda m: place(m), line))
    return '\n'.join(out)


def c_listings(source_dir, work, archive, cc, cxx):
    failed = []
    write_pages_header(work, source_dir)
    write_pictures_header(work, archive)
    os.symlink(os.path.abspath(archive_path), os.path.join(work, 'zelkofru.n'))
    for name, c in CASES.items():
        try:
            text, origin = [], []
            for where in c['cut']:
                piece = cut(source_dir, *where[:5])
                lines = ['%d/%d/%d' % (where[0], where[1], where[2] + k) for k in range(len(piece))]
                if len(where) > 5:
                    head, tail = where[5].split('%s')
                    piece = head.split('\n')[:-1] + [head.split('\n')[-1] + piece[0]] + piece[1:]
                    piece[-1] += tail.split('\n')[0]
                    piece += tail.split('\n')[1:]
                    lines = ['wrap'] * (len(head.split('\n')) - 1) + lines + ['wrap'] * (len(tail.split('\n')) - 1)
                text += piece
                origin += lines
        except ValueError as e:
            failed.append('%s: %s' % (name, e))
            continue
        listing = '\n'.join(text).replace('0xA0000000L', 'PC_SCREEN_ADDRESS')
        if c['rename_main']:
            listing = listing.replace('int main(void)', 'static int listing_main(void)', 1)
        constant = big_constants(listing) if c['int16'] else None
        if constant:
            failed.append('%s: %s' % (name, constant))
        # The shared tables the listing does not define, after it.
        listing += '\n' + '\n'.join(d for d in SHARED.values() if d not in listing)
        main = (INIT_SIN if 'InitTables' in c['main'] else '') + c['main']
        fault = compile_and_run(work, name, listing, main, cc, cxx, c['int16'], c['before'])
        if fault:
            failed.append('%s: %s' % (name, where_in_issue(fault, name, origin)))
        else:
            print('listing %s: runs and gives its result' % name)
    return failed


# The retrace wait of the mode 13h article, stepped by a small interpreter
# of the few instructions it uses against the same retrace as the C ones.
ASM_WAIT = (22, 3, 8, 14)


def run_asm_wait(lines, start):
    labels, program = {}, []
    for line in lines:
        code = line.split(';')[0].strip()
        if ':' in code:
            label, code = code.split(':', 1)
            labels[label.strip()] = len(program)
            code = code.strip()
        if code:
            op, _, args = code.partition(' ')
            program.append((op, [a.strip() for a in args.split(',')] if args.strip() else []))
    clock, regs, zero, pc, steps = start, {}, False, 0, 0
    number = lambda text: int(text[:-1], 16) if text.lower().endswith('h') else int(text)
    while pc < len(program):
        steps += 1
        if steps > 100000:
            raise RuntimeError('the wait never returns')
        op, args = program[pc]
        pc += 1
        if op == 'mov':
            regs[args[0]] = number(args[1])
        elif op == 'in':
            if regs.get('dx') != 0x3DA:
                raise RuntimeError('reads port %r' % regs.get('dx'))
            regs['al'] = 8 if clock % 100 >= 90 else 0
            clock += 1
        elif op == 'test':
            zero = (regs[args[0]] & number(args[1])) == 0
        elif op in ('jz', 'jnz'):
            if zero == (op == 'jz'):
                pc = labels[args[0]]
        else:
            raise RuntimeError('no interpreter for ' + op)
    return clock


PIXEL_ADDRESS = (22, 2, 5, 11)
# The fixed-point article's product and quotient of two 16.16 numbers.
FIXED_PRODUCT = (20, 4, 12, 14)
FIXED_QUOTIENT = (20, 5, 10, 14)
ONE = 65536
FIXED_CASES = [(int(1.5 * ONE), int(2.25 * ONE)), (7 * ONE, 3 * ONE), (-7 * ONE, 3 * ONE), (ONE // 2, -5 * ONE),
               (-123456, -654321), (100 * ONE, ONE // 3), (1, 1)]


def truncated(a, b):
    return abs(a) // abs(b) * (1 if (a < 0) == (b < 0) else -1)
# The scan-code handler, printed in two columns: the left one first.
KEY_HANDLER = [(23, 3, 3, 14, 0, 45), (23, 3, 3, 14, 45, 80)]


def asm_listings(source_dir):
    failed = []
    try:
        wait = cut(source_dir, *ASM_WAIT)
        wrong = [start for start in range(0, 300, 7) if run_asm_wait(wait, start) % 100 != 91]
        if wrong:
            failed.append('asm retrace wait: returns at %d of the frame' % (run_asm_wait(wait, wrong[0]) % 100))
        else:
            print('listing asm retrace wait: returns as the retrace begins')
    except (RuntimeError, ValueError) as e:
        failed.append('asm retrace wait: %s' % e)
    try:
        fault = listing_x86.pixel_address(cut(source_dir, *PIXEL_ADDRESS),
                                          [(0, 0), (319, 0), (0, 1), (319, 199), (160, 100), (200, 20), (7, 103)])
        if fault:
            failed.append('asm pixel address: ' + fault)
        else:
            print('listing asm pixel address: DI is 320 y + x, the colour lands there')
    except (RuntimeError, ValueError) as e:
        failed.append('asm pixel address: %s' % e)
    for name, where, result in (('product', FIXED_PRODUCT, lambda a, b: (a * b) >> 16),
                                ('quotient', FIXED_QUOTIENT, lambda a, b: truncated(a * ONE, b))):
        try:
            fault = listing_x86.fixed_point(cut(source_dir, *where), FIXED_CASES, result)
            if fault:
                failed.append('asm fixed-point %s: %s' % (name, fault))
            else:
                print('listing asm fixed-point %s: right for every pair, the negative ones too' % name)
        except (RuntimeError, ValueError) as e:
            failed.append('asm fixed-point %s: %s' % (name, e))
    try:
        lines = []
        for article, page, first, last, left, right in KEY_HANDLER:
            lines += [l[left:right] for l in page_lines(source_dir, article)[page - 1][first - 1:last]]
        faults = listing_x86.key_handler(lines, 'KeyHandler', 'KeyTable')
        if faults:
            failed.append('asm key handler: ' + '; '.join(faults[:4]))
        else:
            print('listing asm key handler: table, prefixes, pulse, end of interrupt, registers, IRET')
    except (RuntimeError, ValueError) as e:
        failed.append('asm key handler: %s' % e)
    return failed


def main():
    global archive_path
    source_dir, archive_path = sys.argv[1], sys.argv[2]
    cc = sys.argv[3] if len(sys.argv) > 3 else 'cc'
    cxx = sys.argv[4] if len(sys.argv) > 4 else 'c++'
    with open(archive_path, 'rb') as f:
        archive = f.read()
    with tempfile.TemporaryDirectory() as work:
        failed = c_listings(source_dir, work, archive, cc, cxx)
    failed += asm_listings(source_dir)
    if os.path.exists(os.path.join(HERE, 'gallery_programs.py')):
        import gallery_programs
        failed += gallery_programs.check(source_dir, archive, cc, read_pcx, region)
    for f in failed:
        print('FAILED', f)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
