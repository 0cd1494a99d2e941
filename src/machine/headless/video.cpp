// The monitor on the headless card: the retrace grid in virtual time and
// the frames shown on it, kept for shots, the observer and the tests.
#include <cstdio>
#include <vector>

#include "machine/backend.h"
#include "machine/headless/headless_state.h"
#include "machine/host/png_writer.h"
#include "machine/machine.h"
#include "machine/pc/frame_rgb.h"
#include "machine/pc/vesa_bios.h"
#include "machine/pc/video_card.h"

namespace machine::headless {
namespace {

uint64_t mode_set_us = 0;  // t0 of the retrace grid
uint32_t retraces = 0;

// The frame of the latest retrace: its DAC is copied at the retrace (cheap);
// its pixels are converted only when someone looks.
Frame shown;
bool shown_converted = true;
uint16_t shown_mode = kModeText;
uint16_t shown_line_bytes = card::kDefaultLineBytes;

struct PendingShot {
    std::string path;
    int line;
};
std::vector<PendingShot> pending_shots;
RetraceObserver observer = nullptr;
// --trace-banks, kept here: the text drawers select a bank for every glyph.
bool trace_banks = false;

bool GraphicsMode(uint16_t m) { return m == kMode13h || m == card::kModeVesa; }

// The period of the mode's timing in whole microseconds of the virtual
// clock: 14286 us at 70 Hz, 16667 us at 60 Hz.
uint64_t RetracePeriodUs() {
    const uint64_t rate = uint64_t(card::RetraceRateHz());
    return (1'000'000 + rate / 2) / rate;
}

void ConvertShown() {
    if (shown_converted) return;
    shown_converted = true;
    if (!GraphicsMode(shown_mode)) {
        shown.width = shown.height = 0;
        shown.rgb.clear();
        return;
    }
    FrameToRgb(shown_mode == card::kModeVesa, card::Memory(), shown_line_bytes, shown.dac.data(),
               shown.width, shown.height, shown.rgb);
}

// A shot asked for by name: a pipe or a device named is written to as it
// is, a file at the name replaced only once the picture is whole.
constexpr host::Replacement kRunnerOutput = {.keep_earlier = false, .sync = false, .stream_to_special = true};

void TakeShots() {
    for (const PendingShot& shot : pending_shots) {
        if (!GraphicsMode(shown_mode)) {
            ReplayMessage("shot " + shot.path + " (script line " + std::to_string(shot.line) +
                          ") skipped: no graphics mode is set");
            continue;
        }
        ConvertShown();
        std::string error;
        if (!WritePngRgb(shot.path, shown.width, shown.height, shown.rgb.data(), error, kRunnerOutput)) {
            OutputLost("shot " + shot.path + " not written: " + error);
        }
    }
    pending_shots.clear();
}

void ShowFrame() {
    ++retraces;
    TraceLine("retrace " + std::to_string(retraces));
    shown.dac.assign(card::Dac(), card::Dac() + 768);
    shown_mode = card::Mode();
    shown_line_bytes = card::LineBytes();
    shown_converted = false;
    if (!pending_shots.empty()) TakeShots();
    if (observer) {
        ConvertShown();
        observer(retraces, shown);
    }
}

}  // namespace

void ResetVideo() {
    card::Reset();
    vesa::SetFault(CurrentOptions().vesa);
    trace_banks = CurrentOptions().trace_banks;
    mode_set_us = 0;
    retraces = 0;
    shown = Frame{};
    shown_converted = true;
    shown_mode = kModeText;
    pending_shots.clear();
    observer = nullptr;
}

void QueueShot(const std::string& path, int line) {
    if (!card::GraphicsMode()) {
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

uint16_t CurrentMode() { return card::Mode(); }
const uint8_t* VideoMemory() { return card::Memory(); }
uint16_t LineLengthBytes() { return card::LineBytes(); }
const uint8_t* Dac() { return card::Dac(); }
uint32_t RetraceCount() { return retraces; }
uint16_t SelectedBank() { return card::Bank(); }

const Frame& LastShownFrame() {
    ConvertShown();
    return shown;
}

void SetRetraceObserver(RetraceObserver o) { observer = o; }

}  // namespace machine::headless

namespace machine::backend {
using namespace machine::headless;

void VideoModeSet() { mode_set_us = NowUs(); }

namespace {
// Kept out of line: the text drawers select a bank for every glyph, and the
// common call, with no bank trace asked for, then builds no string.
[[gnu::noinline]] void TraceBank(uint16_t bank) { TraceLine("bank " + std::to_string(bank)); }
}  // namespace

void BankSelected(uint16_t bank) {
    if (trace_banks) TraceBank(bank);
}

}  // namespace machine::backend

namespace machine {
using namespace machine::headless;

void WaitRetrace() {
    const uint64_t period = RetracePeriodUs();
    const uint64_t now = NowUs();
    const uint64_t k = now < mode_set_us ? 1 : (now - mode_set_us) / period + 1;
    AdvanceTo(mode_set_us + k * period);
    ShowFrame();
}

}  // namespace machine
