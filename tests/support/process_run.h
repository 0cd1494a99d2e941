// Runs a program as its own process in a folder and collects what it says.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProcessRun {
    int exit_code = -1;  // the process's code; 128 + n when killed by signal n
    std::string out;     // standard output, byte for byte
    std::string err;     // standard error
};

// args[0] is the program (looked up on PATH when it has no slash). Standard
// input is /dev/null; the output is gathered in files beside the folder, so
// the program sees nothing of ours in it.
ProcessRun RunProcess(const std::string& folder, const std::vector<std::string>& args);

}  // namespace testsupport
