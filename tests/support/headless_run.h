// Running program code on the headless machine inside a test: a fresh
// machine, and the machine's exit turned into an exception so the test
// goes on after the program "ends".
#pragma once

#include <functional>
#include <string>

#include "machine/headless/headless.h"

namespace testsupport {

// Thrown in place of the process end.
struct MachineExit {
    int code;
};

// Configure(options) with an exit hook that throws MachineExit, and the script queued.
void FreshMachine(const machine::headless::Options& options = {}, const std::string& script = "");

// Runs body until the machine exits; the exit code, or -1 when body returned.
int RunUntilExit(const std::function<void()>& body);

}  // namespace testsupport
