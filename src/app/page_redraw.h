// The drawing protocol every page change follows, menu or article: colours
// 32..255 out to white, the cursor off, the page, its pictures, the page
// indicator, the cursor back on, and in again from white.
#pragma once

#include <cstdint>
#include <string>

// Fades colours 32..255 out to white and takes the cursor off the screen.
void BeginPageRedraw();

// Every PlacementTable record for this page, in table order, over the
// text: article 0 names a menu page.
void DrawPagePictures(uint8_t article, uint8_t page);

// n as at least two digits, with a leading zero below 10.
std::string FormatTwoDigits(uint8_t n);

// label, then page and count as two digits each around "/"; its first 16
// characters at text row 29, columns 59..74.
void DrawPageIndicator(const char* label, uint8_t page, uint8_t count);

// Draws the cursor where the mouse is now and fades back in from white.
void EndPageRedraw();
