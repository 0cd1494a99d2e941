// The copy of the frame on show and its comparison with the card's.
#include "machine/pc/shown_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "machine/pc/video_card.h"
#include "machine/pc/written_video.h"

namespace machine::monitor {
namespace {

// Keeps a packed copy of the last graphics frame and reports whether pixels or colours have
// changed since. A take copies the whole screen when there is no valid copy or the size or stride
// differs; otherwise it compares only the bytes marked as written. It then clears the marks and
// saves the palette, so a change is reported once.
std::vector<uint8_t> shown_pixels;
uint8_t shown_dac[768];
size_t shown_line_bytes = 0;
bool shown_valid = false;

}  // namespace

FrameChanges TakeGraphicsFrame() {
    int w = 0, h = 0;
    card::ScreenSize(w, h);
    const size_t stride = card::ScreenLineBytes();
    const uint8_t* video = card::Memory();
    const size_t size = size_t(w) * size_t(h);
    const bool whole = !shown_valid || shown_pixels.size() != size || shown_line_bytes != stride;
    FrameChanges changes;
    changes.pixels = whole;
    changes.colours = whole || std::memcmp(shown_dac, card::Dac(), sizeof shown_dac) != 0;
    shown_pixels.resize(size);
    if (whole) {
        for (int y = 0; y < h; ++y)
            std::memcpy(shown_pixels.data() + size_t(y) * size_t(w), video + size_t(y) * stride, size_t(w));
    } else {
        const card::WrittenVideo& written = card::WrittenSinceLastTake();
        auto look_at_line = [&](size_t y) {
            const size_t start = y * stride;
            uint8_t* line = shown_pixels.data() + y * size_t(w);
            written.ForEachMarked(start, size_t(w), [&](size_t first, size_t bytes) {
                uint8_t* shown = line + (first - start);
                // Rewriting the same value marks bytes without changing the picture, so marks
                // alone do not count as a change.
                if (std::memcmp(shown, video + first, bytes) == 0) return;
                std::memcpy(shown, video + first, bytes);
                changes.pixels = true;
            });
        };
        // Only the lines of banks with something marked are looked at, each once.
        constexpr unsigned kBanks = kVideoMemoryBytes / kWindowBytes;
        size_t y = 0;
        for (unsigned bank = 0; bank < kBanks && stride > 0; ++bank) {
            if ((written.Banks() & (1u << bank)) == 0) continue;
            y = std::max(y, size_t(bank) * kWindowBytes / stride);
            const size_t end = std::min(size_t(h), ((size_t(bank) + 1) * kWindowBytes + stride - 1) / stride);
            for (; y < end; ++y) look_at_line(y);
        }
    }
    // Cleared after a whole copy as well, which has already taken in those writes.
    card::ForgetWritten();
    std::memcpy(shown_dac, card::Dac(), sizeof shown_dac);
    shown_line_bytes = stride;
    shown_valid = true;
    return changes;
}

// A later take may resize the vector and move its bytes, so fetch the pointer again after one.
const uint8_t* ShownPixels() { return shown_pixels.data(); }

void ForgetGraphicsFrame() { shown_valid = false; }

}  // namespace machine::monitor
