/*
 * Starts a program in a forked child with its output sent to two files, then waits for it and
 * reads them back. StartProcess and FinishProcess are separate so that a caller can act while the
 * program runs. FinishProcess deletes the output files, so it is called once for each started
 * process.
 */
#include "support/process_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

std::string ReadAndRemove(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    std::filesystem::remove(path);
    return text.str();
}

}  // namespace

StartedProcess StartProcess(const std::string& folder, const std::vector<std::string>& args,
                            const std::function<void()>& in_child) {
    StartedProcess process;
    process.out_path = folder + ".stdout";
    process.err_path = folder + ".stderr";
    process.pid = fork();
    if (process.pid < 0) throw std::runtime_error("fork failed");
    if (process.pid == 0) {
        // The child leaves by _exit on failure, so it never returns into the caller's code or
        // flushes buffers copied from the parent.
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(process.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(process.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // A descriptor numbered 0 to 2 is itself a standard stream now and must stay open.
        for (int fd : {in, out, err})
            if (fd > 2) close(fd);
        if (in_child) in_child();
        // execvp wants writable, null-terminated pointers, so they point into a copy of the
        // arguments.
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return process;
}

ProcessRun FinishProcess(const StartedProcess& process) {
    int status = 0;
    waitpid(process.pid, &status, 0);
    ProcessRun run;
    // Killed by signal 9, the run reports exit code 137 and signal 9.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = ReadAndRemove(process.out_path);
    run.err = ReadAndRemove(process.err_path);
    return run;
}

ProcessRun RunProcess(const std::string& folder, const std::vector<std::string>& args) {
    return FinishProcess(StartProcess(folder, args));
}

}  // namespace testsupport
