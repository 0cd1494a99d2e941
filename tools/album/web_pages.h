// The album's web pages: plain HTML and one style sheet, no script. The
// menu pages are pictures whose linked lines open their articles; every
// article has a page of its own with its pictures in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MenuLineLink {
    int row;          // text row 0..19
    int article;      // 1..42
    std::string label;  // the line's text
};

struct MenuPageEntry {
    std::string picture;  // file name within the album
    std::vector<MenuLineLink> links;
};

struct ArticleEntry {
    int number;
    std::string title;
    std::string page;       // its web page
    std::vector<std::string> pictures;
    std::string text_file;  // UTF-8
    std::string raw_file;   // the reader's own export
    std::string text;
};

struct AlbumContents {
    std::vector<std::string> title_pictures;  // the title screen, then its text pages
    std::vector<MenuPageEntry> menu_pages;
    std::vector<ArticleEntry> articles;
};

std::string IndexPage(const AlbumContents& album);
std::string TitlePage(const AlbumContents& album);
std::string ArticlePage(const AlbumContents& album, size_t index);
std::string StyleSheet();

// A file name as a link: every byte but letters, digits and "-._~/"
// percent-encoded ("#" would start a fragment, "½" is two UTF-8 bytes).
std::string UrlOf(std::string_view name);
std::string HtmlEscaped(std::string_view text);
