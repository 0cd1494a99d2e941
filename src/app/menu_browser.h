// The main loop of the browsing phase over the five built-in menu pages.
#pragma once

#include <cstdint>

void RunMenuBrowser();
void DrawMenuPage(uint8_t page);
void RowFromMouseY(uint16_t y);
