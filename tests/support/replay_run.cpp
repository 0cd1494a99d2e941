/*
 * Builds the command line for a replay run, runs it to its end and splits the trace file into
 * lines. EventOf and TimeOf cut such a line at its first space, and Events filters by the part
 * after it.
 */
#include "support/replay_run.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string EventOf(const std::string& line) {
    // "8000 exit 250" gives "exit 250"; a line without a space gives an empty event.
    const size_t space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

// Throws when the line does not start with a number.
unsigned long long TimeOf(const std::string& line) { return std::stoull(line.substr(0, line.find(' '))); }

std::vector<std::string> ReplayRun::Events(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : trace) {
        const std::string event = EventOf(line);
        if (event.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    }
    return found;
}

ReplayRun RunReplay(const TempDir& dir, const std::string& script, const std::vector<std::string>& flags) {
    std::vector<std::string> args = {ZINDO_REPLAY_PATH};
    if (std::find(flags.begin(), flags.end(), "--script") == flags.end()) {
        dir.WriteFile("script.txt", script);
        args.insert(args.end(), {"--script", dir.Path("script.txt")});
    }
    const bool own_trace = std::find(flags.begin(), flags.end(), "--trace") != flags.end();
    if (!own_trace) args.insert(args.end(), {"--trace", dir.Path("trace.txt")});
    args.insert(args.end(), flags.begin(), flags.end());

    ReplayRun run;
    // Fills only the inherited process part; the trace is read afterwards, and stays empty when
    // the flags name their own.
    static_cast<ProcessRun&>(run) = RunProcess(dir.path().string(), args);
    if (!own_trace) {
        std::istringstream trace(dir.ReadFile("trace.txt"));
        for (std::string line; std::getline(trace, line);) run.trace.push_back(line);
    }
    return run;
}

}  // namespace testsupport
