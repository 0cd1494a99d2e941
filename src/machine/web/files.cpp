// The DOS file calls on the page's file system, which holds the issue's
// two files (fetched from beside the page, or picked by the person) in
// memory. The page fetches them while the program starts: an open of one
// waits until it has come or is known to be absent. An export the program
// writes there is offered to the person as a download under its own name,
// its bytes as the program wrote them.
#include <emscripten.h>

#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/web/web_machine.h"

// clang-format off
EM_ASYNC_JS(void, web_file_ready, (const char* name), {
    await Module.page.fileReady(UTF8ToString(name));
});
EM_JS(void, web_offer_download, (const char* name), {
    Module.page.offerDownload(UTF8ToString(name));
});
// clang-format on

namespace machine::web {
namespace {

// The export's name for its download: NoteExport comes once it is closed.
std::string last_created;
std::vector<std::string> failed_reads;

}  // namespace

const std::vector<std::string>& FailedReads() { return failed_reads; }

}  // namespace machine::web

namespace machine {

// Nothing in memory can hold an open: a plain open is a DOS open here,
// once the page has the file.
std::FILE* DosOpenForReading(const char* name) {
    web_file_ready(name);
    std::FILE* file = std::fopen(name, "rb");
    if (!file) {
        bool known = false;
        for (const std::string& failed : web::failed_reads) known = known || failed == name;
        if (!known) web::failed_reads.emplace_back(name);
    }
    return file;
}

std::FILE* DosCreate(const char* name) {
    std::FILE* file = std::fopen(name, "wb");
    web::last_created = file ? name : "";
    return file;
}

// The export is complete and closed: its file is what the person gets.
void NoteExport(uint32_t) {
    if (!web::last_created.empty()) web_offer_download(web::last_created.c_str());
}

}  // namespace machine
