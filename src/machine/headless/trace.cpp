// The trace: one line per event, stamped with the virtual time, written as
// it happens, buffered, to the --trace file. A run of hours makes hundreds
// of thousands of lines, so nothing is held in memory for them unless the
// tests asked to look at the lines (Options::trace_kept).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "machine/backend.h"
#include "machine/headless/headless_state.h"

namespace machine::headless {
namespace {

std::vector<std::string> lines;
bool keep_lines = false;
std::string trace_path;
FILE* trace_file = nullptr;
std::vector<char> trace_file_buffer;

// The first error ends the writing: what was written stays, the rest of the
// run goes on, and the runner's exit code says the trace is incomplete.
void TraceLost(int error) {
    OutputLost("the trace " + trace_path + " was not written: " + std::strerror(error));
    std::fclose(trace_file);
    trace_file = nullptr;
}

}  // namespace

void OpenTrace(const std::string& path) {
    lines.clear();
    keep_lines = CurrentOptions().trace_kept;
    if (trace_file) std::fclose(trace_file);
    trace_file = nullptr;
    trace_path = path;
    if (path.empty()) return;
    trace_file = std::fopen(path.c_str(), "w");
    if (!trace_file) {
        OutputLost("the trace " + path + " was not written: " + std::strerror(errno));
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
    }
}

const std::vector<std::string>& TraceLines() { return lines; }

}  // namespace machine::headless

namespace machine::backend {

void Trace(std::string_view event) { headless::TraceLine(event); }

}  // namespace machine::backend
