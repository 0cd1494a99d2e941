// The 640x480x256 VESA mode with its logical line widened to 1024 bytes, so
// that a pixel's bank and window offset fall out of its address by shifts:
// bank = y / 64, offset = (y mod 64) x 1024 + x.
#include "display/frame_buffer.h"

#include <cstring>

#include "machine/machine.h"

uint8_t ModeInfo[256];
FarPointer WindowFunction;
uint8_t VesaStatus[4];

namespace {

enum VesaStatusByte { kPresence, kSetMode, kModeInformation, kLineLength };

inline constexpr uint8_t kVesaPresent = 0x4F;   // AL after 4F03h
inline constexpr uint8_t kVesaFailed = 0x01;    // AH after a function that failed
inline constexpr uint16_t kBanksOfVideoMemory = machine::kVideoMemoryBytes / machine::kWindowBytes;

// The tests after the four calls, in the order that decides which message a
// broken BIOS gets: the line length is tested before the mode information
// although it is asked for after it.
struct VesaFailure {
    VesaStatusByte status;
    const char* message;
    int code;
};
constexpr VesaFailure kVesaFailures[] = {
    {kPresence, kMessageVesaMissing, kExitVesaMissing},
    {kSetMode, kMessageVesaMode, kExitVesaMode},
    {kLineLength, kMessageVesaTooOld, kExitVesaTooOld},
    {kModeInformation, kMessageVesaBroken, kExitVesaBroken},
};

bool Failed(VesaStatusByte status) {
    return status == kPresence ? VesaStatus[kPresence] != kVesaPresent
                               : VesaStatus[status] == kVesaFailed;
}

uint16_t Word(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

void InitVesa() {
    // Each call is made only when the one before it answered; a status
    // byte whose call was never made stays 0 and so passes its test.
    VesaStatus[kPresence] = static_cast<uint8_t>(machine::VbeReturnCurrentMode());
    if (VesaStatus[kPresence] == kVesaPresent) {
        VesaStatus[kSetMode] = static_cast<uint8_t>(machine::VbeSetMode(machine::kVesaMode640x480) >> 8);
        if (VesaStatus[kSetMode] != kVesaFailed) {
            VesaStatus[kModeInformation] =
                static_cast<uint8_t>(machine::VbeModeInfo(machine::kVesaMode640x480, ModeInfo) >> 8);
            if (VesaStatus[kModeInformation] != kVesaFailed) {
                // WinFuncPtr: offset word at 0Ch, segment word at 0Eh.
                WindowFunction.offset = Word(ModeInfo + 0x0C);
                WindowFunction.segment = Word(ModeInfo + 0x0E);
                VesaStatus[kLineLength] = static_cast<uint8_t>(machine::VbeSetLineLength(kLineBytes) >> 8);
            }
        }
    }
    for (const VesaFailure& failure : kVesaFailures) {
        if (Failed(failure.status)) {
            machine::ConsoleSetTextMode();
            machine::ConsoleWriteLine(failure.message);
            machine::Exit(failure.code);
        }
    }
}

// Bank 0 is left alone: the mode set has just cleared it. The banks above
// the visible screen are cleared too, so nothing stale lies in memory a
// drawer may run into.
void ClearScreen() {
    for (uint16_t bank = kBanksOfVideoMemory - 1; bank >= 1; --bank) {
        SetBank(static_cast<uint8_t>(bank));
        std::memset(machine::VideoWindow(), 0, machine::kWindowBytes);
    }
}
