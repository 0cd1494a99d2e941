// The VGA card with its VESA BIOS: 1 MB of video memory, the DAC, the video
// modes, the retrace grid and the frames shown on it.
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/frame_rgb.h"
#include "machine/headless/headless_state.h"
#include "machine/machine.h"
#include "machine/png_writer.h"

namespace machine::headless {
namespace {

constexpr uint16_t kModeVesa = 0x101;  // as the trace names the 640x480 mode
constexpr uint64_t kPeriod13hUs = 14286;   // 70 Hz
constexpr uint64_t kPeriodVesaUs = 16667;  // 60 Hz
constexpr uint16_t kVesaDefaultLineBytes = 640;
constexpr uint16_t kVbeOk = 0x004F;
constexpr uint16_t kVbeFailed = 0x014F;

// The window function's far pointer as this BIOS hands it out in the mode
// information; VbeWindowCall enters nothing else.
constexpr uint16_t kWindowFunctionSegment = 0xC000;
constexpr uint16_t kWindowFunctionOffset = 0x4F05;

uint8_t video_memory[kVideoMemoryBytes];
uint8_t dac[768];            // 6-bit components, what the card shows now
uint16_t mode = kModeText;   // 0x03, 0x13 or kModeVesa
uint64_t mode_set_us = 0;    // t0 of the retrace grid
uint16_t line_bytes = kVesaDefaultLineBytes;
uint16_t bank = 0;
uint32_t retraces = 0;

// The frame of the latest retrace: its DAC is copied at the retrace (cheap);
// its pixels are converted only when someone looks.
Frame shown;
bool shown_converted = true;
uint16_t shown_mode = kModeText;
uint16_t shown_line_bytes = kVesaDefaultLineBytes;

struct PendingShot {
    std::string path;
    int line;
};
std::vector<PendingShot> pending_shots;
RetraceObserver observer = nullptr;

bool GraphicsMode(uint16_t m) { return m == kMode13h || m == kModeVesa; }

void SetMode(uint16_t new_mode, bool clear) {
    mode = new_mode;
    mode_set_us = NowUs();
    bank = 0;
    line_bytes = kVesaDefaultLineBytes;
    if (clear) std::memset(video_memory, 0, sizeof video_memory);
    char event[16];
    std::snprintf(event, sizeof event, "mode %x", unsigned(new_mode));
    TraceLine(event);
}

void ConvertShown() {
    if (shown_converted) return;
    shown_converted = true;
    if (!GraphicsMode(shown_mode)) {
        shown.width = shown.height = 0;
        shown.rgb.clear();
        return;
    }
    FrameToRgb(shown_mode == kModeVesa, video_memory, shown_line_bytes, shown.dac.data(),
               shown.width, shown.height, shown.rgb);
}

void TakeShots() {
    for (const PendingShot& shot : pending_shots) {
        if (!GraphicsMode(shown_mode)) {
            ReplayMessage("shot " + shot.path + " (script line " + std::to_string(shot.line) +
                          ") skipped: no graphics mode is set");
            continue;
        }
        ConvertShown();
        std::string error;
        if (!WritePngRgb(shot.path, shown.width, shown.height, shown.rgb.data(), error)) {
            ReplayMessage("shot " + shot.path + " not written: " + error);
        }
    }
    pending_shots.clear();
}

void ShowFrame() {
    ++retraces;
    TraceLine("retrace " + std::to_string(retraces));
    shown.dac.assign(dac, dac + sizeof dac);
    shown_mode = mode;
    shown_line_bytes = line_bytes;
    shown_converted = false;
    if (!pending_shots.empty()) TakeShots();
    if (observer) {
        ConvertShown();
        observer(retraces, shown);
    }
}

}  // namespace

void ResetVideo() {
    std::memset(video_memory, 0, sizeof video_memory);
    std::memset(dac, 0, sizeof dac);
    mode = kModeText;
    mode_set_us = 0;
    line_bytes = kVesaDefaultLineBytes;
    bank = 0;
    retraces = 0;
    shown = Frame{};
    shown_converted = true;
    shown_mode = kModeText;
    pending_shots.clear();
    observer = nullptr;
}

void QueueShot(const std::string& path, int line) {
    if (!GraphicsMode(mode)) {
        ReplayMessage("shot " + path + " (script line " + std::to_string(line) +
                      ") skipped: no graphics mode is set");
        return;
    }
    pending_shots.push_back({path, line});
}

void ReportPendingShots() {
    for (const PendingShot& shot : pending_shots) {
        ReplayMessage("shot " + shot.path + " (script line " + std::to_string(shot.line) +
                      ") not taken: no frame was shown after its time");
    }
    pending_shots.clear();
}

void SetTextMode() { SetMode(kModeText, true); }

uint8_t CurrentMode() { return mode == kModeVesa ? 0x01 : uint8_t(mode); }
const uint8_t* VideoMemory() { return video_memory; }
uint16_t LineLengthBytes() { return line_bytes; }
const uint8_t* Dac() { return dac; }
uint32_t RetraceCount() { return retraces; }
uint16_t SelectedBank() { return bank; }

const Frame& LastShownFrame() {
    ConvertShown();
    return shown;
}

void SetRetraceObserver(RetraceObserver o) { observer = o; }

}  // namespace machine::headless

