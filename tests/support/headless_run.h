// Running program code on the headless machine inside a test or a fuzz
// target: a fresh machine, and the machine's exit turned into an exception
// so the caller goes on after the program "ends". Header-only, so that the
// fuzz targets, which link no test library, use the same one.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "machine/headless/headless.h"

namespace testsupport {

// Thrown in place of the process end.
struct MachineExit {
    int code;
};

// Looks at the machine at the moment the program asks to end, before the
// exit unwinds.
using ExitObserver = void (*)(int code);

namespace detail {
inline ExitObserver exit_observer = nullptr;
inline void ThrowExit(int code) {
    if (exit_observer) exit_observer(code);
    throw MachineExit{code};
}
}  // namespace detail

// Configure(options) with an exit hook that throws MachineExit, and the script queued.
inline void FreshMachine(const machine::headless::Options& options = {}, const std::string& script = "",
                         ExitObserver at_exit = nullptr) {
    machine::headless::Configure(options);
    detail::exit_observer = at_exit;
    machine::headless::SetExitHook(detail::ThrowExit);
    std::string error;
    if (!machine::headless::LoadScript(script, error)) throw std::runtime_error("script: " + error);
}

// Runs body until the machine exits; the exit code, or -1 when body returned.
inline int RunUntilExit(const std::function<void()>& body) {
    try {
        body();
    } catch (const MachineExit& e) {
        return e.code;
    }
    return -1;
}

}  // namespace testsupport
