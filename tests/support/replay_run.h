// Runs zindo-replay as its own process, in a directory, with a script and
// flags, and collects what it leaves: exit code, standard output and error,
// the trace.
#pragma once

#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/temp_dir.h"

namespace testsupport {

// The process's exit code and output, and its trace.
struct ReplayRun : ProcessRun {
    std::vector<std::string> trace;  // the trace lines, without line ends

    // The trace lines whose event (the part after the time) starts with prefix.
    std::vector<std::string> Events(const std::string& prefix) const;
};

// Runs in dir: unless flags name --script, script (may be empty) is written
// to dir/script.txt and passed with --script; the trace goes to dir/trace.txt unless flags name --trace.
// Standard input is /dev/null.
ReplayRun RunReplay(const TempDir& dir, const std::string& script,
                    const std::vector<std::string>& flags = {});

// The event of a trace line: what follows its time stamp.
std::string EventOf(const std::string& line);
// The time stamp of a trace line in microseconds.
unsigned long long TimeOf(const std::string& line);

}  // namespace testsupport
