// The VGA card with its VESA BIOS on the desktop: 1 MB of video memory, the
// DAC, the modes, and the retrace that shows one frame in the window.
#include <time.h>

#include <cstring>
#include <vector>

#include "machine/frame_rgb.h"
#include "machine/machine.h"
#include "machine/sdl/retrace_clock.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

constexpr uint16_t kModeVesa = 0x101;
constexpr uint16_t kVesaDefaultLineBytes = 640;
constexpr uint16_t kVbeOk = 0x004F;
constexpr uint16_t kVbeFailed = 0x014F;

// The window function's far pointer as this BIOS hands it out in the mode
// information; VbeWindowCall enters nothing else.
constexpr uint16_t kWindowFunctionSegment = 0xC000;
constexpr uint16_t kWindowFunctionOffset = 0x4F05;

uint8_t video_memory[kVideoMemoryBytes];
uint8_t dac[768];  // 6-bit components, what the card shows now
uint16_t mode = kModeText;
uint16_t line_bytes = kVesaDefaultLineBytes;
uint16_t bank = 0;
RetraceGrid grid{0, kRate13hHz};
long long retraces = 0;

// What the window shows now, as it was taken from the card: the visible
// pixels packed line after line, and the DAC. A retrace whose frame equals
// it neither converts nor draws: the menu rewrites its colours and cursor
// every frame with the same values.
std::vector<uint8_t> shown_pixels;
uint8_t shown_dac[768];
bool shown_valid = false;
std::vector<uint8_t> rgb;

bool GraphicsMode() { return mode == kMode13h || mode == kModeVesa; }

void SetMode(uint16_t new_mode, bool clear) {
    if (new_mode == kMode13h || new_mode == kModeVesa) {
        if (!WindowIsOpen()) OpenWindow();
    } else {
        CloseWindow();
    }
    mode = new_mode;
    bank = 0;
    line_bytes = kVesaDefaultLineBytes;
    if (clear) std::memset(video_memory, 0, sizeof video_memory);
    grid = RetraceGrid{NowNs(), mode == kModeVesa ? kRate640x480Hz : kRate13hHz};
    shown_valid = false;
    LogEvent("mode", new_mode);
}

// True when the card's visible frame differs from the one on show; then
// takes it as the one on show.
bool TakeFrameIfChanged() {
    int w = 0, h = 0;
    ScreenSize(w, h);
    const size_t stride = mode == kModeVesa ? line_bytes : size_t(w);
    const size_t size = size_t(w) * size_t(h);
    bool same = shown_valid && shown_pixels.size() == size &&
                std::memcmp(shown_dac, dac, sizeof dac) == 0;
    for (int y = 0; same && y < h; ++y) {
        same = std::memcmp(shown_pixels.data() + size_t(y) * w, video_memory + y * stride, w) == 0;
    }
    if (same) return false;
    shown_pixels.resize(size);
    for (int y = 0; y < h; ++y) {
        std::memcpy(shown_pixels.data() + size_t(y) * w, video_memory + y * stride, w);
    }
    std::memcpy(shown_dac, dac, sizeof dac);
    shown_valid = true;
    return true;
}

void SleepUntil(int64_t when_ns) {
    struct timespec at;
    at.tv_sec = when_ns / 1'000'000'000;
    at.tv_nsec = when_ns % 1'000'000'000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) CheckSignals();
}

}  // namespace

void ScreenSize(int& w, int& h) {
    w = mode == kModeVesa ? kVesaWidth : mode == kMode13h ? kMode13hWidth : 0;
    h = mode == kModeVesa ? kVesaHeight : mode == kMode13h ? kMode13hHeight : 0;
}

void ForgetShownFrame() { shown_valid = false; }

}  // namespace machine::sdl

