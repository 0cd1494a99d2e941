// zindo-replay runs with a fault put in their way: held at a point of
// virtual time while the test changes the world under them (removes the
// archive, sends a signal), or started under a file size limit. The trace
// comes through a pipe, so a file size limit does not cut it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/browse_script.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace robustness {

struct Fault {
    // RLIMIT_FSIZE of the run, in bytes; negative: none.
    long file_size_limit = -1;
    // Called while the run is held at the script's pause (see Pause),
    // with the run's process id.
    std::function<void(pid_t)> at_pause;
};

// Holds the run at the first retrace at or after the script's current
// time: two shots onto FIFOs, which the run opens one after the other; the
// test reads the first and acts before it lets the second open. Needs a
// graphics mode.
void Pause(testsupport::BrowseScript& script);

struct FaultRun {
    testsupport::ReplayRun run;
    bool paused = false;  // the run reached its pause and at_pause was called
};

// As RunReplay (script written to dir/script.txt, run in dir, stdin from
// /dev/null), with the fault.
FaultRun RunWithFault(const testsupport::TempDir& dir, const std::string& script,
                      const std::vector<std::string>& flags, const Fault& fault);

// The file name the export of article a is written under.
std::string ExportNameOf(uint8_t article);

}  // namespace robustness
