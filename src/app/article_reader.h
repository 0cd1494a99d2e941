// The reader of one article, a nested loop of the menu browser.
#pragma once

#include <cstdint>

void RunArticleReader();
void LoadArticle(uint8_t article);
void DrawArticlePage(uint8_t page);
