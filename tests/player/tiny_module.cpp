/*
 * Builds a ProTracker module in one zero-filled vector sized up front. TinyModule writes header,
 * orders and tag, then notes and square wave at offsets derived from the pattern count; what it
 * leaves alone stays zero, giving empty patterns and silent samples.
 */
#include "player/tiny_module.h"

#include <cstring>

namespace {

void PutWord(uint8_t* at, uint16_t value) {  // big-endian, as the format stores it
    at[0] = uint8_t(value >> 8);
    at[1] = uint8_t(value & 0xFF);
}

// The sample number is split around the 12-bit period: sample 1, period 428 (1ACh) gives 01 AC 10
// 00.
void PutNote(uint8_t* cell, uint8_t sample, uint16_t period) {
    cell[0] = uint8_t((sample & 0xF0) | ((period >> 8) & 0x0F));
    cell[1] = uint8_t(period & 0xFF);
    cell[2] = uint8_t((sample & 0x0F) << 4);
    cell[3] = 0;
}

}  // namespace

std::vector<uint8_t> TinyModule(const std::vector<uint8_t>& orders, uint8_t song_length, int patterns, size_t quiet_bytes) {
    constexpr size_t kHeader = 1084;
    constexpr size_t kPattern = 64 * 4 * 4;
    std::vector<uint8_t> m(kHeader + size_t(patterns) * kPattern + kTinySampleBytes + quiet_bytes, 0);
    std::memcpy(m.data(), "tiny", 4);
    for (int i = 0; i < 31; ++i) PutWord(&m[20 + 30 * i + 28], 1);  // no loop
    uint8_t* sample = &m[20];
    std::memcpy(sample, "square", 6);
    PutWord(sample + 22, kTinySampleBytes / 2);
    sample[25] = 64;                                 // full volume
    PutWord(sample + 28, kTinySampleBytes / 2);      // loops over all of it
    // Takes an even count, since lengths are in words: 258980 becomes 131070 + 127910. The vector
    // is already sized, so counting down is harmless.
    for (int i = 1; quiet_bytes > 0; ++i) {
        const size_t part = quiet_bytes < 131070 ? quiet_bytes : 131070;  // a sample holds 65535 words
        PutWord(&m[20 + 30 * i + 22], uint16_t(part / 2));
        m[20 + 30 * i + 25] = 64;
        quiet_bytes -= part;
    }
    m[950] = song_length;
    m[951] = 0;  // restart at the first order
    for (size_t i = 0; i < orders.size(); ++i) m[952 + i] = orders[i];
    std::memcpy(&m[1080], "M.K.", 4);

    const uint16_t periods[] = {428, 381, 339, 320};
    // A row is 16 bytes, so the notes fall on rows 0, 16, 32 and 48 of the first channel.
    for (int k = 0; k < 4; ++k) PutNote(&m[kHeader + size_t(k) * 16 * 16], 1, periods[k]);

    uint8_t* data = &m[kHeader + size_t(patterns) * kPattern];
    for (size_t i = 0; i < kTinySampleBytes; ++i) data[i] = i < kTinySampleBytes / 2 ? 100 : uint8_t(-100);
    return m;
}
