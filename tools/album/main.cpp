// zindo-album DIR: the whole issue as pictures, text and web pages, run in
// the folder that holds the issue, as the reader is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "album_folder.h"
#include "app/page_redraw.h"
#include "export_text.h"
#include "machine/host/command_line_words.h"
#include "picture_pool.h"
#include "progress.h"
#include "reader_screens.h"
#include "resources/archive.h"
#include "resources/issue_lookups.h"
#include "stop_signals.h"
#include "web_pages.h"

namespace {

constexpr char kUsage[] =
    "usage: zindo-album DIR\n"
    "\n"
    "Run in the folder that holds the issue (zelkofru.n). Writes into DIR, as the\n"
    "reader itself draws them on the headless machine:\n"
    "  pictures/  the title screen and its text pages, every menu page and every\n"
    "             article page as PNG, each as shown once it has faded in\n"
    "  text/      every article as UTF-8 text, under its export name\n"
    "  raw/       the same articles as the reader's export writes them\n"
    "  index.html the menu pages with their lines linked, a page per article\n"
    "\n"
    "The album is made in a hidden folder beside DIR and takes DIR's place when it\n"
    "is whole. An existing DIR is replaced only when it is empty or holds an earlier\n"
    "album and nothing else, as the list of its files (DIR/.zindo-album) says.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

// Failures while the album is made, or while help or version is printed, give 1; a wrong command
// line gives 2 before any folder is touched.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The archive must be there, readable and of the layout before the
// reader is started: a short archive would only show pages of zeros. Only
// a regular file is: a FIFO would hold the album at its open, a device
// would never end.
void CheckArchive() {
    // O_NONBLOCK lets the open of a FIFO return at once so that fstat can refuse it, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = open(kArchiveName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throw std::runtime_error(std::string(kArchiveName) + ": " + std::strerror(errno) +
                                 " (run zindo-album in the folder that holds the issue)");
    }
    struct stat st;
    // The check is made on the open descriptor, so it is about the very file that is read below,
    // even if the name is given to another meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw std::runtime_error(std::string(kArchiveName) + ": not a regular file");
    }
    std::string bytes(kArchiveBytes, '\0');
    size_t got = 0;
    bool failed = false;
    // One read may return less than asked. Zero means the file ended early and is reported below
    // with its length; a negative result is a read error. Reading stops at kArchiveBytes, so a
    // longer file passes.
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        got += size_t(n);
    }
    close(fd);
    if (failed) throw std::runtime_error(std::string(kArchiveName) + ": cannot be read");
    if (got < kArchiveBytes) {
        throw std::runtime_error(std::string(kArchiveName) + ": " + std::to_string(got) +
                                 " bytes where the issue's archive holds " + std::to_string(kArchiveBytes));
    }
}

// Strips blanks only, at both ends: in "  Intro  " first is 2 and the last letter is at 6, so 5
// characters are kept. An all-blank line gives "", which MakeArticles replaces by a numbered
// title.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The total for the progress display. The title, menu and article steps each call ShowProgress
// once per picture, so a new kind of picture needs a term here too. The last term is used as the
// page count of all articles together.
int TotalPictures() {
    return 1 + TitleTextPageCount() + kMenuPageCount + ArticlePageStart[kArticleCount];
}

// The callback gets index 0 for the title screen and higher ones for its text pages. Names are
// kept in the order they arrive, and the summary in MakeAlbum counts one of them as the title
// screen.
void MakeTitlePictures(AlbumFolder& folder, PicturePool& pool, AlbumContents& album) {
    RunStartUp([&](int index, const ScreenFrame& frame) {
        const std::string name =
            index == 0 ? "pictures/title.png" : "pictures/title-" + FormatTwoDigits(index) + ".png";
        pool.Write(folder, name, frame);
        album.title_pictures.push_back(name);
        ShowProgress("the title", index == 0 ? "title screen" : "title page " + std::to_string(index));
    });
}

// Has to run before MakeArticles, which takes the article titles from the links collected here.
// Pages count from 1, rows from 0.
void MakeMenuPictures(AlbumFolder& folder, PicturePool& pool, AlbumContents& album) {
    for (int n = 1; n <= kMenuPageCount; ++n) {
        const uint8_t page = static_cast<uint8_t>(n);
        MenuPageEntry entry;
        entry.picture = "pictures/menu-" + std::to_string(n) + ".png";
        pool.Write(folder, entry.picture, MenuPageScreen(page));
        for (uint8_t row = 0; row < kLinesPerPage; ++row) {
            const uint8_t link = MenuLink(page, row);
            // Values outside 1 to kArticleCount lead to no article page, so such a line stays in
            // the picture but gets no link.
            if (link < 1 || link > kArticleCount) continue;
            entry.links.push_back(
                {row, link, Trimmed(GlyphsToUtf8(MenuPages + PageCharOffset(page, row, 0), kColumnsPerLine))});
        }
        album.menu_pages.push_back(entry);
        ShowProgress("the menu pages", "menu page " + std::to_string(n));
    }
}

