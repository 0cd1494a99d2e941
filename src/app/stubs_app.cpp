// Empty stand-ins for the procedures of the application flow that later work fills in.
#include "app/article_export.h"
#include "app/article_reader.h"

void RunArticleReader() {}
void LoadArticle(uint8_t) {}
void DrawArticlePage(uint8_t) {}
void ExportArticle(uint8_t) {}
