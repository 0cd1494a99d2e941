// The host's screenshot: the frame as the machine shows it (the screen's
// own pixels, before the window's scaling) into the person's pictures
// folder, named by the date so shots sort as they were taken; a name
// already taken gets a number, and a file there is never written into.
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "machine/host/png_writer.h"
#include "machine/sdl/host_folders.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

std::string FreeName(const std::string& folder) {
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string base = folder + "/zindo-" + stamp;
    std::string path = base + ".png";
    for (int n = 2; IsFile(path) && n < 100; ++n) path = base + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace

void TakeScreenshot() {
    int w = 0, h = 0;
    const std::vector<uint8_t>* rgb = nullptr;
    if (!ShownFrame(w, h, rgb)) return;
    const std::string path = FreeName(UserFolder("PICTURES"));
    std::string error;
    // Whole on the disk or not there at all: a failed shot leaves no file.
    const host::Replacement whole = {.keep_earlier = true, .sync = true, .stream_to_special = false};
    if (WritePngRgb(path, w, h, rgb->data(), error, whole)) {
        SayInTitle("screenshot saved as " + path);
        LogEvent("screenshot", 1);
    } else {
        SayInTitle("no screenshot: " + error);
        std::fprintf(stderr, "zindo: no screenshot: %s\n", error.c_str());
        LogEvent("screenshot", 0);
    }
}

}  // namespace machine::sdl
