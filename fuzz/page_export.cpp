// The page path on arbitrary page bytes: an ArticleBuffer of any content
// and a page count of 1..39 (the most the buffer holds), one of its pages
// drawn with DrawArticlePage and the article saved with ExportArticle, on
// a fresh headless machine in the 640x480 mode. The run takes place in a
// directory of its own that holds the sample issue's archive (the pictures
// of article 42 are read from it). Beyond the sanitizers: the export file
// is the one the table names, holds 20 lines a page (each one to 80
// characters and CR LF), the trace says its size, and nothing else appears
// in the directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "app/article_export.h"
#include "app/article_reader.h"
#include "app/browser_state.h"
#include "display/frame_buffer.h"
#include "fuzz_support.h"
#include "input/mouse.h"
#include "resources/issue_lookups.h"
#include "resources/page_format.h"

namespace {

constexpr uint32_t kMostPages = 39;  // 39 x 1640 bytes fit the 65535 of the ArticleBuffer
std::set<std::string> allowed;

std::string ExportName(uint8_t article) {
    char name[kExportFileNameBytes];
    ExportFileName(ExportNameRecord(article), name);
    return name;
}

void CheckDirectory() {
    for (const std::string& name : fuzz::FolderEntries()) {
        if (allowed.count(name) == 0) fuzz::Broken("a file other than an export was written");
    }
}

// Start-up as far as the browsing phase needs it, on a fresh machine.
void StartBrowsingPhase() {
    fuzz::FreshMachine();
    InitVesa();
    MousePresent = ResetMouse() == 0xFFFF ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder();
    if (symlink(ZINDO_FUZZ_ISSUE_DIR "/zelkofru.n", "zelkofru.n") != 0) fuzz::Broken("no archive");
    allowed.insert("zelkofru.n");
    for (uint8_t a = 1; a <= kArticleCount; ++a) allowed.insert(ExportName(a));
    StartBrowsingPhase();
    AllocatePictureScratch();
    LoadFont();
    InitBrowserState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint32_t count = 1 + in.Below(kMostPages, in.Byte());
    const uint8_t page = static_cast<uint8_t>(1 + in.Below(count, in.Byte()));
    const uint8_t article = static_cast<uint8_t>(1 + in.Below(kArticleCount, in.Byte()));

    std::memset(ArticleBuffer, 0, kArticleBufferBytes);
    std::memcpy(ArticleBuffer, in.Rest(), std::min<size_t>(in.RestSize(), kArticleBufferBytes));
    BrowserState.CurrentArticle = article;
    BrowserState.ArticlePage = page;
    BrowserState.ArticlePageCount = static_cast<int32_t>(count);

    StartBrowsingPhase();
    try {
        DrawArticlePage(page);
        ExportArticle(article);
    } catch (const testsupport::MachineExit& e) {
        fuzz::Broken("the program ended while drawing or saving a page");
    }

    const std::string name = ExportName(article);
    struct stat file;
    if (stat(name.c_str(), &file) != 0) fuzz::Broken("no export file");
    const uint64_t lines = uint64_t{count} * kLinesPerPage;
    if (uint64_t(file.st_size) < lines * 3 || uint64_t(file.st_size) > lines * (kColumnsPerLine + 2))
        fuzz::Broken("the export holds other than 20 lines a page");
    const std::string& last = machine::headless::TraceLines().back();
    if (last.substr(last.find(' ') + 1) != "export " + std::to_string(file.st_size))
        fuzz::Broken("the trace does not say the export's size");
    CheckDirectory();
    return 0;
}
