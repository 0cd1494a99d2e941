// A rename within one folder replaces the name's entry in one step and
// never opens what was there: the earlier inode keeps its bytes for every
// other name it has. The backup is a second name for that same inode
// (link), so keeping it copies nothing and cannot fail half-way; a file
// system without hard links gets a rename that refuses to replace.
#include "machine/host/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

namespace machine::host {
namespace {

struct NameParts {
    std::string folder;  // "." for a bare name
    std::string base;
};

// Splits at the last slash: "out/a.png" gives "out" and "a.png", "/a.png" gives "/" and "a.png",
// and a bare "a.png" gets the folder ".", so that opendir and open have a real folder to work on.
NameParts Split(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// lstat looks at the entry itself, so a dangling symbolic link counts as existing. Any error but
// ENOENT counts too: a name that cannot be examined is not offered as free.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Best effort: the rename has already happened when Commit calls this, so a folder that cannot be
// opened or synced changes no result.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The N of "base.~N~", 0 for any other name.
unsigned BackupNumber(std::string_view entry, std::string_view base) {
    // The shortest suffix is four characters, as in ".~1~". Without this check ".~" would pass
    // both tests below, its one tilde counted twice, and the size minus 3 would wrap.
    if (entry.size() < base.size() + 4 || !entry.starts_with(base)) return 0;
    entry.remove_prefix(base.size());
    if (!entry.starts_with(".~") || !entry.ends_with("~")) return 0;
    // For base "a.txt" and entry "a.txt.~12~" the rest is ".~12~", five characters; two from
    // offset 2 leave "12".
    entry = entry.substr(2, entry.size() - 3);
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), n);
    // The digits must fill the whole middle: "1x" stops early and a number too large for unsigned
    // sets ec, so both count as no backup.
    return ec == std::errc() && end == entry.data() + entry.size() ? n : 0;
}

}  // namespace

// The name is free merely at the moment of looking; another process may take it before use, which
// is why KeepEarlier asks again on EEXIST. A folder that cannot be listed leaves highest at 0.
std::string FreeBackupName(const std::string& path) {
    const NameParts parts = Split(path);
    unsigned highest = 0;
    if (DIR* folder = opendir(parts.folder.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            const unsigned n = BackupNumber(entry->d_name, parts.base);
            if (n > highest) highest = n;
        }
        closedir(folder);
    }
    if (highest == 0 && !Exists(path + "~")) return path + "~";
    // With backups 1 and 7 present the first try is 8; gaps are not refilled, so a higher number
    // is a later backup. If highest + 1 wraps to 0 the loop does not run and the result is empty.
    for (unsigned n = highest + 1; n != 0 && n < highest + 1000; ++n) {
        const std::string name = path + ".~" + std::to_string(n) + "~";
        if (!Exists(name)) return name;
    }
    return "";
}

FileReplacement::~FileReplacement() { Abandon(); }

// Keeps the first failure, since later ones tend to follow from it, and returns false so that a
// caller can return the call itself.
bool FileReplacement::Fail(int error_number, const std::string& what) {
    if (!failed_) {
        failed_ = true;
        error_number_ = error_number;
        error_ = path_ + ": " + what;
    }
    return false;
}

