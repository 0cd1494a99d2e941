#include "stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// SIGPIPE too: the progress written into a pipe that closed (zindo-album
// DIR 2>&1 | head) ends the album as Ctrl-C does, without a work folder
// left behind.
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

volatile sig_atomic_t noted_signal = 0;

void OnStopSignal(int signal_number) {
    if (noted_signal == 0) noted_signal = signal_number;
}

}  // namespace

AlbumStopped::AlbumStopped(int number)
    : std::runtime_error("stopped by signal " + std::to_string(number) + " (" +
                         strsignal(number) + ")"),
      signal_number(number) {}

void InstallStopSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Writes in progress finish; the signal is looked at between files.
    action.sa_flags = SA_RESTART;
    for (int s : kStopSignals) sigaction(s, &action, nullptr);
    signal(SIGXFSZ, SIG_IGN);
}

void ThrowIfStopped() {
    if (const int s = noted_signal; s != 0) throw AlbumStopped(s);
}

int StopSignal() { return noted_signal; }

void EndByStopSignal(int signal_number) {
    signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);
}
