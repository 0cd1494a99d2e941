// The album of the sample issue against the reader as zindo-replay runs it:
// the same screens pixel for pixel, the same exports, and web pages whose
// every link leads somewhere and that a browser shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "album_manifest.h"
#include "album_run.h"
#include "app/article_export.h"
#include "app/title_sequence.h"
#include "cp437.h"
#include "resources/issue_lookups.h"
#include "support/png_read.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

using albumtest::FilesUnder;
using albumtest::ProcessRun;
using testsupport::RgbImage;
using testsupport::TempDir;

namespace fs = std::filesystem;

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

std::string ExportName(int article) {
    char name[kExportFileNameBytes];
    ExportFileName(ExportNameRecord(static_cast<uint8_t>(article)), name);
    return name;
}

// A tour of the whole issue for zindo-replay, without a mouse: the title
// caught at rest (its mode is set at time 0, a frame every 14286 us; the
// faded-in picture shows at frames 34..36, page k whole from frame
// 135 + 381 (k - 1) for 281 frames), then every menu page, then every
// article page by page from article 1 on, exporting each.
class Tour {
public:
    Tour() {
        Event(0, "type 5");
        Event(490, "shot title.png");
        for (int k = 1; k <= kTitlePageCount; ++k) {
            const uint64_t frame = kFirstTitlePageFrame + kFramesPerTitlePage * uint64_t(k - 1) + 140;
            Event(frame * 14286 / 1000, "shot title-" + TwoDigits(k) + ".png");
        }
        now_ms_ += 200;
        Event(now_ms_, "type x");
        now_ms_ += 4000;  // the menu is up long before

        Shot("menu-1.png");
        for (int n = 2; n <= 5; ++n) Press("Right").Shot("menu-" + std::to_string(n) + ".png");
        for (int n = 2; n <= 5; ++n) Press("Left");
        // Up marks the last line, and eleven more the line of article 1.
        for (int row = 19; row >= 8; --row) Press("Up", 100);
        Press("Enter");
        for (int a = 1; a <= kArticleCount; ++a) {
            Shot("article-" + TwoDigits(a) + "-01.png");
            for (int p = 2; p <= ArticlePageTotal(uint8_t(a)); ++p)
                Press("Right").Shot("article-" + TwoDigits(a) + "-" + TwoDigits(p) + ".png");
            Press("S", 200);
            if (a < kArticleCount) Press("Down");
        }
        Press("Esc").Press("Esc");
    }
    const std::string& Text() const { return text_; }

private:
    void Event(uint64_t ms, const std::string& event) {
        now_ms_ = ms;
        text_ += std::to_string(ms) + " " + event + "\n";
    }
    Tour& Press(const std::string& key, uint64_t gap_ms = 500) {
        Event(now_ms_, "key " + key + " down");
        Event(now_ms_ + 40, "key " + key + " up");
        now_ms_ += gap_ms;
        return *this;
    }
    Tour& Shot(const std::string& name) {
        Event(now_ms_, "shot " + name);
        return *this;
    }
    std::string text_;
    uint64_t now_ms_ = 0;
};

// The export as a browser should show it: each glyph as its character
// (00h a space), CR LF as LF.
std::string ExportAsUtf8(const std::string& exported, size_t& lines) {
    std::string text;
    lines = 0;
    size_t at = 0;
    while (at < exported.size()) {
        const size_t end = exported.find("\r\n", at);
        if (end == std::string::npos) return "(no line end)";
        for (size_t i = at; i < end; ++i) {
            const uint8_t b = static_cast<uint8_t>(exported[i]);
            const char32_t c = b == 0 ? U' ' : kCp437ToUnicode[b];
            if (c < 0x80) {
                text += char(c);
            } else if (c < 0x800) {
                text += char(0xC0 | (c >> 6));
                text += char(0x80 | (c & 0x3F));
            } else {
                text += char(0xE0 | (c >> 12));
                text += char(0x80 | ((c >> 6) & 0x3F));
                text += char(0x80 | (c & 0x3F));
            }
        }
        text += '\n';
        ++lines;
        at = end + 2;
    }
    return text;
}

