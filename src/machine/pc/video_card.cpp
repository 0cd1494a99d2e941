// The card's memory, DAC and modes, and the BIOS calls that reach them
// without the VESA extension.
#include "machine/pc/video_card.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "machine/backend.h"
#include "machine/pc/frame_rgb.h"
#include "machine/pc/text_screen.h"
#include "machine/pc/written_video.h"

namespace machine::card {
namespace {


uint8_t video_memory[kVideoMemoryBytes];
uint8_t dac[768];  // 6-bit components
uint16_t mode = kModeText;
uint16_t line_bytes = kDefaultLineBytes;
uint16_t bank = 0;
WrittenVideo written;
// The whole window was handed out since the bank was selected: its address
// may still be held and written through, until the bank changes.
bool window_held = false;

// The bank the window shows: mode 13h's is the first 64 KB.
unsigned WindowBank() { return mode == kModeVesa ? bank : 0; }

// The window leaves its bank: what a held address wrote there since the
// last take is not known, so all of the bank counts as written.
void LetGoOfWindow() {
    if (window_held) written.MarkBank(WindowBank());
    window_held = false;
}

}  // namespace

void Reset() {
    std::memset(video_memory, 0, sizeof video_memory);
    std::memset(dac, 0, sizeof dac);
    mode = kModeText;
    line_bytes = kDefaultLineBytes;
    bank = 0;
    written.Clear();
    window_held = false;
    text::Clear();
}

void SetMode(uint16_t new_mode, bool clear) {
    LetGoOfWindow();
    mode = new_mode;
    bank = 0;
    line_bytes = kDefaultLineBytes;
    if (clear) std::memset(video_memory, 0, sizeof video_memory);
    // The text mode's cells are video memory too: a mode set blanks them.
    if (clear && new_mode == kModeText) text::Clear();
    char event[16];
    std::snprintf(event, sizeof event, "mode %x", unsigned(new_mode));
    backend::Trace(event);
    backend::VideoModeSet();
}

uint16_t Mode() { return mode; }
bool GraphicsMode() { return mode == kMode13h || mode == kModeVesa; }
int RetraceRateHz() { return mode == kModeVesa ? kRate60Hz : kRate70Hz; }
uint8_t* Memory() { return video_memory; }
const uint8_t* Dac() { return dac; }
uint16_t LineBytes() { return line_bytes; }
uint16_t Bank() { return bank; }

void ScreenSize(int& width, int& height) {
    width = mode == kModeVesa ? kVesaWidth : mode == kMode13h ? kMode13hWidth : 0;
    height = mode == kModeVesa ? kVesaHeight : mode == kMode13h ? kMode13hHeight : 0;
}

uint16_t ScreenLineBytes() { return mode == kModeVesa ? line_bytes : uint16_t(kMode13hWidth); }

uint16_t TakeWrittenBanks() {
    const uint16_t banks = uint16_t(written.Banks() | (1u << bank));
    written.Clear();
    return banks;
}

const WrittenVideo& WrittenSinceLastTake() {
    if (window_held) written.MarkBank(WindowBank());
    return written;
}

void ForgetWritten() { written.Clear(); }

void SetLineBytes(uint16_t bytes) { line_bytes = bytes; }

void SelectBank(uint16_t new_bank) {
    LetGoOfWindow();
    bank = new_bank;
    backend::BankSelected(new_bank);
}

}  // namespace machine::card

namespace machine {

void SetVideoMode(uint8_t m) {
    // Bit 7 asks the BIOS to keep video memory as it is.
    card::SetMode(m & 0x7F, (m & 0x80) == 0);
}

// The console library's switch to 80x25 text.
void ConsoleSetTextMode() { card::SetMode(kModeText, true); }

void DacSetBlock(const uint8_t* rgb) {
    for (int i = 0; i < 768; ++i) card::dac[i] = rgb[i] & 0x3F;
    backend::Trace("dacblock");
}

void DacPortWrite(uint8_t first, const uint8_t* rgb, uint16_t count) {
    // The DAC's index register steps on after every third component and
    // wraps from 255 to 0; it keeps only the low six bits of each.
    for (uint32_t i = 0; i < uint32_t(count) * 3; ++i) {
        card::dac[(first * 3 + i) % 768] = rgb[i] & 0x3F;
    }
    backend::Trace("upload " + std::to_string(first) + " " + std::to_string(count));
}

uint8_t* VideoWindow() {
    const unsigned bank = card::WindowBank();
    card::written.MarkBank(bank);
    card::window_held = true;
    return card::video_memory + size_t(bank) * kWindowBytes;
}

uint8_t* VideoWindowFor(uint16_t offset, uint16_t count) {
    const unsigned bank = card::WindowBank();
    card::written.MarkSpan(bank, offset, count);
    return card::video_memory + size_t(bank) * kWindowBytes;
}

}  // namespace machine