bool FileReplacement::Open(const std::string& path, const Replacement& how) {
    // Must come before path_ is overwritten: dropping a file created directly at its name unlinks
    // path_, which still has to be the old one here.
    Abandon();
    failed_ = same_ = false;
    kept_as_.clear();
    error_number_ = 0;
    error_.clear();
    path_ = path;
    how_ = how;
    direct_ = false;
    if (how.new_name_only) {
        // O_EXCL makes the check for a free name and the creation one step. After that, direct_
        // tells Abandon that the entry at path is this object's own to remove.
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) return Fail(errno, std::strerror(errno));
        direct_ = true;
        return true;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            struct stat target;
            // stat follows links where lstat above did not: a /dev/fd/N name is itself a symbolic
            // link, and its target decides whether it can be streamed to.
            const bool special = stat(path.c_str(), &target) == 0 &&
                                 (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode) || S_ISSOCK(target.st_mode));
            if (how.stream_to_special && special) {
                // A FIFO named as the output waits for its reader, as any
                // writer into a pipe does, but in short sleeps rather than
                // a blocking open: any signal ends the wait, whether or not
                // its handler asked for restarted calls.
                for (;;) {
                    // A non-blocking open for writing fails with ENXIO while a FIFO has no reader;
                    // that one error means wait 10 ms and try again.
                    fd_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd_ >= 0) break;
                    if (errno != ENXIO) return Fail(errno, std::strerror(errno));
                    const struct timespec pause = {0, 10'000'000};
                    if (nanosleep(&pause, nullptr) != 0) return Fail(EINTR, "no reader came before a signal");
                }
                // Back to blocking writes: otherwise a full pipe would give EAGAIN, which Write
                // takes for a failure. partial_ stays empty, so Commit will just close the stream.
                fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
                return true;
            }
            if (S_ISDIR(st.st_mode)) return Fail(EISDIR, "is a folder");
            if (S_ISLNK(st.st_mode)) return Fail(ELOOP, "is a symbolic link, not a file of its own");
            return Fail(EINVAL, "is not a regular file");
        }
        // A file that could not be written in place is not replaced
        // either: its mode, an immutable flag or a read-only mount say no.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno, std::strerror(errno));
    } else if (errno != ENOENT) {
        return Fail(errno, std::strerror(errno));
    }
    const NameParts parts = Split(path);
    static unsigned counter = 0;
    for (int tries = 0; tries < 100; ++tries) {
        // For "out/a.png" and process 42 the first name is "out/.a.png.new-42-1". The process
        // number keeps running programs apart, the counter keeps files within one apart, and a
        // leftover of the same name costs one more try.
        const std::string name = Join(parts.folder, "." + parts.base + ".new-" + std::to_string(getpid()) + "-" +
                                                        std::to_string(++counter));
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            partial_ = name;
            return true;
        }
        if (errno != EEXIST) return Fail(errno, std::strerror(errno));
    }
    return Fail(EEXIST, "no free name for the new file beside it");
}

// write may take less than it was given, so the loop goes on from where it stopped. A signal
// before any byte went out is retried, and a result of 0 becomes EIO rather than an endless loop.
bool FileReplacement::Write(const void* data, size_t size) {
    if (fd_ < 0) return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd_, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return Fail(put < 0 ? errno : EIO, put < 0 ? std::strerror(errno) : "nothing written");
        bytes += put;
        size -= size_t(put);
    }
    return true;
}

// Sizes are compared first, then the bytes in blocks of 16384: a 20000-byte file takes two rounds,
// 16384 and 3616. pread leaves the new file's write position alone, and reading it back is why
// Open asks for O_RDWR. Two empty files are the same without a round.
bool FileReplacement::SameAsEarlier() {
    const int earlier = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (earlier < 0) return false;
    struct stat a, b;
    bool same = fstat(earlier, &a) == 0 && fstat(fd_, &b) == 0 && S_ISREG(a.st_mode) && a.st_size == b.st_size;
    char x[1 << 14], y[1 << 14];
    for (off_t at = 0; same && at < b.st_size;) {
        const ssize_t got = pread(fd_, x, sizeof x, at);
        same = got > 0 && pread(earlier, y, size_t(got), at) == got && std::memcmp(x, y, size_t(got)) == 0;
        at += got > 0 ? got : 0;
    }
    close(earlier);
    return same;
}

// Gives the earlier file its backup name before Commit renames over it. EEXIST from either call
// means the name was taken since FreeBackupName looked, so another is sought, up to ten times.
bool FileReplacement::KeepEarlier() {
    for (int tries = 0; tries < 10; ++tries) {
        const std::string name = FreeBackupName(path_);
        if (name.empty()) return Fail(EEXIST, "no free backup name for the earlier file");
        if (link(path_.c_str(), name.c_str()) == 0) {
            kept_as_ = name;
            return true;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return true;  // gone meanwhile: nothing left to keep
        // These errors mean that a hard link cannot be made here, so the rename below is tried;
        // any other error ends the commit with the earlier file still at its name.
        if (errno != EPERM && errno != EXDEV && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
            return Fail(errno, std::string("the earlier file cannot be kept: ") + std::strerror(errno));
        }
        // Unlike link, this moves the file: its name stands empty until Commit renames the new one
        // there.
        if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            kept_as_ = name;
            return true;
        }
        if (errno != EEXIST) {
            return Fail(errno, std::string("the earlier file cannot be kept: ") + std::strerror(errno));
        }
    }
    return Fail(EEXIST, "no free backup name for the earlier file");
}

