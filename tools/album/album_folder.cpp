#include "album_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "machine/host/png_writer.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

const char* const kSubfolders[] = {"pictures", "text", "raw"};

std::mutex bookkeeping;  // bytes, files and the list, for pictures written on several threads

[[noreturn]] void Fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// A folder another file system is mounted on keeps its name: no rename can
// take it away or put anything in its place.
bool IsMountPoint(const fs::path& dir) {
    struct statx here = {};
    if (statx(AT_FDCWD, dir.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &here) != 0) return false;
#ifdef STATX_ATTR_MOUNT_ROOT
    if (here.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) return (here.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
    struct stat above = {};
    if (stat(dir.parent_path().c_str(), &above) != 0) return false;
    return makedev(here.stx_dev_major, here.stx_dev_minor) != above.st_dev;
}

// What stands at DIR now: nothing, or a folder that holds nothing but an
// earlier album (an empty one among them). Anything else is not ours to
// replace.
EarlierAlbum CheckTarget(const fs::path& target) {
    EarlierAlbum earlier;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (!fs::exists(status)) return earlier;
    if (!fs::is_directory(status)) {
        throw std::runtime_error(target.string() + " exists and is not a folder: not replaced");
    }
    if (IsMountPoint(target)) {
        throw std::runtime_error(target.string() +
                                 " is a mount point, which the finished album cannot be renamed onto:"
                                 " name a folder within it");
    }
    const std::string foreign = FirstForeignEntry(target, earlier);
    if (!foreign.empty()) {
        throw std::runtime_error(target.string() + " holds files that are no album of zindo-album:" +
                                 " not replaced (the first: " + foreign + ")");
    }
    return earlier;
}

fs::path MakeSibling(const fs::path& target, const std::string& kind) {
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + "." + kind +
                                                   "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        Fail("cannot write beside " + target.string() + " (in " + target.parent_path().string() + ")",
             errno);
    }
    return pattern;
}

fs::path Within(const AlbumFolder& album, const std::string& name) { return album.work / name; }

void Record(AlbumFolder& album, const std::string& name, uint64_t size, uint64_t hash) {
    const std::lock_guard<std::mutex> lock(bookkeeping);
    album.written.push_back({name, size, hash});
    album.bytes += size;
    ++album.files;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::FILE* file = CreateNewFile(path);
    if (file == nullptr) Fail("cannot write " + path.string(), errno);
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !whole) Fail("cannot write " + path.string(), whole ? errno : error);
}

