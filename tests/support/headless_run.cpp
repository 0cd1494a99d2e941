/*
 * Turns the headless machine's exit into an exception that RunUntilExit catches and returns as a
 * number. FreshMachine has to run first, because it installs the throwing hook and queues the
 * script.
 */
#include "support/headless_run.h"

#include <stdexcept>

namespace testsupport {
namespace {

void ThrowExit(int code) { throw MachineExit{code}; }

}  // namespace

void FreshMachine(const machine::headless::Options& options, const std::string& script) {
    machine::headless::Configure(options);
    machine::headless::SetExitHook(ThrowExit);
    std::string error;
    if (!machine::headless::LoadScript(script, error)) throw std::runtime_error("script: " + error);
}

int RunUntilExit(const std::function<void()>& body) {
    try {
        body();
    } catch (const MachineExit& e) {
        return e.code;
    }
    return -1;
}

}  // namespace testsupport
