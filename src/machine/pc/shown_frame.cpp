// The copy of the frame on show and its comparison with the card's.
#include "machine/pc/shown_frame.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "machine/pc/video_card.h"

namespace machine::monitor {
namespace {

std::vector<uint8_t> shown_pixels;
uint8_t shown_dac[768];
size_t shown_line_bytes = 0;
bool shown_valid = false;

// The banks a run of video memory lies in, as bits.
uint16_t BanksOf(size_t first_byte, size_t bytes) {
    const size_t first = first_byte / kWindowBytes;
    const size_t last = (first_byte + bytes - 1) / kWindowBytes;
    return uint16_t(((2u << last) - 1) & ~((1u << first) - 1));
}

}  // namespace

bool TakeGraphicsFrameIfChanged() {
    int w = 0, h = 0;
    card::ScreenSize(w, h);
    const size_t stride = card::ScreenLineBytes();
    const uint8_t* video = card::Memory();
    const uint16_t written = card::TakeWrittenBanks();
    const size_t size = size_t(w) * size_t(h);
    const bool whole = !shown_valid || shown_pixels.size() != size || shown_line_bytes != stride;
    bool changed = whole || std::memcmp(shown_dac, card::Dac(), sizeof shown_dac) != 0;
    shown_pixels.resize(size);
    for (int y = 0; y < h; ++y) {
        const size_t start = size_t(y) * stride;
        if (!whole && (written & BanksOf(start, size_t(w))) == 0) continue;
        uint8_t* line = shown_pixels.data() + size_t(y) * size_t(w);
        if (!whole && std::memcmp(line, video + start, size_t(w)) == 0) continue;
        std::memcpy(line, video + start, size_t(w));
        changed = true;
    }
    std::memcpy(shown_dac, card::Dac(), sizeof shown_dac);
    shown_line_bytes = stride;
    shown_valid = true;
    return changed;
}

void ForgetGraphicsFrame() { shown_valid = false; }

}  // namespace machine::monitor
