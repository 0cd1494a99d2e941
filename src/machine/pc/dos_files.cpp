// The DOS file calls behind the loaders and the export. A DOS open never
// waited for anyone; here a FIFO or a similar device in the place of the
// archive, the player file or an export would hold the program at its
// open for good, so files are opened without waiting: a regular file
// behaves as ever.
#include <fcntl.h>
#include <unistd.h>

#include "machine/machine.h"

namespace machine {
namespace {

std::FILE* OpenStream(const char* name, int flags, const char* mode) {
    const int fd = open(name, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, mode);
    if (!file) close(fd);
    return file;
}

}  // namespace

std::FILE* DosOpenForReading(const char* name) { return OpenStream(name, O_RDONLY, "rb"); }

std::FILE* DosCreate(const char* name) { return OpenStream(name, O_WRONLY | O_CREAT | O_TRUNC, "wb"); }

}  // namespace machine
