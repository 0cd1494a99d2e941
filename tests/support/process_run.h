// Runs a program as its own process in a folder and collects what it says.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessRun {
    int exit_code = -1;  // the process's code; 128 + n when killed by signal n
    int signal = 0;      // n when killed by signal n (told from an exit with 128 + n), else 0
    std::string out;     // standard output, byte for byte
    std::string err;     // standard error
};

// A started process whose output is gathered in files beside its folder,
// so the program sees nothing of ours in the folder itself.
struct StartedProcess {
    pid_t pid = -1;
    std::string out_path;
    std::string err_path;
};

// args[0] is the program (looked up on PATH when it has no slash). Standard
// input is /dev/null. in_child, when given, runs in the child just before
// the program starts (a resource limit, another descriptor).
StartedProcess StartProcess(const std::string& folder, const std::vector<std::string>& args,
                            const std::function<void()>& in_child = {});

// Waits for the process to end and takes what it left.
ProcessRun FinishProcess(const StartedProcess& process);

// StartProcess and FinishProcess in one.
ProcessRun RunProcess(const std::string& folder, const std::vector<std::string>& args);

}  // namespace testsupport
