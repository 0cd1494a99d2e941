// Where in video memory the program may have written since a monitor last
// looked, in pieces of 64 bytes. A monitor that compares frames compares
// only there: at rest the program rewrites its mouse cursor, 16 rows of 16
// pixels, every frame with the same pixels, and a retrace that compared
// the cursor's whole bank read 80 KB with every cache cold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/machine.h"

namespace machine::card {

class WrittenVideo {
public:
    static constexpr size_t kPieceBytes = 64;

    // Every piece of a bank, or those under count bytes from offset on in
    // its window (the 16-bit offset wraps inside the window).
    void MarkBank(unsigned bank);
    void MarkSpan(unsigned bank, uint16_t offset, uint32_t count);

    // The banks with a piece marked, bit n for bank n.
    uint16_t Banks() const { return banks_; }

    // Calls look(first, bytes) for each stretch of marked pieces among the
    // bytes of video memory from first on, cut to them, in order.
    template <typename Look>
    void ForEachMarked(size_t first, size_t bytes, Look look) const;

    void Clear();

private:
    static constexpr size_t kPiecesPerWord = 64;
    static constexpr size_t kWordsPerBank = kWindowBytes / kPieceBytes / kPiecesPerWord;
    static constexpr size_t kBanks = kVideoMemoryBytes / kWindowBytes;

    bool Marked(size_t piece) const { return (pieces_[piece / kPiecesPerWord] >> (piece % kPiecesPerWord)) & 1; }

    uint64_t pieces_[kBanks * kWordsPerBank] = {};  // bit i of word w: piece 64 w + i
    uint16_t banks_ = 0;
};

template <typename Look>
void WrittenVideo::ForEachMarked(size_t first, size_t bytes, Look look) const {
    if (bytes == 0 || first >= kVideoMemoryBytes) return;
    const size_t end = first + bytes < kVideoMemoryBytes ? first + bytes : kVideoMemoryBytes;
    const size_t first_bank = first / kWindowBytes;
    const size_t last_bank = (end - 1) / kWindowBytes;
    if ((banks_ & (((2u << last_bank) - 1) & ~((1u << first_bank) - 1))) == 0) return;
    size_t run_start = 0;
    bool in_run = false;
    for (size_t piece = first / kPieceBytes; piece * kPieceBytes < end; ++piece) {
        const size_t from = piece * kPieceBytes < first ? first : piece * kPieceBytes;
        if (Marked(piece)) {
            if (!in_run) run_start = from;
            in_run = true;
        } else if (in_run) {
            look(run_start, from - run_start);
            in_run = false;
        }
    }
    if (in_run) look(run_start, end - run_start);
}

}  // namespace machine::card
