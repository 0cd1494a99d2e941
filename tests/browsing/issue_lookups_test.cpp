// The lookups into the built-in tables, on the issue's own data.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "resources/issue_lookups.h"

namespace {

// Every article is opened by exactly one menu line, in ascending order
// through the pages, on these lines (1-based); all other lines open nothing.
TEST(IssueLookups, MenuLinesOpenTheArticlesInOrder) {
    const std::vector<std::vector<int>> lines = {
        {9, 13, 15, 16, 17, 18, 19, 20},
        {3, 4, 6, 8, 9, 11, 13, 14},
        {3, 5, 7, 8, 9, 11, 12, 14, 16, 17, 19},
        {3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19},
        {3},
    };
    int article = 0;
    for (uint8_t page = 1; page <= 5; ++page) {
        size_t next = 0;
        for (uint8_t row = 0; row < 20; ++row) {
            const bool linked = next < lines[page - 1].size() && lines[page - 1][next] == row + 1;
            EXPECT_EQ(MenuLink(page, row), linked ? ++article : 0) << int(page) << "/" << int(row);
            EXPECT_EQ(MenuPages[PageLinkOffset(page, row) + 1], 0);  // the high byte
            if (linked) ++next;
        }
    }
    EXPECT_EQ(article, 42);
    EXPECT_EQ(MenuLink(5, 2), 42);
}

TEST(IssueLookups, ArticlePagesAndWhereTheyLie) {
    EXPECT_EQ(ArticlePageTotal(17), 37);
    EXPECT_EQ(ArticlePagesPosition(17), 163968);
    EXPECT_EQ(ArticlePageTotal(41), 1);
    EXPECT_EQ(ArticleFirstPage(41), 296);
    EXPECT_EQ(ArticlePagesPosition(42), 519848);
    EXPECT_EQ(ArticlePagesPosition(42) + ArticlePageTotal(42) * 1640, kPictureAreaPosition);
    int32_t longest = 0;
    for (uint8_t a = 1; a <= 42; ++a) longest = std::max(longest, ArticlePageTotal(a));
    EXPECT_EQ(longest, 37);  // 39 pages fill the 65535-byte buffer
}

TEST(IssueLookups, PicturesOnTheirPagesOnly) {
    struct Case { uint8_t article, page; int placements; };
    const Case cases[] = {{42, 3, 1}, {42, 4, 1}, {42, 5, 1}, {42, 1, 0}, {42, 2, 0}, {42, 6, 0},
                          {0, 3, 0}, {41, 3, 0}, {17, 5, 0}};
    for (const Case& c : cases) {
        int n = 0;
        for (const PicturePlacement& p : PlacementTable) n += PlacementOnPage(p, c.article, c.page);
        EXPECT_EQ(n, c.placements) << int(c.article) << "/" << int(c.page);
    }
    EXPECT_EQ(PlacementTable[2].y, 55);
}

}  // namespace