// A folder within root by its name in the album ("pictures/title.png"
// gives the fd of "pictures" and base "title.png"), every step opened
// without following a link: a folder swapped for a link leads nowhere.
int OpenParentAt(int root, const std::string& name, std::string& base) {
    int fd = dup(root);
    size_t at = 0;
    for (size_t slash = name.find('/'); fd >= 0 && slash != std::string::npos; slash = name.find('/', at)) {
        const int next = openat(fd, name.substr(at, slash - at).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
        at = slash + 1;
    }
    base = name.substr(at);
    return fd;
}

// The file goes only when it is, just before it goes, what the list says:
// a regular file of the listed size and bytes, and still the one at the
// name.
bool RemoveIfAsListed(int root, const ManifestEntry& entry) {
    std::string base;
    const int parent = OpenParentAt(root, entry.name, base);
    if (parent < 0) return false;
    bool removed = false;
    const int fd = openat(parent, base.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened, named;
    uint64_t size = 0, hash = 0;
    if (fd >= 0 && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && uint64_t(opened.st_size) == entry.size &&
        HashOpenFile(fd, size, hash) && size == entry.size && hash == entry.hash &&
        fstatat(parent, base.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev) {
        removed = unlinkat(parent, base.c_str(), 0) == 0;
    }
    if (fd >= 0) close(fd);
    close(parent);
    return removed;
}

bool RemoveFolderAt(int root, const std::string& name) {
    std::string base;
    const int parent = OpenParentAt(root, name, base);
    if (parent < 0) return false;
    const bool removed = unlinkat(parent, base.c_str(), AT_REMOVEDIR) == 0;
    close(parent);
    return removed;
}

// Only what the earlier album's list vouches for goes, each file compared
// with the list once more as it goes, through folders opened without
// following links; anything else (a person's file written since the check,
// a folder swapped for a link) stays, and is named with where it is.
void RemoveEarlierAlbum(const fs::path& old, const EarlierAlbum& earlier) {
    const int root = open(old.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0) {
        std::fprintf(stderr, "zindo-album: the earlier album's folder kept as %s: %s\n", old.c_str(),
                     std::strerror(errno));
        return;
    }
    std::vector<std::string> kept;
    for (const ManifestEntry& entry : earlier.listed)
        if (!RemoveIfAsListed(root, entry)) kept.push_back(entry.name + " (changed since it was checked)");
    for (const std::string& name : earlier.folders)
        if (!RemoveFolderAt(root, name)) kept.push_back(name + "/");
    unlinkat(root, kManifestName, 0);
    close(root);
    if (rmdir(old.c_str()) == 0) return;
    std::string what;
    for (size_t i = 0; i < kept.size() && i < 5; ++i) what += (i ? ", " : "") + kept[i];
    if (kept.size() > 5) what += " and " + std::to_string(kept.size() - 5) + " more";
    std::fprintf(stderr, "zindo-album: the earlier album's folder kept as %s: it holds files zindo-album did not write%s%s\n",
                 old.c_str(), what.empty() ? "" : ": ", what.c_str());
}

// Without a name exchange (NFS, some FUSE file systems) the earlier album
// is moved aside and the new one put in its place: two renames, the one
// moment between them with no DIR.
void CommitByTwoRenames(AlbumFolder& album, const EarlierAlbum& earlier) {
    const fs::path aside = MakeSibling(album.target, "old");
    std::error_code error;
    fs::rename(album.target, aside, error);  // onto the empty sibling
    if (error) {
        const int reason = error.value();
        fs::remove(aside, error);
        Fail("cannot move the earlier " + album.target.string() + " aside", reason);
    }
    fs::rename(album.work, album.target, error);
    if (error) {
        const int reason = error.value();
        fs::rename(aside, album.target, error);
        Fail("cannot rename " + album.work.string() + " to " + album.target.string(), reason);
    }
    album.work.clear();
    RemoveEarlierAlbum(aside, earlier);
}

}  // namespace

// The folder is private, but a name already taken there means something
// went wrong, not a file to write through.
std::FILE* CreateNewFile(const fs::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && file == nullptr) close(fd);
    return file;
}

namespace {

// The hidden folders of earlier runs into the same DIR: work folders a
// kill left, and earlier albums moved aside by the two-rename commit.
std::vector<fs::path> FindLeftovers(const fs::path& target) {
    std::vector<fs::path> found;
    const std::string stem = "." + target.filename().string() + ".";
    std::error_code error;
    for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(stem + "partial-", 0) != 0 && name.rfind(stem + "old-", 0) != 0) continue;
        if (fs::is_directory(it->symlink_status(error))) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// "" when every entry under folder is a regular file that list holds with
// the same size and bytes, or a folder; else the first that is not.
std::string FirstNotWritten(const fs::path& folder, const std::vector<ManifestEntry>& list,
                            const std::string& manifest, std::vector<ManifestEntry>& files,
                            std::vector<std::string>& folders) {
    std::map<std::string, const ManifestEntry*> by_name;
    for (const ManifestEntry& e : list) by_name.emplace(e.name, &e);
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = fs::relative(it->path(), folder, error).generic_string();
        const fs::file_status status = it->symlink_status(error);
        if (fs::is_directory(status)) {
            folders.push_back(name);
            continue;
        }
        uint64_t size = 0, hash = 0;
        if (!fs::is_regular_file(status) || !HashFile(it->path(), size, hash)) return name;
        if (name == kManifestName) {
            ContentHash ours;
            ours.Add(manifest);
            if (size != manifest.size() || hash != ours.Value()) return name;
            continue;
        }
        const auto entry = by_name.find(name);
        if (entry == by_name.end() || entry->second->size != size || entry->second->hash != hash) return name;
        files.push_back(*entry->second);
    }
    if (error) return "(" + error.message() + ")";
    std::sort(folders.begin(), folders.end(), std::greater<>());
    return "";
}

}  // namespace

