// The VESA BIOS of a card with 1 MB and one mode, 0101h (640x480, 256
// colours), seen through a 64 KB window at A000h with 64 KB granules.
#include "machine/pc/vesa_bios.h"

#include <cstring>

#include "machine/machine.h"
#include "machine/pc/video_card.h"

namespace machine::vesa {
namespace {

constexpr uint16_t kVbeOk = 0x004F;
constexpr uint16_t kVbeFailed = 0x014F;

// The window function's far pointer as this BIOS hands it out in the mode
// information; VbeWindowCall enters nothing else.
constexpr uint16_t kWindowFunctionSegment = 0xC000;
constexpr uint16_t kWindowFunctionOffset = 0x4F05;

Fault fault = Fault::kNone;

bool IsOurMode(uint16_t mode) {
    // Bits 14 and 15 ask for a linear buffer and kept memory, not another mode.
    return (mode & 0x3FFF) == kVesaMode640x480;
}

}  // namespace

void SetFault(Fault f) { fault = f; }

}  // namespace machine::vesa

namespace machine {
using vesa::Fault;
using vesa::fault;

uint16_t VbeReturnCurrentMode() {
    // Without a VESA BIOS the call comes back with AX untouched.
    if (fault == Fault::kPresence) return 0x4F03;
    return vesa::kVbeOk;
}

uint16_t VbeSetMode(uint16_t m) {
    if (fault == Fault::kMode || !vesa::IsOurMode(m)) return vesa::kVbeFailed;
    // Bit 15 asks the BIOS to keep video memory as it is.
    card::SetMode(card::kModeVesa, (m & 0x8000) == 0);
    return vesa::kVbeOk;
}

uint16_t VbeModeInfo(uint16_t m, uint8_t info[256]) {
    if (fault == Fault::kInfo || !vesa::IsOurMode(m)) return vesa::kVbeFailed;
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
    put16(0x0C, vesa::kWindowFunctionOffset);
    put16(0x0E, vesa::kWindowFunctionSegment);
    put16(0x10, card::kDefaultLineBytes);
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
    return vesa::kVbeOk;
}

uint16_t VbeSetLineLength(uint16_t pixels) {
    if (fault == Fault::kLineLength) return vesa::kVbeFailed;
    // A line shorter than the visible width, or 480 lines that would not
    // fit in video memory, is refused as a BIOS refuses it.
    if (card::Mode() != card::kModeVesa || pixels < 640 || size_t(pixels) * 480 > kVideoMemoryBytes) {
        return vesa::kVbeFailed;
    }
    card::SetLineBytes(pixels);
    return vesa::kVbeOk;
}

void VbeWindowCall(uint16_t segment, uint16_t offset, uint8_t bh, uint8_t bl, uint16_t dx) {
    if (segment != vesa::kWindowFunctionSegment || offset != vesa::kWindowFunctionOffset) return;
    if (bh != 0 || bl != 0) return;  // only "set window A" is provided
    if (size_t(dx) * kWindowBytes >= kVideoMemoryBytes) return;  // past the card's memory
    card::SelectBank(dx);
}

}  // namespace machine
