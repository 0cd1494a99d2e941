// The end of a run stopped by SIGTERM or SIGHUP, the same on every machine
// that has signals.
#include "machine/pc/signal_end.h"

#include <signal.h>

#include <cstdlib>

namespace machine {

void EndBySignal(int sig) {
    signal(sig, SIG_DFL);
    raise(sig);
    std::_Exit(128 + sig);
}

}  // namespace machine
