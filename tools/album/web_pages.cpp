/*
 * Builds the album's HTML and CSS as strings and leaves the writing of files to the caller. The
 * three page functions share one frame: Head opens the document, each function appends its own
 * body, and kTail closes the elements that Head left open. File names from the AlbumContents pass
 * through UrlOf, and its titles, labels and texts through HtmlEscaped, on the way into the markup,
 * so the entries must hold plain strings, not already escaped ones.
 */
#include "web_pages.h"

#include <cstdio>

#include "album_folder.h"

namespace {

// The 640x480 screen's text rows are 16 pixels high.
constexpr double kRowPercent = 100.0 * 16 / 480;

std::string Head(std::string_view title) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += kAlbumGeneratorTag;
    html += "\n<title>" + HtmlEscaped(title) + "</title>\n";
    html += "<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n";
    return html;
}

constexpr std::string_view kTail = "</body>\n</html>\n";

// Both alt and caption are escaped here, so callers pass plain text. The width and height give the
// browser the picture's proportions before it loads.
std::string Picture(const std::string& file, int width, int height, const std::string& alt,
                    const std::string& caption) {
    return "<figure><img src=\"" + UrlOf(file) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" alt=\"" + HtmlEscaped(alt) +
           "\"><figcaption>" + HtmlEscaped(caption) + "</figcaption></figure>\n";
}

std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f%%", value);
    return text;
}

std::string PageCount(size_t pages) {
    return std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

// Previous and next article, with the menu between them; at either end of
// the issue the missing neighbour is a plain word.
std::string Turns(const AlbumContents& album, size_t index) {
    std::string html = "<nav class=\"turns\">";
    // At index 0 there is no previous article, and index - 1 would wrap round to a huge size_t. An
    // album of one article shows both plain words.
    if (index > 0) {
        const ArticleEntry& a = album.articles[index - 1];
        html += "<a rel=\"prev\" href=\"" + UrlOf(a.page) + "\">&larr; " + HtmlEscaped(a.title) + "</a>";
    } else {
        html += "<span>first article</span>";
    }
    html += "<a href=\"index.html\">menu</a>";
    if (index + 1 < album.articles.size()) {
        const ArticleEntry& a = album.articles[index + 1];
        html += "<a rel=\"next\" href=\"" + UrlOf(a.page) + "\">" + HtmlEscaped(a.title) + " &rarr;</a>";
    } else {
        html += "<span>last article</span>";
    }
    return html + "</nav>\n";
}

}  // namespace

