// The arithmetic of the four fades, free of the retrace and upload loop that
// shows it.
#pragma once

#include <cstdint>

enum class FadeKind : uint8_t { kInFromBlack, kOutToBlack, kInFromWhite, kOutToWhite };

// One pass's move of one 6-bit component cur towards its end: target for
// the fade-ins, 0 or 63 for the fade-outs; never past the end.
uint8_t FadeComponent(FadeKind kind, uint8_t cur, uint8_t target, uint8_t step);

// One pass's move of colours first..last (none when first > last) of
// palette, each component towards the same component of target.
void FadeColours(FadeKind kind, uint8_t palette[768], const uint8_t target[768], uint8_t first,
                 uint8_t last, uint8_t step);
