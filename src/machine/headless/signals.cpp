// Signals from outside the run. SIGTERM and SIGHUP end it the way they end
// the desktop reader: at the next wait of the program the keyboard goes
// back to the BIOS, the sound device stops, the trace and the audio file
// are written out, and the process then ends by the signal itself, so the
// parent sees the cause (exit status 128 + n in a shell). SIGXFSZ is
// ignored: a file size limit then fails the write that passes it, as a
// full disk does, instead of killing the process.
#include <signal.h>

#include <cstdlib>
#include <string>

#include "machine/headless/headless_state.h"
#include "machine/pc/bios_keyboard.h"

namespace machine::headless {
namespace {

volatile sig_atomic_t pending_signal = 0;

void OnEndingSignal(int sig) { pending_signal = sig; }

}  // namespace

void InstallSignalHandlers() {
    pending_signal = 0;
    struct sigaction action = {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes in progress go on; the signal is looked at between them.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGXFSZ, SIG_IGN);
}

void RaiseSignal(int sig) { raise(sig); }

void CheckSignals() {
    const int sig = pending_signal;
    if (sig == 0) return;
    pending_signal = 0;
    TraceLine("signal " + std::to_string(sig));
    keyboard::RestoreBiosKeyboard();
    StopAudio();
    EndRunBySignal(sig);
}

}  // namespace machine::headless
