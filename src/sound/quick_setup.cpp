// The quick setup: a text-mode dialog on the console that asks for the
// sound device, mixing rate, IRQ and I/O port, then hands them to the
// player. It asks on every start; nothing is remembered between runs.
#include "sound/quick_setup.h"

#include <iterator>
#include <string_view>

#include "machine/machine.h"
#include "sound/player_interface.h"

namespace {

// The two bits of the device word the dialog itself looks at; the rest
// means something to the player only.
constexpr uint16_t kFixedRateBit = 0x0100;  // the wavetable card: its own rate, no IRQ line
constexpr uint16_t kStereoBit = 0x8000;     // rate codes step twice as far

// The wavetable card mixes at one rate of its own and needs no IRQ.
constexpr uint8_t kFixedRateCode = 17;
constexpr uint8_t kFixedRateIrq = 0;

struct DeviceChoice {
    std::string_view line;
    uint16_t device;
};
constexpr DeviceChoice kDeviceChoices[] = {
    {"1  Sound Blaster - mono", 0x4001},
    {"2  Sound Blaster Pro - mono", 0x4201},
    {"3  Sound Blaster Pro - stereo", 0xC201},
    {"4  Gravis Ultrasound - stereo", 0x8101},
    {"5  No sound - no quality", kNoSound},
};

// Choice n (0..8) is 12 + 4n KHz; the player's rate code is 2n + 1 for a
// mono device and 4n + 1 for a stereo one.
constexpr std::string_view kRateLines[] = {
    "1  12 KHz", "2  16 KHz", "3  20 KHz", "4  24 KHz", "5  28 KHz",
    "6  32 KHz", "7  36 KHz", "8  40 KHz", "9  44 KHz",
};

struct IrqChoice {
    std::string_view line;
    uint8_t irq;
};
constexpr IrqChoice kIrqChoices[] = {
    {"1  IRQ 2", 2},
    {"2  IRQ 3", 3},
    {"3  IRQ 5", 5},
    {"4  IRQ 7", 7},
};

// The port question writes no menu: key k ('1'..'8') is port 2k0h.
constexpr uint8_t kPortChoices = 8;
constexpr uint16_t kPortBase = 0x200;
constexpr uint16_t kPortStep = 0x10;

// Waits for a key that names one of the choices and returns its index.
// One unsigned byte comparison does the whole test: characters below '1'
// wrap around to large values, so they fail it like those past the last
// choice. Every other key is dropped without a sign.
uint8_t ReadChoice(uint8_t choices) {
    for (;;) {
        const uint8_t index = static_cast<uint8_t>(machine::ConsoleReadKey() - '1');
        if (index < choices) return index;
    }
}

void WriteQuestion(std::string_view question) {
    machine::ConsoleWriteLine("");
    machine::ConsoleWriteLine(question);
    machine::ConsoleWriteLine("");
}

void AskDevice() {
    machine::ConsoleClear();
    machine::ConsoleWriteLine("Zindo #05 quicksetup");
    WriteQuestion("Choose sound device");
    for (const DeviceChoice& choice : kDeviceChoices) machine::ConsoleWriteLine(choice.line);
    SoundConfig.device = kDeviceChoices[ReadChoice(static_cast<uint8_t>(std::size(kDeviceChoices)))].device;
}

void AskRate() {
    WriteQuestion("Choose mixing rate");
    for (std::string_view line : kRateLines) machine::ConsoleWriteLine(line);
    const uint8_t n = ReadChoice(static_cast<uint8_t>(std::size(kRateLines)));
    SoundConfig.rateCode = static_cast<uint8_t>((SoundConfig.device & kStereoBit) ? 4 * n + 1 : 2 * n + 1);
}

void AskIrq() {
    WriteQuestion("Soundcard IRQ");
    for (const IrqChoice& choice : kIrqChoices) machine::ConsoleWriteLine(choice.line);
    SoundConfig.irq = kIrqChoices[ReadChoice(static_cast<uint8_t>(std::size(kIrqChoices)))].irq;
}

void AskPort() {
    machine::ConsoleWriteLine("");
    machine::ConsoleWriteLine("Soundcard I/O");
    machine::ConsoleWriteLine("...just press the x of 2x0...");
    const uint8_t k = static_cast<uint8_t>(ReadChoice(kPortChoices) + 1);
    SoundConfig.port = static_cast<uint16_t>(kPortBase + kPortStep * k);
}

}  // namespace

bool PlayerRefusedInit(uint16_t ax) { return ax == 0x00FF; }

void QuickSetup() {
    // The player file is read before the first question, whatever the
    // answers: its blocks are held from here to the shutdown.
    LoadPlayerModule();

    AskDevice();
    if (SoundConfig.device == kNoSound) return;

    if (SoundConfig.device & kFixedRateBit) {
        SoundConfig.rateCode = kFixedRateCode;
        SoundConfig.irq = kFixedRateIrq;
    } else {
        AskRate();
        AskIrq();
    }
    AskPort();

    PlayerInit(SoundConfig.device, static_cast<uint16_t>(SoundConfig.irq * 256 + SoundConfig.rateCode),
               SoundConfig.port);
    if (PlayerRefusedInit(PlayerCallBlock.AX)) {
        PlayerRelease();
        machine::ConsoleClear();
        machine::ConsoleWriteLine(kMessagePlayerRefused);
        machine::Exit(kExitPlayerRefused);
    }
    // The dialog stays on the screen until the title sets its video mode.
}
