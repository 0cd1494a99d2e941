// The window's icon: the reader's own picture from the icon set beside the
// program, the installed one (share/icons/hicolor) or the one the build's
// issue builder cut (icons/hicolor), so a window manager shows it in the
// title bar and the task switcher instead of a generic one.
#include <png.h>

#include <string>
#include <vector>

#include "machine/sdl/host_folders.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

// The size a window manager scales from best; larger ones cost the X
// server more for the same small picture.
constexpr const char* kIconFile = "64x64/apps/zindo.png";

}  // namespace

void SetWindowIcon(SDL_Window* window) {
    const std::string bin = ProgramFolder();
    if (bin.empty()) return;
    for (const char* set : {"/../share/icons/hicolor/", "/../icons/hicolor/"}) {
        const std::string file = bin + set + kIconFile;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) continue;
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (image.width > 1024 || image.height > 1024 ||
            !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            png_image_free(&image);
            continue;
        }
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), int(image.width), int(image.height),
                                                               32, int(image.width) * 4, SDL_PIXELFORMAT_RGBA32);
        if (!icon) return;
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
        return;
    }
}

}  // namespace machine::sdl
