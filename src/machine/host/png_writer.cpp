// libpng reports failures by longjmp; everything the jump could skip is
// plain data, and the file is closed on both paths. Its own handlers would
// print to standard error as well: the failure is said once, by the caller,
// with the reason the write met (a full disk, a file size limit).
#include "machine/host/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace machine {
namespace {

struct PngFailure {
    int error = 0;            // errno of the failed write, 0 for none
    const char* what = "";    // libpng's own words otherwise
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->error = errno;
    failure->what = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error, const host::Replacement& how) {
    host::FileReplacement replacement;
    if (!replacement.Open(path, how)) {
        error = replacement.Error();
        return false;
    }
    // The stream has a descriptor of its own: closing it leaves the new
    // file open for its commit.
    const int fd = dup(replacement.Fd());
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        if (fd >= 0) close(fd);
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!WritePngRgb(file, path, width, height, rgb, error)) return false;  // the new file is dropped
    if (replacement.Commit()) return true;
    error = replacement.Error();
    return false;
}

bool WritePngRgb(FILE* file, const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error) {
    PngFailure failure;
    errno = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        error = path + ": out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = path + ": " +
                (failure.error != 0 ? std::strerror(failure.error) : "PNG write failed: " + std::string(failure.what));
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Screens of few colours and long runs: fast compression loses little.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb + size_t(y) * size_t(width) * 3));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace machine