// For each article: open it, export it, check the export against its pages, write the text, then
// draw the pages. The calls on the open article depend on OpenArticle having come first in the
// same round.
void MakeArticles(AlbumFolder& folder, PicturePool& pool, AlbumContents& album) {
    std::map<int, std::string> titles;
    // emplace keeps the first label when several menu lines lead to the same article.
    for (const MenuPageEntry& page : album.menu_pages)
        for (const MenuLineLink& link : page.links) titles.emplace(link.article, link.label);
    std::map<std::string, int> names;
    for (int a = 1; a <= kArticleCount; ++a) {
        ArticleEntry entry;
        entry.number = a;
        entry.title = titles.count(a) && !titles[a].empty() ? titles[a] : "Article " + FormatTwoDigits(a);
        entry.page = "article-" + FormatTwoDigits(a) + ".html";
        OpenArticle(static_cast<uint8_t>(a));

        // The export is silent about errors, as the reader is; the reason its
        // write failed is still in errno when it returns.
        errno = 0;
        const std::string name = ExportOpenArticle(folder.work / "raw");
        // Taken at once, since later calls may set errno themselves.
        const int export_error = errno;
        // Two articles with one export name would share one file in raw/ and one in text/. When
        // the insertion fails, names still holds the earlier article, which the message names.
        if (!names.emplace(name, a).second) {
            throw std::runtime_error("articles " + std::to_string(names[name]) + " and " +
                                     std::to_string(a) + " share the export name " + name);
        }
        entry.raw_file = "raw/" + name;
        entry.text_file = "text/" + name;
        // Always throws, so the code after a call runs only for a good export. A saved errno gives
        // the more exact reason and wins over the text passed in.
        const auto export_failed = [&](const std::string& otherwise) {
            if (export_error == 0) throw std::runtime_error(otherwise);
            throw std::runtime_error("cannot write " + (folder.work / entry.raw_file).string() +
                                     " (the export of article " + std::to_string(a) +
                                     "): " + std::strerror(export_error));
        };
        if (!std::filesystem::is_regular_file(folder.work / entry.raw_file))
            export_failed("the export of article " + std::to_string(a) + " (" + name + ") wrote no file");
        CountAlbumFile(folder, entry.raw_file);
        // This is also the check of the export: a file that is short, or differs from the open
        // pages, makes it return false. On success entry.text holds the UTF-8 text written just
        // below.
        if (!ExportToText(OpenArticlePages(), OpenArticlePageCount(),
                          ReadAlbumFile(folder, entry.raw_file), entry.text)) {
            export_failed("the export of article " + std::to_string(a) + " (" + name +
                          ") does not hold its pages");
        }
        WriteAlbumFile(folder, entry.text_file, entry.text);

        for (int32_t p = 1; p <= OpenArticlePageCount(); ++p) {
            const std::string picture = "pictures/article-" + FormatTwoDigits(a) + "-" + FormatTwoDigits(p) + ".png";
            pool.Write(folder, picture, ArticlePageScreen(static_cast<uint8_t>(p)));
            entry.pictures.push_back(picture);
            ShowProgress("the articles", "article " + std::to_string(a) + " page " + std::to_string(p));
        }
        album.articles.push_back(entry);
    }
}

// index.html goes last: the album is not whole before it is.
void WriteWebPages(AlbumFolder& folder, const AlbumContents& album) {
    WriteAlbumFile(folder, "style.css", StyleSheet());
    WriteAlbumFile(folder, "title.html", TitlePage(album));
    for (size_t i = 0; i < album.articles.size(); ++i)
        WriteAlbumFile(folder, album.articles[i].page, ArticlePage(album, i));
    WriteAlbumFile(folder, "index.html", IndexPage(album));
}

