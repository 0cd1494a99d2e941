// The built issue beside the binaries, and the regions of its archive as
// the tests expect them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace issue_files {

std::vector<uint8_t> ReadBinary(const std::string& path);
const std::vector<uint8_t>& Archive();  // bin/zelkofru.n, read once

struct Region {
    const char* name;
    uint32_t position;
    uint32_t length;
};
// The archive's layout, in file order.
extern const Region kRegions[10];

std::vector<uint8_t> Slice(const Region& region);

}  // namespace issue_files
