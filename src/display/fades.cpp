// The four fades: passes paced by the retrace, each showing the state before
// its own update, so the DAC goes through count + 1 states from the start to
// the end of the fade. The buffer is put back afterwards: it keeps holding
// the palette the screen is meant to show, whatever the DAC shows now.
#include "display/fades.h"

#include <cstring>

#include "display/fade_rule.h"
#include "display/palette.h"
#include "display/video_mode.h"

namespace {

inline constexpr uint8_t kBlack = 0;
inline constexpr uint8_t kWhite = 63;

void Fade(FadeKind kind, uint8_t first, uint8_t last, uint8_t step, uint8_t retraces) {
    // A step of 0 would never arrive (the pass count is 64 / step): such a
    // fade shows nothing and leaves everything as it was.
    if (step == 0) return;

    uint8_t target[768];
    std::memcpy(target, PaletteBuffer, sizeof target);

    if (kind == FadeKind::kInFromBlack || kind == FadeKind::kInFromWhite) {
        // Colours first..last - 1 start from black or white; colour last
        // keeps its value and shows at it from the first pass. The length is
        // a 16-bit product; it never runs past the buffer's end.
        const uint32_t start = first * 3u;
        uint32_t length = static_cast<uint16_t>((last - first) * 3);
        if (length > sizeof PaletteBuffer - start) length = sizeof PaletteBuffer - start;
        std::memset(PaletteBuffer + start, kind == FadeKind::kInFromBlack ? kBlack : kWhite, length);
    }

    const unsigned count = 64 / step;
    for (unsigned pass = 0; pass <= count; ++pass) {
        WaitRetrace(retraces);
        UploadPalette();
        FadeColours(kind, PaletteBuffer, target, first, last, step);
    }

    std::memcpy(PaletteBuffer, target, sizeof target);
}

}  // namespace

void FadeInFromBlack(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces) {
    Fade(FadeKind::kInFromBlack, first, last, step, retraces);
}

void FadeOutToBlack(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces) {
    Fade(FadeKind::kOutToBlack, first, last, step, retraces);
}

void FadeInFromWhite(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces) {
    Fade(FadeKind::kInFromWhite, first, last, step, retraces);
}

void FadeOutToWhite(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces) {
    Fade(FadeKind::kOutToWhite, first, last, step, retraces);
}
