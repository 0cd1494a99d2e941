#include "support/replay_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string EventOf(const std::string& line) {
    const size_t space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

unsigned long long TimeOf(const std::string& line) { return std::stoull(line.substr(0, line.find(' '))); }

std::vector<std::string> ReplayRun::Events(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : trace) {
        const std::string event = EventOf(line);
        if (event.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    }
    return found;
}

ReplayRun RunReplay(const TempDir& dir, const std::string& script, const std::vector<std::string>& flags) {
    std::vector<std::string> args = {ZINDO_REPLAY_PATH};
    if (std::find(flags.begin(), flags.end(), "--script") == flags.end()) {
        dir.WriteFile("script.txt", script);
        args.insert(args.end(), {"--script", dir.Path("script.txt")});
    }
    const bool own_trace = std::find(flags.begin(), flags.end(), "--trace") != flags.end();
    if (!own_trace) args.insert(args.end(), {"--trace", dir.Path("trace.txt")});
    args.insert(args.end(), flags.begin(), flags.end());

    const std::string out_path = dir.Path(".replay-stdout");
    const std::string err_path = dir.Path(".replay-stderr");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);

    ReplayRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = dir.ReadFile(".replay-stdout");
    run.err = dir.ReadFile(".replay-stderr");
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    if (!own_trace) {
        std::istringstream trace(dir.ReadFile("trace.txt"));
        for (std::string line; std::getline(trace, line);) run.trace.push_back(line);
    }
    return run;
}

}  // namespace testsupport
