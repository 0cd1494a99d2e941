/*
 * Loads the built archive and cuts regions out of it by a fixed table of positions and lengths.
 * Slice takes its bytes from Archive, which reads the file through ReadBinary at its first call
 * and keeps it for the whole run.
 */
#include "issue_files.h"

#include <fstream>
#include <iterator>

namespace issue_files {

const Region kRegions[10] = {
    {"font", 0, 32768},
    {"text pages", 32768, 496920},
    {"background picture", 529688, 43394},
    {"article picture 0", 573082, 34781},
    {"article picture 1", 607863, 52730},
    {"article picture 2", 660593, 56655},
    {"title picture", 717248, 28798},
    {"music track 1", 746046, 160462},
    {"music track 2", 906508, 104212},
    {"title music", 1010720, 128296},
};

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check the
// size.
std::vector<uint8_t> ReadBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<uint8_t>& Archive() {
    static const std::vector<uint8_t> archive = ReadBinary(std::string(ZINDO_BIN_DIR) + "/zelkofru.n");
    return archive;
}

std::vector<uint8_t> Slice(const Region& region) {
    const std::vector<uint8_t>& a = Archive();
    // Keeps the iterators below from passing the end of an archive that stops inside the region.
    if (a.size() < region.position + region.length) return {};
    return {a.begin() + region.position, a.begin() + region.position + region.length};
}

}  // namespace issue_files
