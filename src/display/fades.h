// The four fades of the palette, paced by the retrace.
#pragma once

#include <cstdint>

// The retraces a fade waits: 64 / step + 1 passes of `retraces` each, none
// for a step of 0.
constexpr uint32_t FadeRetraces(uint8_t step, uint8_t retraces) {
    return step == 0 ? 0 : (64u / step + 1) * retraces;
}

void FadeInFromBlack(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
void FadeOutToBlack(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
void FadeInFromWhite(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
void FadeOutToWhite(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
