// DecodePcxLinear on arbitrary bytes: the whole input is the file, handed
// over in a block of exactly its size, so a read past it is a heap
// overflow; the destination is the 64 KB window of mode 13h, as the title
// sequence gives it.
#include <cstring>

#include "fuzz_support.h"
#include "resources/pcx.h"

namespace {

uint8_t window[65536];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* file = new uint8_t[size];
    std::memcpy(file, data, size);
    DecodePcxLinear(file, static_cast<uint32_t>(size), window, 1);
    delete[] file;
    return 0;
}
