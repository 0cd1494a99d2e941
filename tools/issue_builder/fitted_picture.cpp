/*
 * Draws a picture at falling levels of detail until its PCX encoding can be made exactly as long
 * as its archive region, and throws BuildError when no level will do.
 */
#include "pictures.h"

#include "build_error.h"

std::vector<uint8_t> FittedPicture(const std::function<IndexedPicture(int)>& draw, size_t bytes,
                                   const std::string& region, std::vector<std::string>& notes) {
    size_t smallest = 0;
    for (int detail = kMostDetail; detail >= 0; --detail) {
        IndexedPicture picture = draw(detail);
        size_t shortest = PcxShortestFile(picture);
        // The file must come out at exactly this many bytes, so the size has to lie between both
        // limits; a picture whose longest encoding is too short is passed over too.
        if (shortest <= bytes && PcxLongestFile(picture) >= bytes) {
            if (detail < kMostDetail)
                notes.push_back(region + ": drawn at detail " + std::to_string(detail) + " of " +
                                std::to_string(kMostDetail) + " to fit");
            return EncodePcx(picture, bytes, region);
        }
        smallest = shortest;
    }
    throw BuildError(region + ": the picture does not fit, its shortest encoding is " + std::to_string(smallest) +
                     " bytes and the region holds " + std::to_string(bytes));
}
