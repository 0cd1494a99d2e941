// Conventional memory handed out by segment, as INT 21h 48h/49h do. Blocks
// are real heap memory; the segment numbers only name them.
#include <map>
#include <memory>

#include "machine/machine.h"

namespace machine {
namespace {

struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;
};

// Blocks keyed by their segment; the first lies where DOS programs of the
// day usually found free memory above themselves.
std::map<uint16_t, Block>& Blocks() {
    static std::map<uint16_t, Block> blocks;
    return blocks;
}
constexpr uint16_t kFirstSegment = 0x2000;
constexpr uint32_t kTopSegment = 0xA000;  // video memory starts here

}  // namespace

bool DosAllocate(uint16_t paragraphs, uint16_t& segment) {
    auto& blocks = Blocks();
    uint32_t next = kFirstSegment;
    if (!blocks.empty()) {
        const auto& last = *blocks.rbegin();
        next = last.first + static_cast<uint32_t>((last.second.size + 15) / 16);
    }
    if (paragraphs == 0 || next + paragraphs > kTopSegment) return false;
    segment = static_cast<uint16_t>(next);
    const size_t size = size_t{paragraphs} * 16;
    blocks[segment] = Block{std::make_unique<uint8_t[]>(size), size};
    return true;
}

void DosFree(uint16_t segment) { Blocks().erase(segment); }

uint8_t* DosSegmentAddress(uint16_t segment) {
    auto it = Blocks().find(segment);
    return it == Blocks().end() ? nullptr : it->second.bytes.get();
}

size_t DosSegmentBytes(uint16_t segment) {
    auto it = Blocks().find(segment);
    return it == Blocks().end() ? 0 : it->second.size;
}

}  // namespace machine
