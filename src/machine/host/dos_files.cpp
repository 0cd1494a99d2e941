// The DOS file calls behind the loaders and the export. A DOS open never
// waited for anyone; here a FIFO or a similar device in the place of the
// archive, the player file or an export would hold the program at its
// open for good, so files are opened without waiting: a regular file
// behaves as ever.
//
// An export is written into a new file beside its name and renamed over
// the name when the program closes it: a hard link planted at the name
// (to the archive, or to a file elsewhere) keeps its other names' bytes,
// and a symbolic link, a folder or a FIFO at the name makes the create
// fail, as any refused export does, with the thing at the name left as it
// was: it is not the program's to remove. What the program wrote before a
// failed write (a full disk) is what the file holds, as on DOS, unless the
// machine keeps earlier files: then the earlier file stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "machine/machine.h"
#include "machine/host/dos_files.h"

namespace machine {
namespace {

std::string read_folder;
std::string create_folder;
std::vector<files::FailedRead> failed_reads;
host::Replacement create_rule;
bool make_create_folder = false;
files::SaveOutcome last_save;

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

void SetCreateRule(const host::Replacement& how) { create_rule = how; }
void SetCreateFolder(bool make) { make_create_folder = make; }

SaveOutcome TakeLastSave() { return std::exchange(last_save, SaveOutcome{}); }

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
    const std::string path = files::CreatePath(name);
    last_save = files::SaveOutcome{};
    last_save.path = path;
    if (make_create_folder && !create_folder.empty()) mkdir(create_folder.c_str(), 0755);
    auto file = std::make_unique<host::FileReplacement>();
    if (!file->Open(path, create_rule)) {
        last_save.error = file->Error();
        errno = file->ErrorNumber();
        return nullptr;
    }
    // What DOS leaves after a failed write (the bytes that went out) is
    // what the file holds; where an earlier file is kept, a failed write
    // leaves it in place instead, untouched.
    const bool commit_partial = !create_rule.keep_earlier;
    std::FILE* stream = host::StreamOver(std::move(file), commit_partial, [](const host::FileReplacement& done, bool committed) {
        last_save.written = committed;
        last_save.same = done.WasTheSame();
        last_save.kept_as = done.KeptAs();
        last_save.error = committed ? "" : done.Error();
    });
    if (!stream) last_save.error = path + ": " + std::strerror(errno);
    return stream;
}

}  // namespace machine
