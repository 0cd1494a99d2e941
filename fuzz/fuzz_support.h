// What the fuzz targets share: the input taken apart into parameters, and a
// fresh headless machine whose exit unwinds back into the target.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "machine/headless/headless.h"
#include "support/headless_run.h"

namespace fuzz {

// Reads little-endian numbers off the front of the input; past its end
// every number is 0, so any input is a valid one.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return used_ < size_ ? data_[used_++] : 0; }
    uint16_t Word() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }
    uint32_t Long() {
        const uint32_t low = Word();
        return low | (uint32_t{Word()} << 16);
    }
    // A number in 0..bound - 1 (bound > 0).
    uint32_t Below(uint32_t bound, uint32_t raw) { return raw % bound; }

    const uint8_t* Rest() const { return data_ + used_; }
    size_t RestSize() const { return size_ - used_; }
    void Skip(size_t bytes) { used_ += bytes < RestSize() ? bytes : RestSize(); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

// Clock 0, text mode, nothing queued; an exit unwinds as
// testsupport::MachineExit. The limit is far beyond what one input can use.
inline void FreshMachine() {
    machine::headless::Options options;
    options.limit_ms = uint64_t{1} << 40;
    testsupport::FreshMachine(options);
}

// Where Broken reports: standard error as the target found it. A target
// whose reader talks on standard error run after run is run with it closed
// (-close_fd_mask=2) and keeps a copy of it for its own reports.
inline int& ReportFd() {
    static int fd = STDERR_FILENO;
    return fd;
}
inline void KeepReportChannel() {
    const int copy = dup(STDERR_FILENO);
    if (copy >= 0) ReportFd() = copy;
}

// A property the decoders promise broke: report it as the crash it is.
[[noreturn]] inline void Broken(const char* what) {
    dprintf(ReportFd(), "fuzz: %s\n", what);
    std::abort();
}

// A fresh folder under the temporary directory, the current one for the
// rest of the process: what the reader writes lands there. Removed with
// everything in it when the process ends normally; a crash leaves it to be
// looked at.
inline void EnterScratchFolder() {
    static std::string folder;
    const char* temp = std::getenv("TMPDIR");
    folder = std::string(temp && *temp ? temp : "/tmp") + "/zindo-fuzz-XXXXXX";
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) Broken("no folder to run in");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

// The names in the current folder, but for . and ..
inline std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    if (!dir) Broken("the run's folder went away");
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

}  // namespace fuzz
