// The DOS file calls behind the loaders and the export. A DOS open never
// waited for anyone; here a FIFO or a similar device in the place of the
// archive, the player file or an export would hold the program at its
// open for good, so files are opened without waiting: a regular file
// behaves as ever.
//
// An export is created only as a plain file at its own name: a symbolic
// link standing at that name is not followed, so a link planted where an
// export goes (at the archive, or at a file elsewhere) cannot have that
// file emptied and rewritten. The create fails, as any refused export does,
// and the link stays as it was: it is not the program's to remove.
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

std::FILE* DosCreate(const char* name) {
    return OpenStream(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, "wb");
}

}  // namespace machine
