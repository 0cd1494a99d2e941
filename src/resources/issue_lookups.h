// Lookups into the built-in tables and the page records, each rule
// in one place: which article a menu line opens, where an article's pages
// lie, what its export file is called, which pictures go on a page.
#pragma once

#include <cstdint>

#include "resources/archive.h"
#include "resources/issue_tables.h"
#include "resources/page_format.h"

// Article opened by menu line row (0-based) of menu page page (1..5):
// the low byte of the line's link, 0 for none.
inline uint8_t MenuLink(uint8_t page, uint8_t row) {
    return MenuPages[PageLinkOffset(page, row)];
}

// Article a (1..42) owns the global pages ArticlePageStart[a-1] up to
// ArticlePageStart[a]-1; the 16-bit entries are widened before they are
// subtracted and multiplied, so counts and positions are 32-bit.
inline int32_t ArticleFirstPage(uint8_t article) {
    return ArticlePageStart[article - 1];
}
inline int32_t ArticlePageTotal(uint8_t article) {
    return int32_t{ArticlePageStart[article]} - ArticleFirstPage(article);
}
inline int32_t ArticlePagesPosition(uint8_t article) {
    return kPagesPosition + ArticleFirstPage(article) * int32_t{kTextPageBytes};
}

// Export file name of article a: a length byte and 14 code page 437 bytes.
inline const uint8_t* ExportNameRecord(uint8_t article) {
    return ExportNameTable[article - 1];
}

// Title line l (0..9) of title page p (0..11).
inline const uint8_t* TitleLineRecord(uint8_t page, uint8_t line) {
    return TitleTextTable[kTitleLinesPerPage * page + line];
}

// A placement with article 0 belongs to menu page `page`; any other to page
// `page` of that article.
inline bool PlacementOnPage(const PicturePlacement& p, uint8_t article, uint8_t page) {
    return p.article == article && p.page == page;
}
