// The sound hardware the user chose: all zero until the quick setup fills it.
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
