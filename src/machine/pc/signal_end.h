// The end of a run stopped by SIGTERM or SIGHUP, the same on every machine
// that has signals.
#pragma once

namespace machine {

// Ends the process as the signal would have ended it, so the parent sees
// the cause; 128 + sig should the signal come back.
[[noreturn]] void EndBySignal(int sig);

}  // namespace machine
