// The text-mode sound dialog that fills SoundConfig and starts the player.
#pragma once

#include <cstdint>

inline constexpr uint16_t kNoSound = 0xFFFF;

struct SoundConfigRecord {
    uint16_t device;   // 0x4001, 0x4201, 0xC201, 0x8101, or kNoSound
    uint8_t irq;
    uint8_t rateCode;
    uint16_t port;
};
extern SoundConfigRecord SoundConfig;

void QuickSetup();

// The player's answer to its init: exactly AX = 00FFh, compared as a whole
// word, is a refusal; any other value (FFFFh and FF00h included) accepts.
bool PlayerRefusedInit(uint16_t ax);
