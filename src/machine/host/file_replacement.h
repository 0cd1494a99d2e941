// Files written whole beside the name they are meant for and then put in
// its place, so that nothing already at that name is ever written into:
// a hard link's other names keep their bytes, a symbolic link's target is
// never reached, and a write that fails leaves the earlier file as it was.
//
// The new file is opened O_CREAT|O_EXCL|O_NOFOLLOW in the same folder
// (a rename within one folder is one step) and renamed over the name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace machine::host {

struct Replacement {
    // An earlier file of other bytes at the name is kept under a backup
    // name (name~, else name.~N~) before the new one takes its place; one
    // of the same bytes is left as it is and the new file dropped.
    bool keep_earlier = false;
    // The file's bytes, and the folder's entry, reach the disk before
    // Commit says it is done.
    bool sync = false;
    // A FIFO or a device at the name (a pipe given as /dev/fd/N,
    // /dev/null) is what the caller asked to write to: it is written to as
    // a stream (a FIFO's open waits for its reader, or any signal). Without
    // this such a name is refused like a folder.
    bool stream_to_special = false;
    // The name must be free (a folder of the caller's own, where every name
    // is new): the file is created at it directly, O_EXCL, and nothing is
    // renamed; a name already taken is refused.
    bool new_name_only = false;
};

class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();  // an open file not committed is dropped

    // Opens the new file for path. False with Error() when the name is
    // held by something that is not a regular file (a folder, a symbolic
    // link, a FIFO), when a regular file there could not be written
    // (its mode, an immutable flag), or the folder takes no new file.
    bool Open(const std::string& path, const Replacement& how);

    int Fd() const { return fd_; }
    // All of it or false; the first failure is kept in Error().
    bool Write(const void* data, size_t size);

    // Puts the file in place; false with Error() and nothing changed at
    // the name otherwise. After it the object is closed either way.
    bool Commit();
    // Removes the new file; the name stays as it was.
    void Abandon();

    // After Commit: the earlier file's backup name, empty when none was
    // made; true when the earlier file already held these bytes.
    const std::string& KeptAs() const { return kept_as_; }
    bool WasTheSame() const { return same_; }

    // errno of the first failure and a line naming the file.
    int ErrorNumber() const { return error_number_; }
    const std::string& Error() const { return error_; }

private:
    bool Fail(int error_number, const std::string& what);
    bool SameAsEarlier();
    bool KeepEarlier();

    std::string path_;
    std::string partial_;  // empty while streaming to a special file
    bool direct_ = false;  // created at the name itself (new_name_only)
    Replacement how_;
    int fd_ = -1;
    bool failed_ = false;
    bool same_ = false;
    std::string kept_as_;
    int error_number_ = 0;
    std::string error_;
};

// The backup name for path that names no file yet: path~ while neither it
// nor a numbered backup exists, else path.~N~ one above the highest N.
// empty when none can be found.
std::string FreeBackupName(const std::string& path);

// A whole file at once. False with a one-line reason.
bool ReplaceFile(const std::string& path, std::string_view bytes, const Replacement& how, std::string& error);

// A C stream over an open FileReplacement, which it owns: fclose commits
// it when every write went through and drops the new file otherwise
// (commit_partial: commits what was written even then), then tells
// closed, if given, how it went.
using StreamClosed = std::function<void(const FileReplacement& file, bool committed)>;
std::FILE* StreamOver(std::unique_ptr<FileReplacement> file, bool commit_partial, StreamClosed closed = {});

}  // namespace machine::host
