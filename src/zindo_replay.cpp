// zindo-replay: the reader on the headless machine, driven by a script.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "machine/headless/headless.h"
#include "machine/host/command_line_words.h"

int main(int argc, char** argv) {
    namespace headless = machine::headless;
    headless::Options options;
    // Hours of virtual time make hundreds of thousands of trace lines: they
    // go to the --trace file as they come, and are kept nowhere else.
    options.trace_kept = false;
    std::string script, error;
    if (!headless::ParseCommandLine(argc, argv, options, script, error)) {
        machine::host::ReportUsageError("replay", "zindo-replay", error);
        return headless::kReplayUsageError;
    }
    // Help and version asked for and not written are output lost.
    if (options.show_help || options.show_version) {
        const std::string text =
            options.show_help ? std::string(headless::Usage()) : "zindo-replay " ZINDO_VERSION "\n";
        return machine::host::WriteStandardOutput("replay", text) ? 0 : headless::kReplayOutputLost;
    }
    options.console_is_terminal = isatty(STDOUT_FILENO) == 1;
    headless::Configure(options);
    if (!headless::LoadScript(script, error)) {
        std::fprintf(stderr, "replay: script: %s\n", error.c_str());
        return headless::kReplayUsageError;
    }
    ProgramMain();
}
