// What the display costs per frame's worth of work, each figure also given
// as a multiple of a plain memcpy of as many bytes, measured in the same run
// (counter x_copy), so the figures compare across machines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "app/browser_state.h"
#include "display/fade_rule.h"
#include "display/font.h"
#include "display/frame_buffer.h"
#include "display/palette.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "machine/pc/frame_rgb.h"
#include "resources/pcx.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// One plain copy of bytes, timed over enough repeats to be well above the
// clock's resolution.
double CopySeconds(size_t bytes) {
    static std::vector<uint8_t> source(1 << 21, 0x5A), destination(1 << 21);
    const size_t repeats = std::max<size_t>(1, (1 << 20) / bytes);
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < repeats; ++i) {
        std::memcpy(destination.data(), source.data() + (i & 63), bytes);
        benchmark::ClobberMemory();
    }
    return Seconds(start, Clock::now()) / double(repeats);
}

// Runs work once per iteration, timing it and, separately, a copy of the
// same number of bytes.
template <typename Work>
void Measure(benchmark::State& state, size_t bytes, Work work) {
    double workSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        work();
        const double seconds = Seconds(start, Clock::now());
        state.SetIterationTime(seconds);
        workSeconds += seconds;
        copySeconds += CopySeconds(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["bytes"] = double(bytes);
    state.counters["copy_us"] = copySeconds / double(state.iterations()) * 1e6;
    state.counters["x_copy"] = workSeconds / copySeconds;
}

std::vector<uint8_t> font(32768);

void StartScreen() {
    machine::headless::Configure({});
    InitVesa();
    for (size_t i = 0; i < font.size(); ++i) font[i] = uint8_t(i % 7 == 0 ? 0 : 1 + i % 200);
    FontBuffer = font.data();
}

constexpr size_t kPageBytes = 20 * 80 * 128;  // what 1600 glyphs write

// A page of codes in the banks of the text area's rows 4..23, every code in
// turn.
constexpr uint16_t kFirstPageRow = 4;
std::vector<uint8_t> PageCodes() {
    std::vector<uint8_t> codes(20 * 80);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint8_t(i);
    return codes;
}

// The page as the reader draws it: one call per row of 80 cells.
void BM_TextPageDrawGlyph(benchmark::State& state) {
    StartScreen();
    const std::vector<uint8_t> codes = PageCodes();
    Measure(state, kPageBytes, [&] {
        for (uint16_t row = 0; row < 20; ++row) DrawGlyphRow(kFirstPageRow + row, 0, &codes[row * 80], 80);
    });
}

void BM_TextPageDrawGlyphKeyed(benchmark::State& state) {
    StartScreen();
    const std::vector<uint8_t> codes = PageCodes();
    Measure(state, kPageBytes, [&] {
        for (uint16_t row = 0; row < 20; ++row)
            DrawGlyphRowKeyed(kFirstPageRow + row, 0, &codes[row * 80], 80, uint8_t(48 + row));
    });
}

// The same page one cell at a time, as the page indicator and the other
// single glyphs are drawn.
void BM_TextPageDrawGlyphEachCell(benchmark::State& state) {
    StartScreen();
    const std::vector<uint8_t> codes = PageCodes();
    Measure(state, kPageBytes, [&] {
        for (uint16_t row = 0; row < 20; ++row)
            for (uint16_t column = 0; column < 80; ++column)
                DrawGlyph(column, kFirstPageRow + row, codes[row * 80 + column]);
    });
}

void BM_TextPageDrawGlyphKeyedEachCell(benchmark::State& state) {
    StartScreen();
    const std::vector<uint8_t> codes = PageCodes();
    Measure(state, kPageBytes, [&] {
        for (uint16_t row = 0; row < 20; ++row)
            for (uint16_t column = 0; column < 80; ++column)
                DrawGlyphKeyed(column, kFirstPageRow + row, codes[row * 80 + column], uint8_t(48 + row));
    });
}

// A 640x480 picture of bands, gradients and speckle, encoded the way a
// paint program writes PCX lines, about the size of the background.
std::vector<uint8_t> BackgroundPicture() {
    std::vector<uint8_t> file(128, 0);
    uint32_t noise = 12345;
    for (int y = 0; y < 480; ++y) {
        std::vector<uint8_t> line(640);
        for (int x = 0; x < 640; ++x) {
            noise = noise * 1103515245 + 12345;
            uint8_t v = uint8_t((x / 24 + y / 20) % 48);
            if ((noise >> 16) % 23 == 0) v = uint8_t(200 + (noise >> 24) % 40);
            line[x] = v;
        }
        for (int x = 0; x < 640;) {
            int n = 1;
            while (x + n < 640 && n < 63 && line[x + n] == line[x]) ++n;
            if (n > 1 || line[x] >= 192) file.push_back(uint8_t(0xC0 | n));
            file.push_back(line[x]);
            x += n;
        }
    }
    file.push_back(0x0C);
    for (int i = 0; i < 768; ++i) file.push_back(uint8_t(i));
    return file;
}

// The worst case a picture can bring: runs of one to three pixels of any of
// the 256 colours, so most pixels cost a code of their own and many a
// two-byte one (a single pixel of colour 192 and up needs a run code).
std::vector<uint8_t> ShortRunPicture() {
    std::vector<uint8_t> file(128, 0);
    uint32_t noise = 987654321;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640;) {
            noise = noise * 1103515245 + 12345;
            const int n = std::min(640 - x, 1 + int(noise >> 29) % 3);
            const uint8_t v = uint8_t(noise >> 16);
            if (n > 1 || v >= 192) file.push_back(uint8_t(0xC0 | n));
            file.push_back(v);
            x += n;
        }
    }
    file.push_back(0x0C);
    for (int i = 0; i < 768; ++i) file.push_back(uint8_t(i));
    return file;
}