class SampleAlbum : public ::testing::Test {
protected:
    void SetUp() override {
        albumtest::CopySampleIssue(issue_);
        album_ = (issue_.path() / "album").string();
        // An earlier album stands there, one file of which this album no
        // longer writes: its list of files vouches for all of it, so it is
        // replaced whole.
        fs::create_directory(album_);
        const std::string index = "<head><meta name=\"generator\" content=\"zindo-album\">";
        const std::string stale = "from an earlier run";
        issue_.WriteFile("album/index.html", index);
        issue_.WriteFile("album/stale.txt", stale);
        std::vector<ManifestEntry> earlier;
        for (const auto& [name, bytes] : {std::pair{"index.html", index}, std::pair{"stale.txt", stale}}) {
            ContentHash hash;
            hash.Add(bytes);
            earlier.push_back({name, bytes.size(), hash.Value()});
        }
        issue_.WriteFile(std::string("album/") + kManifestName, ManifestText(earlier));
        run_ = albumtest::RunAlbum(issue_.path().string(), {"album"});
        ASSERT_EQ(run_.exit_code, 0) << run_.err;
        ASSERT_FALSE(issue_.Exists("album/stale.txt"));
    }
    TempDir issue_;
    std::string album_;
    ProcessRun run_;
};

TEST_F(SampleAlbum, PicturesAndTextsAreTheReadersOwn) {
    TempDir replay;
    albumtest::CopySampleIssue(replay);
    const testsupport::ReplayRun tour =
        testsupport::RunReplay(replay, Tour().Text(), {"--no-mouse", "--limit", "2000000"});
    ASSERT_EQ(tour.exit_code, 0) << tour.err;
    ASSERT_EQ(tour.Events("mode 13").size(), 2u);
    ASSERT_EQ(testsupport::TimeOf(tour.Events("mode 13").front()), 0u);
    ASSERT_EQ(MenuLink(1, 8), 1);

    // The same pictures by name, and the same pixels.
    std::vector<std::string> expected = {"title.png"};
    for (int k = 1; k <= kTitlePageCount; ++k) expected.push_back("title-" + TwoDigits(k) + ".png");
    for (int n = 1; n <= 5; ++n) expected.push_back("menu-" + std::to_string(n) + ".png");
    for (int a = 1; a <= kArticleCount; ++a)
        for (int p = 1; p <= ArticlePageTotal(uint8_t(a)); ++p)
            expected.push_back("article-" + TwoDigits(a) + "-" + TwoDigits(p) + ".png");
    std::vector<std::string> pictures;
    for (const std::string& f : FilesUnder(album_ + "/pictures")) pictures.push_back(f);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(pictures, expected);
    EXPECT_EQ(expected.size(), 321u);

    int compared = 0;
    for (const std::string& name : pictures) {
        RgbImage ours, shot;
        ASSERT_TRUE(testsupport::ReadPng(album_ + "/pictures/" + name, ours)) << name;
        ASSERT_TRUE(testsupport::ReadPng(replay.Path(name), shot)) << name << "\n" << tour.err;
        const bool small = name.rfind("title", 0) == 0;
        EXPECT_EQ(ours.width, small ? 320 : 640) << name;
        EXPECT_EQ(ours.height, small ? 200 : 480) << name;
        EXPECT_EQ(ours.width, shot.width) << name;
        EXPECT_EQ(ours.height, shot.height) << name;
        EXPECT_TRUE(ours.rgb == shot.rgb) << name << " differs from the reader's screen";
        ++compared;
    }
    EXPECT_EQ(compared, 321);

    // The pictures of article 42, page 3 and its neighbours differ where the
    // seascape lies.
    RgbImage page2, page3;
    ASSERT_TRUE(testsupport::ReadPng(album_ + "/pictures/article-42-02.png", page2));
    ASSERT_TRUE(testsupport::ReadPng(album_ + "/pictures/article-42-03.png", page3));
    EXPECT_NE(std::vector<uint8_t>(page2.At(0, 60), page2.At(0, 260)),
              std::vector<uint8_t>(page3.At(0, 60), page3.At(0, 260)));

    // Every article: the raw file is the reader's export, the text that
    // export in UTF-8, 20 lines a page.
    ASSERT_EQ(tour.Events("export").size(), size_t(kArticleCount));
    for (int a = 1; a <= kArticleCount; ++a) {
        const std::string name = ExportName(a);
        const std::string exported = replay.ReadFile(name);
        ASSERT_FALSE(exported.empty()) << name;
        EXPECT_EQ(ReadFile(fs::path(album_) / "raw" / name), exported) << name;
        size_t lines = 0;
        const std::string text = ExportAsUtf8(exported, lines);
        EXPECT_EQ(lines, 20u * size_t(ArticlePageTotal(uint8_t(a)))) << name;
        EXPECT_EQ(ReadFile(fs::path(album_) / "text" / name), text) << name;
    }
    // The glyph chart shows the glyphs below 20h as the screen draws them.
    const std::string chart = ReadFile(fs::path(album_) / "text" / ExportName(9));
    for (const char* glyph : {"☺", "☻", "♥", "♪", "◙", "⌂"}) EXPECT_NE(chart.find(glyph), std::string::npos) << glyph;
    EXPECT_EQ(chart.find('\r'), std::string::npos);
    EXPECT_EQ(chart.find('\0'), std::string::npos);
}

