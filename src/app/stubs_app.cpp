// Empty stand-ins for the procedures of the application flow that later work fills in.
#include "app/article_export.h"
#include "app/article_reader.h"
#include "app/menu_browser.h"

void RunMenuBrowser() {}
void DrawMenuPage(uint8_t) {}
void RowFromMouseY(uint16_t) {}
std::string FormatTwoDigits(uint8_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }
void MusicTrack1() {}
void MusicTrack2() {}
void MusicOff() {}
void RunArticleReader() {}
void LoadArticle(uint8_t) {}
void DrawArticlePage(uint8_t) {}
void ExportArticle(uint8_t) {}
