// The DOS file calls on the page's file system, which holds the issue's
// two files (fetched from beside the page, or picked by the person) in
// memory. An export the program writes there is offered to the person as a
// download under its own name, its bytes as the program wrote them.
#include <emscripten.h>

#include <string>

#include "machine/machine.h"

// clang-format off
EM_JS(void, web_offer_download, (const char* name), {
    Module.page.offerDownload(UTF8ToString(name));
});
// clang-format on

namespace machine::web {
namespace {

// The export's name for its download: NoteExport comes once it is closed.
std::string last_created;

}  // namespace
}  // namespace machine::web

namespace machine {

// Nothing in memory can hold an open: a plain open is a DOS open here.
std::FILE* DosOpenForReading(const char* name) { return std::fopen(name, "rb"); }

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
