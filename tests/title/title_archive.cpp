#include "title_archive.h"

#include <algorithm>

#include "resources/archive.h"

namespace titletest {
namespace {

// A 320x200 PCX file of runs of 32 pixels, padded to the title picture's
// size in the archive. Its palette follows the image data and a separator.
std::vector<uint8_t> TitlePicture() {
    std::vector<uint8_t> file(128, 0);
    file[0] = 10;  // the header is never read; it is filled in all the same
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; x += 32) {
            file.push_back(0xC0 | 32);
            file.push_back(PicturePixel(x, y));
        }
    }
    file.push_back(0x0C);
    for (int i = 0; i < 768; ++i) file.push_back(PaletteByte(i));
    file.resize(kTitlePictureBytes, 0);
    return file;
}

}  // namespace

std::vector<uint8_t> PicturePalette() {
    std::vector<uint8_t> dac(768);
    for (int i = 0; i < 768; ++i) dac[i] = PaletteByte(i) >> 2;
    return dac;
}

std::vector<uint8_t> TitleArchive() {
    std::vector<uint8_t> archive(kArchiveBytes, 0);
    for (int code = 0; code < 256; ++code) {
        for (int k = 0; k < 128; ++k) archive[kFontPosition + code * 128 + k] = FontPixel(code, k);
    }
    const std::vector<uint8_t> picture = TitlePicture();
    std::copy(picture.begin(), picture.end(), archive.begin() + kTitlePicturePosition);
    return archive;
}

}  // namespace titletest
