// The trace: one line per event, stamped with the virtual time, kept in
// memory for the tests and written, buffered, to the --trace file.
#include <cstdio>
#include <vector>

#include "machine/backend.h"
#include "machine/headless/headless_state.h"

namespace machine::headless {
namespace {

std::vector<std::string> lines;
FILE* trace_file = nullptr;
std::vector<char> trace_file_buffer;

}  // namespace

void OpenTrace(const std::string& path) {
    lines.clear();
    if (trace_file) std::fclose(trace_file);
    trace_file = nullptr;
    if (path.empty()) return;
    trace_file = std::fopen(path.c_str(), "w");
    if (!trace_file) {
        ReplayMessage("cannot write the trace " + path);
        std::exit(2);
    }
    trace_file_buffer.resize(1 << 16);
    std::setvbuf(trace_file, trace_file_buffer.data(), _IOFBF, trace_file_buffer.size());
}

void TraceLine(std::string_view event) {
    std::string line = std::to_string(NowUs());
    line += ' ';
    line += event;
    if (trace_file) {
        std::fwrite(line.data(), 1, line.size(), trace_file);
        std::fputc('\n', trace_file);
    }
    lines.push_back(std::move(line));
}

void FlushTrace() {
    if (!trace_file) return;
    std::fclose(trace_file);
    trace_file = nullptr;
}

const std::vector<std::string>& TraceLines() { return lines; }

}  // namespace machine::headless

namespace machine::backend {

void Trace(std::string_view event) { headless::TraceLine(event); }

}  // namespace machine::backend