// ---- the web pages ----

struct Link {
    std::string target;
    std::string rest;  // what follows the attribute, up to the tag's end
};

// Every href="…" and src="…" with the rest of its tag, scanned by hand.
std::vector<Link> LinksOf(const std::string& html) {
    std::vector<Link> links;
    size_t at = 0;
    for (;;) {
        const size_t href = html.find("href=\"", at), src = html.find("src=\"", at);
        const size_t start = std::min(href, src);
        if (start == std::string::npos) break;
        const size_t open = html.find('"', start) + 1;
        const size_t close = html.find('"', open);
        if (close == std::string::npos) break;
        const size_t end = html.find('>', close + 1);
        if (end == std::string::npos) break;
        links.push_back({html.substr(open, close - open), html.substr(close + 1, end - close - 1)});
        at = end + 1;
    }
    return links;
}

std::string PercentDecoded(const std::string& url) {
    std::string path;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size()) {
            path += char(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += url[i];
        }
    }
    return path;
}

// The figure of one menu page: its picture and the links over it.
std::string MenuFigure(const std::string& index, int page) {
    const size_t img = index.find("src=\"pictures/menu-" + std::to_string(page) + ".png\"");
    if (img == std::string::npos) return "";
    return index.substr(img, index.find("</figure>", img) - img);
}

std::string RowTop(int row) {
    char text[32];
    std::snprintf(text, sizeof text, "top:%.4f%%", 100.0 * 16 * row / 480);
    return text;
}