namespace machine {
using namespace machine::headless;

void SetVideoMode(uint8_t m) {
    // Bit 7 asks the BIOS to keep video memory as it is.
    SetMode(m & 0x7F, (m & 0x80) == 0);
}

void DacSetBlock(const uint8_t* rgb) {
    for (int i = 0; i < 768; ++i) dac[i] = rgb[i] & 0x3F;
    TraceLine("dacblock");
}

void DacPortWrite(uint8_t first, const uint8_t* rgb, uint16_t count) {
    // The DAC's index register steps on after every third component and
    // wraps from 255 to 0; it keeps only the low six bits of each.
    for (uint32_t i = 0; i < uint32_t(count) * 3; ++i) {
        dac[(first * 3 + i) % 768] = rgb[i] & 0x3F;
    }
    TraceLine("upload " + std::to_string(first) + " " + std::to_string(count));
}

void WaitRetrace() {
    const uint64_t period = mode == kModeVesa ? kPeriodVesaUs : kPeriod13hUs;
    const uint64_t now = NowUs();
    const uint64_t k = now < mode_set_us ? 1 : (now - mode_set_us) / period + 1;
    AdvanceTo(mode_set_us + k * period);
    ShowFrame();
}

uint16_t VbeReturnCurrentMode() {
    // Without a VESA BIOS the call comes back with AX untouched.
    if (CurrentOptions().vesa == VesaFault::kPresence) return 0x4F03;
    return kVbeOk;
}

uint16_t VbeSetMode(uint16_t m) {
    if (CurrentOptions().vesa == VesaFault::kMode) return kVbeFailed;
    if ((m & 0x3FFF) != kVesaMode640x480) return kVbeFailed;
    // Bit 15 asks the BIOS to keep video memory as it is.
    SetMode(kModeVesa, (m & 0x8000) == 0);
    return kVbeOk;
}

uint16_t VbeModeInfo(uint16_t m, uint8_t info[256]) {
    if (CurrentOptions().vesa == VesaFault::kInfo) return kVbeFailed;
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
    if (CurrentOptions().vesa == VesaFault::kLineLength) return kVbeFailed;
    // A line shorter than the visible width, or 480 lines that would not
    // fit in video memory, is refused as a BIOS refuses it.
    if (mode != kModeVesa || pixels < 640 || size_t(pixels) * 480 > kVideoMemoryBytes) return kVbeFailed;
    line_bytes = pixels;
    return kVbeOk;
}

void VbeWindowCall(uint16_t segment, uint16_t offset, uint8_t bh, uint8_t bl, uint16_t dx) {
    if (segment != kWindowFunctionSegment || offset != kWindowFunctionOffset) return;
    if (bh != 0 || bl != 0) return;  // only "set window A" is provided
    if (size_t(dx) * kWindowBytes >= kVideoMemoryBytes) return;  // past the card's memory
    bank = dx;
    if (CurrentOptions().trace_banks) TraceLine("bank " + std::to_string(dx));
}

uint8_t* VideoWindow() {
    if (mode == kModeVesa) return video_memory + size_t(bank) * kWindowBytes;
    return video_memory;
}

}  // namespace machine
