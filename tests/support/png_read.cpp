/*
 * Decodes a PNG through libpng's simplified interface and reports failure by its return value.
 */
#include "support/png_read.h"

#include <png.h>

#include <cstring>

namespace testsupport {

bool ReadPng(const std::string& path, RgbImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format as well as the
    // dimensions.
    png.format = PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace testsupport