std::string UrlOf(std::string_view name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    for (const char ch : name) {
        // Plain char may be signed; a byte from 80h up would then be negative and, once shifted,
        // index kHex out of bounds.
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += ch;
        } else {
            url += '%';
            // High half first: "#" is 23h and becomes %23; the two bytes C2h BDh of "½" become
            // %C2%BD.
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// Goes over the text once, so the & of an entity it has just written is not escaped again; a
// second call on the result would turn &lt; into &amp;lt;. Both kinds of quote are replaced, so
// the result also fits inside an attribute value. Other bytes pass unchanged, which keeps UTF-8
// sequences whole.
std::string HtmlEscaped(std::string_view text) {
    std::string html;
    for (const char c : text) {
        switch (c) {
            case '&': html += "&amp;"; break;
            case '<': html += "&lt;"; break;
            case '>': html += "&gt;"; break;
            case '"': html += "&quot;"; break;
            case '\'': html += "&#39;"; break;
            default: html += c;
        }
    }
    return html;
}

std::string IndexPage(const AlbumContents& album) {
    std::string html = Head("The issue, page by page");
    html += "<header>\n<h1>The issue, page by page</h1>\n"
            "<p>The menu pages as the reader shows them: choose a line to open its article. "
            "Also here: <a href=\"title.html\">the title and its pages</a>, "
            "and <a href=\"#articles\">every article by name</a>.</p>\n</header>\n";
    html += "<main>\n<div class=\"menus\">\n";
    const size_t pages = album.menu_pages.size();
    for (size_t n = 0; n < pages; ++n) {
        const MenuPageEntry& page = album.menu_pages[n];
        const std::string caption =
            "Menu page " + std::to_string(n + 1) + " of " + std::to_string(pages);
        html += "<figure class=\"menu\">\n<div class=\"screen\">\n<img src=\"" + UrlOf(page.picture) +
                "\" width=\"640\" height=\"480\" alt=\"" + HtmlEscaped(caption) + "\">\n";
        for (const MenuLineLink& link : page.links) {
            // Article numbers start at 1 and the list at 0, so article 42 is entry 41. The list
            // must be in number order and hold each linked article, because the index is not
            // checked here.
            html += "<a href=\"" + UrlOf(album.articles[size_t(link.article - 1)].page) +
                    "\" style=\"top:" + Percent(kRowPercent * link.row) + "\">" +
                    HtmlEscaped(link.label) + "</a>\n";
        }
        html += "</div>\n<figcaption>" + caption + "</figcaption>\n</figure>\n";
    }
    html += "</div>\n<h2 id=\"articles\">Articles</h2>\n<ol class=\"contents\">\n";
    for (const ArticleEntry& a : album.articles) {
        html += "<li value=\"" + std::to_string(a.number) + "\"><a href=\"" + UrlOf(a.page) + "\">" +
                HtmlEscaped(a.title) + "</a> <span>" + PageCount(a.pictures.size()) + "</span></li>\n";
    }
    html += "</ol>\n</main>\n";
    return html + std::string(kTail);
}

std::string TitlePage(const AlbumContents& album) {
    std::string html = Head("The title");
    html += "<nav class=\"turns\"><a href=\"index.html\">menu</a></nav>\n<h1>The title</h1>\n";
    html += "<div class=\"title-pages\">\n";
    const size_t pages = album.title_pictures.size();
    for (size_t i = 0; i < pages; ++i) {
        // Entry 0 is the title screen and is not counted as a page: 13 pictures give captions up
        // to "Title page 12 of 12".
        const std::string caption = i == 0 ? "The title screen"
                                           : "Title page " + std::to_string(i) + " of " +
                                                 std::to_string(pages - 1);
        html += Picture(album.title_pictures[i], 320, 200, caption, caption);
    }
    html += "</div>\n";
    return html + std::string(kTail);
}

// The index is the article's position in album.articles, from 0, not its number, and must be below
// the list's size.
std::string ArticlePage(const AlbumContents& album, size_t index) {
    const ArticleEntry& a = album.articles[index];
    std::string html = Head(a.title);
    html += Turns(album, index);
    html += "<h1>" + HtmlEscaped(a.title) + "</h1>\n";
    html += "<p class=\"files\"><a href=\"" + UrlOf(a.text_file) + "\">The text</a> (UTF-8) &middot; <a href=\"" +
            UrlOf(a.raw_file) + "\">as the reader exports it</a> (code page 437, CR LF)</p>\n";
    html += "<div class=\"pages\">\n";
    const size_t pages = a.pictures.size();
    for (size_t p = 0; p < pages; ++p) {
        const std::string caption = "Page " + std::to_string(p + 1) + " of " + std::to_string(pages);
        html += Picture(a.pictures[p], 640, 480, a.title + ", " + caption, caption);
    }
    html += "</div>\n<section class=\"text\">\n<h2>Text</h2>\n<pre>" + HtmlEscaped(a.text) +
            "</pre>\n</section>\n";
    html += Turns(album, index);
    return html + std::string(kTail);
}

// The class names must match those the page functions write. A link's height of 3.3333% is
// kRowPercent again, so the two change together. In the grids, min(100%, ...) lets a column shrink
// when the window is narrower than 560 or 320 pixels.
std::string StyleSheet() {
    return R"(/* The album of the issue: pictures that fit the window, phone or desk. */
html { background: #101418; color: #d8dde2; }
body { margin: 0 auto; max-width: 1312px; padding: 12px; font: 16px/1.5 sans-serif; }
a { color: #7fd4ff; }
h1 { font-size: 1.5em; margin: 0.3em 0; }
h2 { font-size: 1.2em; }
figure { margin: 0; }
figcaption { color: #9aa4ad; font-size: 0.9em; padding: 4px 0 12px; }
img { display: block; width: 100%; height: auto; }
.menus, .pages { display: grid; gap: 16px; grid-template-columns: repeat(auto-fill, minmax(min(100%, 560px), 1fr)); }
.title-pages { display: grid; gap: 16px; grid-template-columns: repeat(auto-fill, minmax(min(100%, 320px), 1fr)); }
.title-pages img { image-rendering: pixelated; }
.screen { position: relative; }
/* A menu line's link covers its text row: 16 of the screen's 480 lines. */
.screen a { position: absolute; left: 0; width: 100%; height: 3.3333%; color: transparent;
            overflow: hidden; white-space: nowrap; text-decoration: none; }
.screen a:hover, .screen a:focus { background: rgba(0, 255, 255, 0.25); outline: 2px solid #0ff; }
.turns { display: flex; flex-wrap: wrap; justify-content: space-between; gap: 8px; margin: 8px 0; }
.contents span { color: #9aa4ad; font-size: 0.9em; }
pre { overflow-x: auto; background: #000; padding: 8px; font: 13px/1.25 monospace; }
)";
}
