// The trace: one line per event, stamped with the virtual time, written as
// it happens, buffered, to the --trace file. A run of hours makes hundreds
// of thousands of lines, so nothing is held in memory for them unless the
// tests asked to look at the lines (Options::trace_kept).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <unistd.h>

#include "machine/backend.h"
#include "machine/host/file_replacement.h"
#include "machine/headless/headless_state.h"

namespace machine::headless {
namespace {

std::vector<std::string> lines;
bool keep_lines = false;
std::string trace_path;
FILE* trace_file = nullptr;
// The file the trace goes into, put at its name when the run ends.
host::FileReplacement trace_target;
std::vector<char> trace_file_buffer;

// The first error ends the writing: the rest of the run goes on, and the
// runner's exit code says the trace is missing. Nothing half-written is
// left at its name (a pipe has what it was given).
void TraceLost(int error) {
    OutputLost("the trace " + trace_path + " was not written: " + std::strerror(error));
    std::fclose(trace_file);
    trace_file = nullptr;
    trace_target.Abandon();
}

}  // namespace

void OpenTrace(const std::string& path) {
    lines.clear();
    keep_lines = CurrentOptions().trace_kept;
    FlushTrace();
    trace_path = path;
    if (path.empty()) return;
    const host::Replacement named_output = {.keep_earlier = false, .sync = false, .stream_to_special = true};
    if (!trace_target.Open(path, named_output)) {
        OutputLost("the trace " + path + " was not written: " + std::strerror(trace_target.ErrorNumber()));
        return;
    }
    // The stream has a descriptor of its own, so closing it leaves the
    // target open for its commit.
    const int fd = dup(trace_target.Fd());
    trace_file = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!trace_file) {
        if (fd >= 0) close(fd);
        OutputLost("the trace " + path + " was not written: " + std::strerror(errno));
        trace_target.Abandon();
        return;
    }
    trace_file_buffer.resize(1 << 16);
    std::setvbuf(trace_file, trace_file_buffer.data(), _IOFBF, trace_file_buffer.size());
}

void TraceLine(std::string_view event) {
    if (!trace_file && !keep_lines) return;
    std::string line = std::to_string(NowUs());
    line += ' ';
    line += event;
    if (trace_file) {
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), trace_file) != line.size()) TraceLost(errno);
        line.pop_back();
    }
    if (keep_lines) lines.push_back(std::move(line));
}

void FlushTrace() {
    if (!trace_file) return;
    if (std::fflush(trace_file) != 0 || std::ferror(trace_file)) {
        TraceLost(errno);
        return;
    }
    FILE* file = std::exchange(trace_file, nullptr);
    if (std::fclose(file) != 0) {
        OutputLost("the trace " + trace_path + " was not written: " + std::strerror(errno));
        trace_target.Abandon();
        return;
    }
    if (!trace_target.Commit()) OutputLost("the trace " + trace_path + " was not written: " + std::strerror(trace_target.ErrorNumber()));
}

const std::vector<std::string>& TraceLines() { return lines; }

}  // namespace machine::headless

namespace machine::backend {

void Trace(std::string_view event) { headless::TraceLine(event); }

}  // namespace machine::backend
