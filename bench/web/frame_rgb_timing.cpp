// Frame to RGB timed the same way in both builds: compiled natively and to
// WebAssembly (run by node, the engine of Chromium), so bench/web_measure.sh
// can give the ratio. Prints the median microseconds of one 640x480 frame.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "machine/pc/frame_rgb.h"

int main() {
    constexpr size_t kLineBytes = 1024;  // the VESA mode's line as the reader sets it
    std::vector<uint8_t> memory(kLineBytes * 480);
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 7 + i / 640);
    uint8_t dac[768];
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(i % 64);
    std::vector<uint8_t> rgb;
    std::vector<double> times;
    int width = 0, height = 0;
    unsigned checksum = 0;
    for (int run = 0; run < 400; ++run) {
        const auto start = std::chrono::steady_clock::now();
        machine::FrameToRgb(true, memory.data(), kLineBytes, dac, width, height, rgb);
        const auto end = std::chrono::steady_clock::now();
        checksum += rgb[static_cast<size_t>(run) * 997 % rgb.size()];
        memory[static_cast<size_t>(run)] ^= 1;
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f %u\n", times[times.size() / 2], checksum);
    return 0;
}
