/*
 * Runs a replay process to its end and returns its exit code, output and trace, with an optional
 * file size limit and an optional stop midway. The stop rests on FIFOs: opening one for writing
 * blocks until someone opens it for reading. RunWithFault drains the first, calls at_pause while
 * the run is stuck on the second, then drains that to let it go on.
 */
#include "robustness/fault_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/article_export.h"
#include "resources/issue_lookups.h"
#include "support/process_run.h"

namespace robustness {
namespace {

constexpr char kPauseA[] = "pause-a.png";
constexpr char kPauseB[] = "pause-b.png";

bool ChildEnded(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves the exit status for FinishProcess to collect. With WNOHANG a child still
    // running also gives 0, but si_pid then stays 0.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Reads the FIFO until its writer has come and gone. False when the run
// ended without ever opening it.
bool DrainFifo(const std::string& path, pid_t pid) {
    // O_NONBLOCK lets this open return before there is a writer, so a run that dies early cannot
    // hang the test.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    bool seen = false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            seen = true;
            continue;
        }
        // A read gives 0 before the writer arrives as well as after it leaves, so 0 means the end
        // only once bytes have come.
        if (n == 0 && seen) break;
        if (n == 0 && ChildEnded(pid)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(fd);
    return seen;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return text;
}

}  // namespace

void Pause(testsupport::BrowseScript& script) {
    script.Raw(std::string("shot ") + kPauseA).Raw(std::string("shot ") + kPauseB);
}

FaultRun RunWithFault(const testsupport::TempDir& dir, const std::string& script,
                      const std::vector<std::string>& flags, const Fault& fault) {
    dir.WriteFile("script.txt", script);
    if (fault.at_pause) {
        for (const char* name : {kPauseA, kPauseB}) {
            // mkfifo fails on a name that already exists.
            unlink(dir.Path(name).c_str());
            if (mkfifo(dir.Path(name).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        }
    }
    std::vector<std::string> args = {ZINDO_REPLAY_PATH, "--script", dir.Path("script.txt"), "--trace", "/dev/fd/3"};
    args.insert(args.end(), flags.begin(), flags.end());
    int trace[2];
    if (pipe(trace) != 0) throw std::runtime_error("pipe failed");
    const long size_limit = fault.file_size_limit;
    const int trace_read = trace[0], trace_write = trace[1];
    const testsupport::StartedProcess process =
        testsupport::StartProcess(dir.path().string(), args, [size_limit, trace_read, trace_write] {
            if (size_limit >= 0) {
                const rlimit limit{rlim_t(size_limit), rlim_t(size_limit)};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
            }
            dup2(trace_write, 3);
            // If the pipe is 3 and 4, dup2 has already put the write end over 3, so only 4 is
            // closed here.
            for (int fd : {trace_read, trace_write})
                if (fd > 3) close(fd);
        });
    const pid_t pid = process.pid;
    // While this copy of the write end is open, ReadAll gets no end of file and the join below
    // would hang.
    close(trace[1]);
    std::string trace_text;
    // Reads alongside the run, which would block on a full pipe if the trace were left until it
    // ended.
    std::thread reader([&] { trace_text = ReadAll(trace[0]); });

    FaultRun result;
    if (fault.at_pause && DrainFifo(dir.Path(kPauseA), pid)) {
        result.paused = true;
        fault.at_pause(pid);
        DrainFifo(dir.Path(kPauseB), pid);
    }
    const testsupport::ProcessRun ended = testsupport::FinishProcess(process);
    // trace_text belongs to the reader thread until this join.
    reader.join();
    close(trace[0]);

    testsupport::ReplayRun& run = result.run;
    run.exit_code = ended.exit_code;
    run.out = ended.out;
    run.err = ended.err;
    std::istringstream lines(trace_text);
    for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
    return result;
}

std::string ExportNameOf(uint8_t article) {
    char name[kExportFileNameBytes];
    ExportFileName(ExportNameRecord(article), name);
    return name;
}

}  // namespace robustness