void SweepLeftovers(const AlbumFolder& album) {
    const std::string manifest = ManifestText(album.written);
    for (const fs::path& left : album.leftovers) {
        std::vector<ManifestEntry> files;
        std::vector<std::string> folders;
        const std::string foreign = FirstNotWritten(left, album.written, manifest, files, folders);
        if (foreign.empty()) {
            const int root = open(left.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (root >= 0) {
                for (const ManifestEntry& entry : files) RemoveIfAsListed(root, entry);
                for (const std::string& name : folders) RemoveFolderAt(root, name);
                unlinkat(root, kManifestName, 0);
                close(root);
            }
            if (rmdir(left.c_str()) == 0) continue;
        }
        std::fprintf(stderr,
                     "zindo-album: %s, left by an earlier run that was stopped, is kept as it is: it holds %s\n",
                     left.c_str(), foreign.empty() ? "what could not be removed" :
                     (foreign + ", which this run did not write as it is there").c_str());
    }
}

AlbumFolder PrepareAlbumFolder(const std::string& dir) {
    ThrowIfStopped();
    AlbumFolder album;
    fs::path target = fs::absolute(dir).lexically_normal();
    if (!target.has_filename()) target = target.parent_path();  // "DIR/"
    album.target = target;
    CheckTarget(target);
    album.leftovers = FindLeftovers(target);
    const mode_t mask = umask(0);
    umask(mask);
    album.mode = 0777 & ~mask;
    // The work folder stays private (mkdtemp's 0700) until it becomes DIR.
    album.work = MakeSibling(target, "partial");
    for (const char* sub : kSubfolders) {
        std::error_code error;
        if (!fs::create_directory(album.work / sub, error)) {
            DiscardAlbumFolder(album);
            Fail("cannot create " + (album.work / sub).string(), error.value());
        }
    }
    return album;
}

void WriteAlbumFile(AlbumFolder& album, const std::string& name, std::string_view bytes) {
    ThrowIfStopped();
    WriteFile(Within(album, name), bytes);
    ContentHash hash;
    hash.Add(bytes);
    Record(album, name, bytes.size(), hash.Value());
}

void WriteAlbumPicture(AlbumFolder& album, const std::string& name, const ScreenFrame& frame) {
    ThrowIfStopped();
    const fs::path path = Within(album, name);
    std::FILE* file = CreateNewFile(path);
    if (file == nullptr) Fail("cannot write a picture: " + path.string(), errno);
    std::string error;
    if (!machine::WritePngRgb(file, path.string(), frame.width, frame.height, frame.rgb.data(), error)) {
        throw std::runtime_error("cannot write a picture: " + error);
    }
    CountAlbumFile(album, name);
}

void CountAlbumFile(AlbumFolder& album, const std::string& name) {
    ThrowIfStopped();
    uint64_t size = 0, hash = 0;
    if (!HashFile(Within(album, name), size, hash)) Fail("cannot read " + Within(album, name).string(), errno);
    Record(album, name, size, hash);
}

std::string ReadAlbumFile(const AlbumFolder& album, const std::string& name) {
    ThrowIfStopped();
    std::ifstream file(Within(album, name), std::ios::binary);
    if (!file) Fail("cannot read " + Within(album, name).string(), errno ? errno : ENOENT);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void CommitAlbumFolder(AlbumFolder& album) {
    ThrowIfStopped();
    // The list goes last: an album without it is not whole.
    WriteFile(Within(album, kManifestName), ManifestText(album.written));
    // DIR may have appeared or changed while the album was made.
    const EarlierAlbum earlier = CheckTarget(album.target);
    if (chmod(album.work.c_str(), album.mode) != 0) Fail("cannot open up " + album.work.string(), errno);
    ThrowIfStopped();
    if (renameat2(AT_FDCWD, album.work.c_str(), AT_FDCWD, album.target.c_str(), RENAME_EXCHANGE) == 0) {
        const fs::path old = album.work;
        album.work.clear();
        RemoveEarlierAlbum(old, earlier);
        return;
    }
    const int reason = errno;
    if (reason == ENOENT) {  // no DIR: the work folder takes the name, unless one came meanwhile
        if (renameat2(AT_FDCWD, album.work.c_str(), AT_FDCWD, album.target.c_str(), RENAME_NOREPLACE) == 0 ||
            (errno == EINVAL && rename(album.work.c_str(), album.target.c_str()) == 0)) {
            album.work.clear();
            return;
        }
        Fail("cannot rename " + album.work.string() + " to " + album.target.string(), errno);
    }
    if (reason == EINVAL || reason == ENOSYS || reason == EOPNOTSUPP) {
        CommitByTwoRenames(album, earlier);
        return;
    }
    Fail("cannot put the album in the place of " + album.target.string(), reason);
}

void DiscardAlbumFolder(AlbumFolder& album) {
    if (album.work.empty()) return;
    std::error_code error;
    fs::remove_all(album.work, error);
    album.work.clear();
}