void DecodeToScreen(benchmark::State& state, const std::vector<uint8_t>& file) {
    StartScreen();
    Measure(state, 640 * 480, [&] {
        DecodePcxToScreen(0, 0, 0, 255, 0, 0, 640, 480, 640, file.data(), uint16_t(file.size()), 255,
                          uint32_t(file.size()));
    });
    state.counters["file_bytes"] = double(file.size());
}

void BM_BackgroundDecode(benchmark::State& state) { DecodeToScreen(state, BackgroundPicture()); }
void BM_ShortRunDecode(benchmark::State& state) { DecodeToScreen(state, ShortRunPicture()); }

// One pass of a fade as the program runs it, without the retrace wait
// itself: the upload of 768 components, then the step of colours 0..255.
void BM_FadePass(benchmark::State& state) {
    StartScreen();
    uint8_t target[768];
    for (int i = 0; i < 768; ++i) target[i] = uint8_t(i % 64);
    std::memcpy(PaletteBuffer, target, sizeof target);
    uint64_t passes = 0;
    Measure(state, 768, [&] {
        if (++passes % 8192 == 0) {
            // The machine keeps every trace line; start a fresh one now and then.
            machine::headless::Configure({});
            std::memcpy(PaletteBuffer, target, sizeof target);
        }
        UploadPalette();
        FadeColours(FadeKind::kOutToWhite, PaletteBuffer, target, 0, 255, 2);
    });
}

// The visible 640x480 of the 1024-byte lines through the DAC into 8-bit RGB.
void BM_VisibleFrameToRgb(benchmark::State& state) {
    StartScreen();
    uint8_t* memory = const_cast<uint8_t*>(machine::headless::VideoMemory());
    for (size_t i = 0; i < machine::kVideoMemoryBytes; ++i) memory[i] = uint8_t(i * 31 >> 3);
    uint8_t dac[768];
    for (int i = 0; i < 768; ++i) dac[i] = uint8_t(i % 64);
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    Measure(state, 640 * 480 * 3, [&] {
        machine::FrameToRgb(true, memory, 1024, dac, width, height, rgb);
        benchmark::DoNotOptimize(rgb.data());
    });
}

}  // namespace

BENCHMARK(BM_TextPageDrawGlyph)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPageDrawGlyphKeyed)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPageDrawGlyphEachCell)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPageDrawGlyphKeyedEachCell)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackgroundDecode)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShortRunDecode)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadePass)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisibleFrameToRgb)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
