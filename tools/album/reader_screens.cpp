#include "reader_screens.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/article_export.h"
#include "app/article_reader.h"
#include "app/browser_state.h"
#include "app/exit_codes.h"
#include "app/menu_browser.h"
#include "app/startup.h"
#include "app/title_sequence.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "machine/pc/bios_keyboard.h"
#include "machine/host/dos_files.h"
#include "resources/archive.h"
#include "resources/issue_lookups.h"
#include "stop_signals.h"

namespace headless = machine::headless;

ReaderStopped::ReaderStopped(int exit_code)
    : std::runtime_error("the reader stopped with exit code " + std::to_string(exit_code) +
                         (exit_code == kExitArchiveIo ? std::string(" (") + kArchiveName + " could not be read)" : "")),
      code(exit_code) {}

namespace {

// Plenty for the title's twelve pages and the start-up; the reader's own
// time is virtual and costs nothing while nobody waits on it.
constexpr uint64_t kNoLimitMs = 24ull * 3600 * 1000;

struct StartUpDone {};

std::function<void(int, const ScreenFrame&)> title_sink;
uint32_t title_frames = 0;   // frames shown in the 320x200 mode so far
int title_pictures = 0;      // pictures handed on: the screen, then the pages
ScreenFrame candidate;       // held until the next frame shows it at rest
ScreenFrame menu_page_1;
ScreenFrame drawn;           // the latest page drawn after the start-up
int saved_stdout = -1;

uint32_t WantedTitleFrame(int picture) {
    if (picture == 0) return kTitleFadedInFrame;
    return kFirstTitlePageFrame + kFramesPerTitlePage * static_cast<uint32_t>(picture - 1);
}

bool PaletteAtRest(const ScreenFrame& frame) {
    return frame.dac.size() == sizeof PaletteBuffer &&
           std::memcmp(frame.dac.data(), PaletteBuffer, sizeof PaletteBuffer) == 0;
}

[[noreturn]] void ReaderExited(int code) { throw ReaderStopped(code); }

// A picture is taken at its frame and handed on once the frame after it
// shows the same pixels through the palette the program means to show:
// the screen stands still there, between two fades or wipes.
void WatchStartUp(uint32_t, const ScreenFrame& frame) {
    if (frame.width == 320 && title_pictures <= TitleTextPageCount()) {
        ++title_frames;
        const uint32_t wanted = WantedTitleFrame(title_pictures);
        if (title_frames == wanted) candidate = frame;
        if (title_frames == wanted + 1) {
            if (frame.rgb != candidate.rgb || !PaletteAtRest(frame)) {
                throw std::runtime_error("the title was not at rest at its frame " +
                                         std::to_string(wanted));
            }
            title_sink(title_pictures, candidate);
            ++title_pictures;
            // Any key ends the title once its last page has been seen.
            if (title_pictures > TitleTextPageCount()) headless::TypeText("x");
        }
        return;
    }
    // The start-up's last step installs the keyboard handler: the frame of
    // the menu loop's first retrace is menu page 1 after its fade-in.
    if (frame.width == 640 && machine::keyboard::KeyboardHandlerInstalled()) {
        menu_page_1 = frame;
        throw StartUpDone{};
    }
}

void SilenceConsole() {
    // The quick setup's dialog goes to the console, which is standard output.
    std::fflush(stdout);
    saved_stdout = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}

void RestoreConsole() {
    if (saved_stdout < 0) return;
    std::fflush(stdout);
    dup2(saved_stdout, STDOUT_FILENO);
    close(saved_stdout);
    saved_stdout = -1;
}

// The frame the next retrace shows: the fades upload their last step after
// their last retrace.
const ScreenFrame& ShownAfterFadeIn() {
    WaitRetrace(1);
    drawn = headless::LastShownFrame();
    return drawn;
}

}  // namespace

int TitleTextPageCount() {
    return kTitlePageCount;
}

void RunStartUp(const std::function<void(int, const ScreenFrame&)>& title_picture) {
    headless::Options options;
    options.mouse = false;
    options.limit_ms = kNoLimitMs;
    headless::Configure(options);
    InstallStopSignals();  // in place of the machine's, which would stop only the reader
    headless::SetExitHook(ReaderExited);
    title_sink = title_picture;
    title_frames = 0;
    title_pictures = 0;
    headless::TypeText("5");  // the quick setup's "No sound"
    headless::SetRetraceObserver(WatchStartUp);
    SilenceConsole();
    try {
        ProgramMain();
    } catch (const StartUpDone&) {
    } catch (...) {
        headless::SetRetraceObserver(nullptr);
        throw;
    }
    headless::SetRetraceObserver(nullptr);
}

// Turning to a page is what Left and Right do in the menu: the page number
// first, then the page drawn between its two fades.
const ScreenFrame& MenuPageScreen(uint8_t page) {
    if (page == 1) return menu_page_1;
    BrowserState.MenuPage = page;
    DrawMenuPage(page);
    return ShownAfterFadeIn();
}

void OpenArticle(uint8_t article) {
    BrowserState.CurrentArticle = article;
    LoadArticle(article);
}

int32_t OpenArticlePageCount() { return BrowserState.ArticlePageCount; }
const uint8_t* OpenArticlePages() { return ArticleBuffer; }

const ScreenFrame& ArticlePageScreen(uint8_t page) {
    BrowserState.ArticlePage = page;
    DrawArticlePage(page);
    return ShownAfterFadeIn();
}

// The export writes into the current directory, which is also where the
// reader finds its archive: it is there only while the export runs.
std::string ExportOpenArticle(const std::filesystem::path& folder) {
    const int issue = open(".", O_RDONLY | O_DIRECTORY);
    if (issue < 0 || chdir(folder.c_str()) != 0) {
        if (issue >= 0) close(issue);
        throw std::runtime_error("cannot enter " + folder.string() + ": " + std::strerror(errno));
    }
    // The export folder is the album's own, and every export name in it
    // is new.
    machine::files::SetCreateRule(machine::host::Replacement{.new_name_only = true});
    ExportArticle(BrowserState.CurrentArticle);
    const bool back = fchdir(issue) == 0;
    close(issue);
    if (!back) throw std::runtime_error(std::string("cannot return to the issue's folder: ") +
                                        std::strerror(errno));
    char name[kExportFileNameBytes];
    ExportFileName(ExportNameRecord(BrowserState.CurrentArticle), name);
    return name;
}

void EndReader() {
    headless::SetRetraceObserver(nullptr);
    headless::SetExitHook(nullptr);
    RestoreConsole();
}
