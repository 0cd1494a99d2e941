// The record of written video memory, 64-byte pieces as bits.
#include "machine/pc/written_video.h"

#include <cstring>

namespace machine::card {

void WrittenVideo::MarkBank(unsigned bank) {
    for (size_t word = 0; word < kWordsPerBank; ++word) pieces_[bank * kWordsPerBank + word] = ~uint64_t{0};
    banks_ = uint16_t(banks_ | (1u << bank));
}

void WrittenVideo::MarkSpan(unsigned bank, uint16_t offset, uint32_t count) {
    if (count == 0) return;
    if (count >= kWindowBytes) {
        MarkBank(bank);
        return;
    }
    const size_t base = size_t(bank) * kWindowBytes;
    // A span past the window's end goes on at its start, as the offset wraps.
    const uint32_t here = offset + count <= kWindowBytes ? count : uint32_t(kWindowBytes - offset);
    const size_t pieces_end = (base + offset + here - 1) / kPieceBytes;
    for (size_t piece = (base + offset) / kPieceBytes; piece <= pieces_end; ++piece)
        pieces_[piece / kPiecesPerWord] |= uint64_t{1} << (piece % kPiecesPerWord);
    banks_ = uint16_t(banks_ | (1u << bank));
    if (here < count) MarkSpan(bank, 0, count - here);
}

void WrittenVideo::Clear() {
    for (size_t bank = 0; bank < kBanks; ++bank)
        if (banks_ & (1u << bank)) std::memset(&pieces_[bank * kWordsPerBank], 0, kWordsPerBank * sizeof(uint64_t));
    banks_ = 0;
}

}  // namespace machine::card