bool FileReplacement::Commit() {
    if (fd_ < 0) return false;
    if (partial_.empty()) {  // already at its name, or a stream to a special file
        const int fd = fd_;
        fd_ = -1;
        // Cleared so that a later Abandon, the destructor's included, does not delete the finished
        // file.
        direct_ = false;
        return close(fd) == 0 ? !failed_ : Fail(errno, std::strerror(errno));
    }
    const bool synced = !how_.sync || fsync(fd_) == 0;
    const int sync_error = errno;
    // An earlier failed Write does not stop the commit: the short file still takes the name and
    // the result is false. A caller who does not want that must call Abandon instead, as
    // CookieClose does.
    const bool was_written = !failed_;
    if (how_.keep_earlier) {
        struct stat st;
        if (lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            // Needs fd_ still open, so it comes before the close. A file cut short by a failed
            // write is not compared.
            if (was_written && SameAsEarlier()) {
                same_ = true;
                Abandon();
                return true;
            }
            if (!KeepEarlier()) {
                Abandon();
                return false;
            }
        }
    }
    const int fd = fd_;
    fd_ = -1;
    // close can be the first to report a failed write, so its result counts before the rename.
    // sync_error was saved earlier because the calls in between may change errno.
    if (close(fd) != 0 || !synced) {
        Fail(synced ? errno : sync_error, std::strerror(synced ? errno : sync_error));
        unlink(partial_.c_str());
        partial_.clear();
        return false;
    }
    if (rename(partial_.c_str(), path_.c_str()) != 0) {
        Fail(errno, std::strerror(errno));
        unlink(partial_.c_str());
        partial_.clear();
        return false;
    }
    partial_.clear();
    if (how_.sync) SyncFolder(Split(path_).folder);
    return was_written;
}

// Can be called repeatedly: each field is reset once dealt with, so after a Commit, which clears
// them as well, the destructor's call does nothing.
void FileReplacement::Abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (direct_) unlink(path_.c_str());
    direct_ = false;
    if (!partial_.empty()) unlink(partial_.c_str());
    partial_.clear();
}

bool ReplaceFile(const std::string& path, std::string_view bytes, const Replacement& how, std::string& error) {
    FileReplacement file;
    // The first step that fails skips the rest, and the destructor then removes whatever was
    // opened.
    if (file.Open(path, how) && file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
    error = file.Error();
    return false;
}

namespace {

struct StreamCookie {
    std::unique_ptr<FileReplacement> file;
    bool commit_partial;
    StreamClosed closed;
};

ssize_t CookieWrite(void* cookie, const char* data, size_t size) {
    FileReplacement& file = *static_cast<StreamCookie*>(cookie)->file;
    // What reached the file before a failure counts, as a plain write's
    // short count does.
    const off_t before = lseek(file.Fd(), 0, SEEK_CUR);
    if (file.Write(data, size)) return ssize_t(size);
    // The descriptor's offset shows how much went out: 8192 before and 9192 after a failed write
    // of 4096 reports 1000.
    const off_t after = lseek(file.Fd(), 0, SEEK_CUR);
    return before >= 0 && after > before ? ssize_t(after - before) : -1;
}

// fclose flushes its buffer through CookieWrite first, so a failure in the last bytes is already
// recorded here. The cookie is owned again from the first line, and closed sees the file before it
// is destroyed.
int CookieClose(void* cookie) {
    std::unique_ptr<StreamCookie> owned(static_cast<StreamCookie*>(cookie));
    FileReplacement& file = *owned->file;
    bool committed = false;
    if (file.ErrorNumber() != 0 && !owned->commit_partial) {
        file.Abandon();
    } else {
        committed = file.Commit();
    }
    if (owned->closed) owned->closed(file, committed);
    return committed ? 0 : -1;
}

}  // namespace

std::FILE* StreamOver(std::unique_ptr<FileReplacement> file, bool commit_partial, StreamClosed closed) {
    auto cookie = std::make_unique<StreamCookie>(StreamCookie{std::move(file), commit_partial, std::move(closed)});
    cookie_io_functions_t io = {};
    io.write = CookieWrite;
    io.close = CookieClose;
    std::FILE* stream = fopencookie(cookie.get(), "wb", io);
    // From here CookieClose frees the cookie. When no stream was made, the cookie goes with this
    // function, the new file is dropped and closed is not called.
    if (stream) cookie.release();
    return stream;
}

}  // namespace machine::host
