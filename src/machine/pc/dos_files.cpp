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

#include <cerrno>

#include "machine/machine.h"
#include "machine/pc/dos_files.h"

namespace machine {
namespace {

std::string read_folder;
std::string create_folder;
std::vector<files::FailedRead> failed_reads;

std::string InFolder(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::FILE* OpenStream(const std::string& path, int flags, const char* mode) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, mode);
    if (!file) close(fd);
    return file;
}

}  // namespace

namespace files {

void SetFolders(const std::string& read, const std::string& create) {
    read_folder = read;
    create_folder = create;
}

std::string ReadPath(const char* name) { return InFolder(read_folder, name); }
std::string CreatePath(const char* name) { return InFolder(create_folder, name); }
const std::vector<FailedRead>& FailedReads() { return failed_reads; }

}  // namespace files

std::FILE* DosOpenForReading(const char* name) {
    const std::string path = files::ReadPath(name);
    std::FILE* file = OpenStream(path, O_RDONLY, "rb");
    if (!file) {
        const int error = errno;
        bool known = false;
        for (const files::FailedRead& failed : failed_reads) known = known || failed.path == path;
        if (!known) failed_reads.push_back(files::FailedRead{path, error});
    }
    return file;
}

std::FILE* DosCreate(const char* name) {
    return OpenStream(files::CreatePath(name), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, "wb");
}

}  // namespace machine
