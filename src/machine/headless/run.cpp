// A run of the headless machine from Configure to its end: the options,
// the program's exit and the observation notes that become trace lines.
#include <cstdio>
#include <cstdlib>

#include "machine/headless/headless_state.h"
#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"
#include "machine/pc/signal_end.h"
#include "machine/player/player.h"

namespace machine::headless {
namespace {

Options options;
ExitHook exit_hook = nullptr;
bool finished = false;
bool output_lost = false;

}  // namespace

const Options& CurrentOptions() { return options; }

void Configure(const Options& o) {
    options = o;
    finished = false;
    output_lost = false;
    ResetClock();
    ResetVideo();
    keyboard::Reset();
    ResetMouse();
    ResetConsole();
    player::Reset();
    OpenTrace(options.trace_path);
    OpenRecording(options.audio_path);
    InstallSignalHandlers();
}

void SetExitHook(ExitHook hook) { exit_hook = hook; }

void Finish() {
    if (finished) return;
    finished = true;
    ReportPendingShots();
    FinishRecording();
    FlushTrace();
    std::fflush(stdout);
}

void EndRun(int code) {
    Finish();
    // Whatever the program ended with, a caller that asked for a file must
    // learn that it did not get it whole.
    if (output_lost) code = kReplayOutputLost;
    if (exit_hook) exit_hook(code);
    std::exit(code);
}

void EndRunBySignal(int sig) {
    Finish();
    if (exit_hook) exit_hook(128 + sig);
    EndBySignal(sig);
}

void ReplayMessage(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "replay: %s\n", text.c_str());
}

void OutputLost(const std::string& text) {
    output_lost = true;
    ReplayMessage(text);
}

}  // namespace machine::headless

namespace machine {
using namespace machine::headless;

void Exit(int code) {
    TraceLine("exit " + std::to_string(code));
    EndRun(code);
}

void NoteLoad(int32_t position, uint32_t count, uint32_t got) {
    TraceLine("load " + std::to_string(position) + " " + std::to_string(count) + " " +
              std::to_string(got));
}

void NoteModule(int32_t position, int32_t length, uint32_t bytes) {
    TraceLine("module " + std::to_string(position) + " " + std::to_string(length) + " " +
              std::to_string(bytes));
}

void NoteExport(uint32_t bytes) { TraceLine("export " + std::to_string(bytes)); }

}  // namespace machine
