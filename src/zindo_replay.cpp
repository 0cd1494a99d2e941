// zindo-replay: the reader on the headless machine, driven by a script.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "machine/headless/headless.h"

int main(int argc, char** argv) {
    namespace headless = machine::headless;
    headless::Options options;
    // Hours of virtual time make hundreds of thousands of trace lines: they
    // go to the --trace file as they come, and are kept nowhere else.
    options.trace_kept = false;
    std::string script, error;
    if (!headless::ParseCommandLine(argc, argv, options, script, error)) {
        std::fprintf(stderr, "replay: %s\n%.*s", error.c_str(), int(headless::Usage().size()),
                     headless::Usage().data());
        return headless::kReplayUsageError;
    }
    if (options.show_help) {
        std::fwrite(headless::Usage().data(), 1, headless::Usage().size(), stdout);
        return 0;
    }
    if (options.show_version) {
        std::printf("zindo-replay %s\n", ZINDO_VERSION);
        return 0;
    }
    options.console_is_terminal = isatty(STDOUT_FILENO) == 1;
    headless::Configure(options);
    if (!headless::LoadScript(script, error)) {
        std::fprintf(stderr, "replay: script: %s\n", error.c_str());
        return headless::kReplayUsageError;
    }
    ProgramMain();
}
