// What the fuzz targets share: the input taken apart into parameters, and a
// fresh headless machine whose exit unwinds back into the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "machine/headless/headless.h"
#include "support/headless_run.h"

namespace fuzz {

// Reads little-endian numbers off the front of the input; past its end
// every number is 0, so any input is a valid one.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return used_ < size_ ? data_[used_++] : 0; }
    uint16_t Word() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }
    uint32_t Long() {
        const uint32_t low = Word();
        return low | (uint32_t{Word()} << 16);
    }
    // A number in 0..bound - 1 (bound > 0).
    uint32_t Below(uint32_t bound, uint32_t raw) { return raw % bound; }

    const uint8_t* Rest() const { return data_ + used_; }
    size_t RestSize() const { return size_ - used_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

// Clock 0, text mode, nothing queued; an exit unwinds as
// testsupport::MachineExit. The limit is far beyond what one input can use.
inline void FreshMachine() {
    machine::headless::Options options;
    options.limit_ms = uint64_t{1} << 40;
    testsupport::FreshMachine(options);
}

// A property the decoders promise broke: report it as the crash it is.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzz
