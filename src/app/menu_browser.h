// The main loop of the browsing phase over the five built-in menu pages.
#pragma once

#include <cstdint>
#include <string>

void RunMenuBrowser();
void DrawMenuPage(uint8_t page);
void RowFromMouseY(uint16_t y);
std::string FormatTwoDigits(uint8_t n);

// The music keys shared with the article reader (F1, F2, F3).
void MusicTrack1();
void MusicTrack2();
void MusicOff();