namespace machine {
using namespace machine::sdl;

void SetVideoMode(uint8_t m) {
    // Bit 7 asks the BIOS to keep video memory as it is.
    SetMode(m & 0x7F, (m & 0x80) == 0);
}

void DacSetBlock(const uint8_t* components) {
    for (int i = 0; i < 768; ++i) dac[i] = components[i] & 0x3F;
}

void DacPortWrite(uint8_t first, const uint8_t* components, uint16_t count) {
    // The index register steps on after every third component and wraps
    // from 255 to 0; the DAC keeps the low six bits of each.
    for (uint32_t i = 0; i < uint32_t(count) * 3; ++i) {
        dac[(first * 3 + i) % 768] = components[i] & 0x3F;
    }
}

void WaitRetrace() {
    CheckSignals();
    const int64_t k = NextRetrace(grid, NowNs());
    SleepUntil(RetraceTimeNs(grid, k));
    LogEvent("wake", (NowNs() - RetraceTimeNs(grid, k)) / 1000);
    ProgramLooked();
    PumpEvents();
    ++retraces;
    if (GraphicsMode()) {
        // The frame of this retrace is the card's memory through the DAC as
        // it is now; the whole picture goes to the window at once, so a fade
        // never shows two palettes in one frame.
        const bool changed = TakeFrameIfChanged();
        if (changed) {
            int w = 0, h = 0;
            FrameToRgb(mode == kModeVesa, video_memory, line_bytes, dac, w, h, rgb);
            ShowFrame(w, h, rgb.data());
        }
        LogEvent("retrace", retraces, changed ? 1 : 0);
    }
    NoteRetraceForPolls();
}

uint16_t VbeReturnCurrentMode() { return kVbeOk; }

uint16_t VbeSetMode(uint16_t m) {
    if ((m & 0x3FFF) != kVesaMode640x480) return kVbeFailed;
    // Bit 15 asks the BIOS to keep video memory as it is.
    SetMode(kModeVesa, (m & 0x8000) == 0);
    return kVbeOk;
}

uint16_t VbeModeInfo(uint16_t m, uint8_t info[256]) {
    if ((m & 0x3FFF) != kVesaMode640x480) return kVbeFailed;
    auto put16 = [info](int at, uint16_t v) {
        info[at] = uint8_t(v);
        info[at + 1] = uint8_t(v >> 8);
    };
    std::memset(info, 0, 256);
    put16(0x00, 0x009B);  // supported, colour, graphics, windowed
    info[0x02] = 0x07;    // window A: exists, readable, writable
    put16(0x04, 64);      // granularity in KB
    put16(0x06, 64);      // window size in KB
    put16(0x08, 0xA000);  // window A segment
    put16(0x0C, kWindowFunctionOffset);
    put16(0x0E, kWindowFunctionSegment);
    put16(0x10, kVesaDefaultLineBytes);
    put16(0x12, 640);
    put16(0x14, 480);
    info[0x16] = 8;   // character cell
    info[0x17] = 16;
    info[0x18] = 1;   // planes
    info[0x19] = 8;   // bits per pixel
    info[0x1A] = 1;   // banks
    info[0x1B] = 4;   // packed pixel
    info[0x1D] = 15;  // image pages beyond the first
    info[0x1E] = 1;
    return kVbeOk;
}

uint16_t VbeSetLineLength(uint16_t pixels) {
    if (mode != kModeVesa || pixels < 640 || size_t(pixels) * 480 > kVideoMemoryBytes) return kVbeFailed;
    line_bytes = pixels;
    return kVbeOk;
}

void VbeWindowCall(uint16_t segment, uint16_t offset, uint8_t bh, uint8_t bl, uint16_t dx) {
    if (segment != kWindowFunctionSegment || offset != kWindowFunctionOffset) return;
    if (bh != 0 || bl != 0) return;  // only "set window A" is provided
    if (size_t(dx) * kWindowBytes >= kVideoMemoryBytes) return;  // past the card's memory
    bank = dx;
}

uint8_t* VideoWindow() {
    if (mode == kModeVesa) return video_memory + size_t(bank) * kWindowBytes;
    return video_memory;
}

}  // namespace machine

namespace machine {

// The console library's switch to 80x25 text: the window closes and the
// terminal, which is the text screen, stays as it is.
void ConsoleSetTextMode() { sdl::SetMode(kModeText, true); }

}  // namespace machine
