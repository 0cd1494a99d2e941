// Ctrl-C, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE stop the album: the work
// folder is removed and the process then ends by the signal itself, so a
// shell or a make sees why it stopped. The handler only notes the signal; the album
// looks at it before every file it writes and before it commits, so no
// signal goes by unnoticed, whenever it comes.
#pragma once

#include <stdexcept>

// Thrown where the album looks at a noted signal.
struct AlbumStopped : std::runtime_error {
    explicit AlbumStopped(int signal_number);
    int signal_number;
};

// Installs the handlers; again after anything that installs its own (the
// headless machine notes SIGTERM and SIGHUP for the reader). SIGXFSZ is
// ignored: a file size limit fails the write that passes it, and the album
// says so, instead of killing the process with its work folder in place.
void InstallStopSignals();

// Throws AlbumStopped once one of the signals has come.
void ThrowIfStopped();

// The signal noted so far, 0 for none.
int StopSignal();

// Ends the process by the signal: its default action, as if never caught.
[[noreturn]] void EndByStopSignal(int signal_number);
