// zindo-replay: the reader on the headless machine, driven by a script.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "machine/headless/headless.h"

int main(int argc, char** argv) {
    namespace headless = machine::headless;
    headless::Options options;
    std::string script, error;
    if (!headless::ParseCommandLine(argc, argv, options, script, error)) {
        std::fprintf(stderr, "replay: %s\n%.*s", error.c_str(), int(headless::Usage().size()),
                     headless::Usage().data());
        return 2;
    }
    options.console_is_terminal = isatty(STDOUT_FILENO) == 1;
    headless::Configure(options);
    if (!headless::LoadScript(script, error)) {
        std::fprintf(stderr, "replay: script: %s\n", error.c_str());
        return 2;
    }
    ProgramMain();
}