TEST_F(SampleAlbum, WebPagesLinkEverythingAndShowInABrowser) {
    // Every link and picture of every page is a file of the album, and a
    // fragment names an element of its page.
    int pages = 0, links = 0;
    for (const std::string& name : FilesUnder(album_)) {
        if (name.size() < 5 || name.substr(name.size() - 5) != ".html") continue;
        ++pages;
        const std::string html = ReadFile(fs::path(album_) / name);
        EXPECT_NE(html.find("<meta name=\"viewport\""), std::string::npos) << name;
        EXPECT_EQ(html.find("<script"), std::string::npos) << name;
        for (const Link& link : LinksOf(html)) {
            ++links;
            const size_t hash = link.target.find('#');
            const std::string file = link.target.substr(0, hash);
            if (hash != std::string::npos) {
                const std::string id = link.target.substr(hash + 1);
                const std::string page = file.empty() ? html : ReadFile(fs::path(album_) / PercentDecoded(file));
                EXPECT_NE(page.find("id=\"" + id + "\""), std::string::npos) << name << ": " << link.target;
            }
            if (file.empty()) continue;
            const fs::path target = fs::path(album_) / fs::path(name).parent_path() / PercentDecoded(file);
            EXPECT_TRUE(fs::is_regular_file(target)) << name << ": " << link.target;
        }
    }
    EXPECT_EQ(pages, 2 + kArticleCount);
    // Nothing but the album stands beside it, and the summary counts it.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(issue_.path())) beside.push_back(entry.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"album", "frunzelk.o", "zelkofru.n"}));
    // The album's own list vouches for every file in it, as written.
    EarlierAlbum listed;
    EXPECT_EQ(FirstForeignEntry(album_, listed), "");
    EXPECT_EQ(listed.files.size() + 1, FilesUnder(album_).size());
    EXPECT_EQ(listed.folders, (std::vector<std::string>{"text", "raw", "pictures"}));
    EXPECT_NE(run_.out.find("321 pictures"), std::string::npos) << run_.out;
    EXPECT_GT(links, 400);

    // Over each menu picture, in row order, a link for every line that
    // opens an article, on that line's row.
    const std::string index = ReadFile(fs::path(album_) / "index.html");
    for (int page = 1; page <= 5; ++page) {
        std::vector<std::string> want, got;
        for (int row = 0; row < 20; ++row) {
            const int article = MenuLink(uint8_t(page), uint8_t(row));
            if (article != 0) want.push_back("article-" + TwoDigits(article) + ".html " + RowTop(row));
        }
        for (const Link& link : LinksOf(MenuFigure(index, page))) {
            if (link.target.rfind("article-", 0) != 0) continue;
            const size_t top = link.rest.find("top:");
            got.push_back(link.target + " " + link.rest.substr(top, link.rest.find('"', top) - top));
        }
        EXPECT_EQ(got, want) << "menu page " << page;
    }
    // Each article's page: its pictures in order, its neighbours, its text.
    for (int a = 1; a <= kArticleCount; ++a) {
        const std::string html = ReadFile(fs::path(album_) / ("article-" + TwoDigits(a) + ".html"));
        std::vector<std::string> want, got;
        for (int p = 1; p <= ArticlePageTotal(uint8_t(a)); ++p)
            want.push_back("pictures/article-" + TwoDigits(a) + "-" + TwoDigits(p) + ".png");
        for (const Link& link : LinksOf(html))
            if (link.target.rfind("pictures/", 0) == 0) got.push_back(link.target);
        EXPECT_EQ(got, want) << a;
        EXPECT_EQ(html.find("rel=\"prev\" href=\"article-" + TwoDigits(a - 1) + ".html\"") != std::string::npos, a > 1) << a;
        EXPECT_EQ(html.find("rel=\"next\" href=\"article-" + TwoDigits(a + 1) + ".html\"") != std::string::npos,
                  a < kArticleCount) << a;
        bool text = false;
        for (const Link& link : LinksOf(html)) text |= PercentDecoded(link.target) == "text/" + ExportName(a);
        EXPECT_TRUE(text) << a;
    }

    // Headless Chromium opens the index; its screenshot shows the menu
    // pictures, in their own colours, over most of the window.
    const std::string shot = issue_.Path("index-shot.png");
    TempDir profile;
    std::vector<std::string> chromium = {"timeout", "120", "chromium", "--headless", "--disable-gpu"};
    if (geteuid() == 0) chromium.push_back("--no-sandbox");
    for (const char* flag : {"--disable-quic", "--no-first-run", "--disable-background-networking",
                             "--disable-component-update", "--disable-sync", "--hide-scrollbars"})
        chromium.push_back(flag);
    chromium.push_back("--user-data-dir=" + profile.path().string());
    chromium.push_back("--screenshot=" + shot);
    chromium.push_back("--window-size=1312,1000");
    chromium.push_back("file://" + album_ + "/index.html");
    const ProcessRun browser = testsupport::RunProcess(issue_.path().string(), chromium);
    ASSERT_EQ(browser.exit_code, 0) << "chromium (scripts/packages.d/album.txt): " << browser.err;
    RgbImage screen, menu;
    ASSERT_TRUE(testsupport::ReadPng(shot, screen)) << browser.err;
    ASSERT_TRUE(testsupport::ReadPng(album_ + "/pictures/menu-1.png", menu));
    EXPECT_EQ(screen.width, 1312);
    std::set<uint32_t> menu_colours, screen_colours;
    auto key = [](const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; };
    for (size_t i = 0; i < menu.rgb.size(); i += 3) menu_colours.insert(key(&menu.rgb[i]));
    size_t in_menu_colours = 0;
    for (size_t i = 0; i < screen.rgb.size(); i += 3) {
        screen_colours.insert(key(&screen.rgb[i]));
        in_menu_colours += menu_colours.count(key(&screen.rgb[i]));
    }
    EXPECT_GT(screen_colours.size(), 16u);  // not blank
    EXPECT_GT(in_menu_colours, screen.rgb.size() / 3 / 4) << "of " << screen.rgb.size() / 3;
    std::fprintf(stderr, "screenshot: %s (%zu of %zu pixels in menu colours)\n", shot.c_str(),
                 in_menu_colours, screen.rgb.size() / 3);
    if (const char* keep = std::getenv("ZINDO_ALBUM_KEEP_SHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
}

}  // namespace
