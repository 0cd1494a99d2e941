// The music player that stands in for the player code of the player file.
// Commands arrive through machine::PlayerEntry on the main thread; samples
// are taken by the backend's audio side (the SDL audio thread, or the
// headless machine in virtual time) through Render. The module is copied out
// of the arena when it is started, so the audio side never sees the arena.
#pragma once

#include <cstddef>
#include <cstdint>

namespace machine::player {

struct Format {
    int rate_hz = 0;
    int channels = 0;  // 1 or 2
};

// The mixing format the init registers ask for: AX = device word (bit 15:
// stereo, bit 8: the wavetable card with its fixed 44.1 kHz stereo),
// BL = rate code (mono 2n+1 and stereo 4n+1 for 12..44 kHz).
Format FormatFromInit(uint16_t ax, uint16_t bx);

// Fills interleaved 16-bit frames; silence while nothing plays. Safe to call
// from another thread than the commands.
void Render(int16_t* out, size_t frames);

// The format of the last accepted init (rate 0 before one).
Format CurrentFormat();

// Forgets everything (a fresh machine in tests).
void Reset();

}  // namespace machine::player
