// issue_icons: the application's icons from the title picture.
//
//   issue_icons FONT_ROM ICON_DIR
//
// writes ICON_DIR/NxN/apps/zindo.png for every size of the icon theme,
// laid out as the theme's folders are, ready to be installed as they stand.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "build_error.h"
#include "font_rom.h"
#include "pictures.h"
#include "title_icon.h"

namespace {

// No time or text chunks, so the same drawing gives the same bytes and a
// package build is reproducible.
void WritePng(const std::filesystem::path& path, const IconImage& icon) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw BuildError(path.string() + ": cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw BuildError(path.string() + ": cannot be written");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, icon.size, icon.size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < icon.size; ++y)
        png_write_row(png, &icon.rgba[static_cast<size_t>(y) * icon.size * 4]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0) throw BuildError(path.string() + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: issue_icons FONT_ROM ICON_DIR\n");
        return 2;
    }
    try {
        const IndexedPicture title = TitlePicture(ReadVgaFont(argv[1]), kMostDetail);
        for (int size : kIconSizes) {
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            const std::filesystem::path folder = std::filesystem::path(argv[2]) / name / "apps";
            std::filesystem::create_directories(folder);
            WritePng(folder / "zindo.png", TitleIcon(title, size));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "issue icons: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