// Runs the whole job and returns the exit code. The folder and the contents are declared outside
// the try block because the failure path needs the folder and the summary needs both.
int MakeAlbum(const std::string& dir) {
    const auto start = std::chrono::steady_clock::now();
    AlbumFolder folder;
    AlbumContents album;
    // Installed before any work starts, so that a stop is noted and the work folder can still be
    // removed.
    InstallStopSignals();
    try {
        CheckArchive();
        folder = PrepareAlbumFolder(dir);
        StartProgress(TotalPictures());
        {
            // Ended before the catch below: no encoder writes into a work
            // folder being discarded.
            PicturePool pool;
            MakeTitlePictures(folder, pool, album);
            MakeMenuPictures(folder, pool, album);
            MakeArticles(folder, pool, album);
            // Waits for the encoders, then fills in the size and hash that PicturePool::Write left
            // at 0. This must come before CommitAlbumFolder, which writes those values into the
            // list.
            pool.Finish(folder);
        }
        EndReader();
        EndProgress();
        WriteWebPages(folder, album);
        CommitAlbumFolder(folder);
        // Comes last because leftovers are compared with the files this run wrote.
        SweepLeftovers(folder);
    } catch (const std::exception& e) {
        // This path is also taken when the reader was never started or has already ended, and when
        // the folder is still empty because CheckArchive failed. The three calls have to cope with
        // that.
        EndReader();
        EndProgress();
        DiscardAlbumFolder(folder);
        // After a failure there is no finished album to compare the leftovers with, so they are
        // only named.
        for (const std::filesystem::path& left : folder.leftovers)
            std::fprintf(stderr, "zindo-album: %s was left by an earlier run that was stopped\n", left.c_str());
        // A failure that a stop brought about is the stop.
        const int stop = StopSignal();
        std::fprintf(stderr, "zindo-album: %s\nzindo-album: no album written\n",
                     stop != 0 ? AlbumStopped(stop).what() : e.what());
        if (stop != 0) EndByStopSignal(stop);
        return kExitFailed;
    }
    // A stop while the album took DIR's place: the album stands whole, and
    // the process still ends as the signal asked.
    if (const int stop = StopSignal(); stop != 0) EndByStopSignal(stop);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t article_pages = 0;
    for (const ArticleEntry& a : album.articles) article_pages += a.pictures.size();
    // Counted from what was recorded, not from TotalPictures, so the summary tells what was really
    // made.
    const size_t pictures = album.title_pictures.size() + album.menu_pages.size() + article_pages;
    std::printf("zindo-album: %s\n", folder.target.c_str());
    std::printf("  %zu pictures: the title screen and %zu title pages, %zu menu pages, %zu article pages\n",
                pictures, album.title_pictures.size() - 1, album.menu_pages.size(), article_pages);
    std::printf("  %zu articles as UTF-8 text and as the reader exports them\n", album.articles.size());
    // The 2 stands for index.html and title.html; style.css is no page and shows up only in the
    // file count.
    std::printf("  %zu web pages: index.html, title.html and one per article\n", album.articles.size() + 2);
    std::printf("  %llu bytes in %d files, %.1f s\n", static_cast<unsigned long long>(folder.bytes),
                folder.files, seconds);
    return 0;
}

}  // namespace

// A word without an option name is DIR. Errors are handled before help and version, so a wrong
// command line gives kExitUsage even if it also holds --help.
int main(int argc, char** argv) {
    constexpr machine::host::OptionName kOptions[] = {{"--help"}, {"-h"}, {"--version"}};
    std::vector<machine::host::CommandLineWord> words;
    std::string error;
    std::string dir;
    bool help = false, version = false;
    if (machine::host::SplitCommandLine(argc, argv, kOptions, words, error)) {
        for (const auto& [option, value] : words) {
            // A second DIR is refused rather than replacing the first. An empty argument leaves
            // dir empty and so ends as "no DIR given".
            if (option.empty() && !dir.empty()) {
                error = "one DIR only, not also '" + std::string(value) + "'";
                break;
            }
            if (option.empty()) dir = value;
            help = help || option == "--help" || option == "-h";
            version = version || option == "--version";
        }
        if (error.empty() && dir.empty() && !help && !version) error = "no DIR given";
    }
    if (!error.empty()) {
        machine::host::ReportUsageError("zindo-album", "zindo-album", error);
        return kExitUsage;
    }
    if (help || version) {
        // Help wins when both are asked for, and a DIR given beside either is ignored. Output that
        // cannot be written counts as a failure.
        const std::string text = help ? kUsage : "zindo-album " ZINDO_VERSION "\n";
        return machine::host::WriteStandardOutput("zindo-album", text) ? 0 : kExitFailed;
    }
    return MakeAlbum(dir);
}
