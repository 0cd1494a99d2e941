/*
 * Decides what in a folder belongs to an earlier album, and turns the list of its files into text
 * and back. FirstForeignEntry walks the folder, reads the list kept in it and compares what is on
 * the disk with that list until something does not fit. Sizes and hashes come from HashFile, which
 * hands the open file to HashOpenFile and so to a ContentHash. The earlier album it fills in is
 * complete only when the returned text is empty. ManifestText and ParseManifest share one line
 * format and have to change together.
 */
#include "album_manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kManifestHeader = "zindo-album files 1\n";
// Far more than the list of any album; a bigger file is not one.
constexpr uintmax_t kManifestMaxBytes = 1 << 20;

struct Found {
    std::string name;
    enum class Kind { kFile, kFolder, kOther, kUnreadable } kind;
};

// Every entry under dir, links not followed, with names relative to it.
void Walk(const fs::path& dir, const std::string& prefix, std::vector<Found>& found) {
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error) {
        // At the top there is no prefix, so the folder itself is named "."; further down
        // "pictures/" loses its slash and gives "pictures".
        found.push_back({prefix.empty() ? "." : prefix.substr(0, prefix.size() - 1),
                         Found::Kind::kUnreadable});
        return;
    }
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = prefix + it->path().filename().string();
        // This looks at a link itself, not at its target: a link to a folder becomes kOther and is
        // not entered, so the walk can neither leave dir nor run in a circle.
        const fs::file_status status = it->symlink_status(error);
        if (fs::is_directory(status)) {
            found.push_back({name, Found::Kind::kFolder});
            Walk(it->path(), name + "/", found);
        } else {
            found.push_back({name, fs::is_regular_file(status) ? Found::Kind::kFile : Found::Kind::kOther});
        }
    }
    // A failed increment ends the loop with error still set, so a listing cut short is reported
    // and not taken for a complete one.
    if (error) found.push_back({prefix + "…", Found::Kind::kUnreadable});
}

bool ReadManifest(const fs::path& dir, std::vector<ManifestEntry>& entries) {
    const fs::path path = dir / kManifestName;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // When file_size fails it returns the largest uintmax_t, which is over the limit, so that case
    // is refused here as well.
    if (!fs::is_regular_file(status) || fs::file_size(path, error) > kManifestMaxBytes) return false;
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    return file.good() || file.eof() ? ParseManifest(text, entries) : false;
}

// Collects each folder on the way to a listed file: "a/b/c.png" gives "a" and "a/b".
std::set<std::string> FoldersOf(const std::vector<ManifestEntry>& entries) {
    std::set<std::string> folders;
    for (const ManifestEntry& e : entries)
        for (size_t slash = e.name.find('/'); slash != std::string::npos; slash = e.name.find('/', slash + 1))
            folders.insert(e.name.substr(0, slash));
    return folders;
}

}  // namespace

void ContentHash::Add(std::string_view bytes) {
    for (const char c : bytes) {
        // Where char is signed, a byte of 80h or more would be sign-extended without the cast and
        // would change the upper bits of the value too.
        value_ ^= static_cast<uint8_t>(c);
        value_ *= 0x100000001b3ull;
    }
}

// Reads from the descriptor's current position and counts the bytes it gets instead of using
// st_size, so size and hash describe the same bytes. After a failed read, size holds a partial
// count and hash is untouched.
bool HashOpenFile(int fd, uint64_t& size, uint64_t& hash) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    ContentHash content;
    size = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        content.Add(std::string_view(buffer, size_t(got)));
        size += uint64_t(got);
    }
    hash = content.Value();
    return true;
}

bool HashFile(const fs::path& path, uint64_t& size, uint64_t& hash) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool read = HashOpenFile(fd, size, hash);
    // close may overwrite errno, and callers report the reason the read failed.
    const int error = errno;
    close(fd);
    errno = error;
    return read;
}

std::string ManifestText(const std::vector<ManifestEntry>& entries) {
    std::string text(kManifestHeader);
    for (const ManifestEntry& e : entries) {
        // The longest case is 16 hex digits, 20 decimal digits, two spaces and the final NUL: 39
        // characters.
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%016" PRIx64 " %" PRIu64 " ", e.hash, e.size);
        text += numbers + e.name + "\n";
    }
    return text;
}

bool ParseManifest(std::string_view text, std::vector<ManifestEntry>& entries) {
    if (text.substr(0, kManifestHeader.size()) != kManifestHeader) return false;
    entries.clear();
    size_t at = kManifestHeader.size();
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // The last line must end in a newline too, so a list cut off inside a line is refused.
        if (end == std::string_view::npos) return false;
        const std::string line(text.substr(at, end - at));
        ManifestEntry e;
        int name_at = 0;
        // sscanf does not count %n, hence 2, and name_at stays 0 if matching stops before it. In
        // "00000000000000ff 12 a.png" name_at becomes 20 and the name is "a.png"; since the name
        // is the rest of the line, it may contain spaces.
        if (std::sscanf(line.c_str(), "%16" SCNx64 " %" SCNu64 " %n", &e.hash, &e.size, &name_at) != 2 ||
            name_at == 0 || static_cast<size_t>(name_at) >= line.size()) {
            return false;
        }
        e.name = line.substr(static_cast<size_t>(name_at));
        // A name that leaves the album is no name of it.
        if (e.name[0] == '/' || e.name.find("..") != std::string::npos) return false;
        entries.push_back(e);
        at = end + 1;
    }
    return true;
}

std::string FirstForeignEntry(const fs::path& dir, EarlierAlbum& earlier) {
    earlier = {};
    std::vector<Found> found;
    Walk(dir, "", found);
    // Directory order is unspecified; sorting makes the entry that is reported the same on each
    // run.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    std::vector<ManifestEntry> entries;
    const bool listed = ReadManifest(dir, entries);
    std::map<std::string, const ManifestEntry*> by_name;
    for (const ManifestEntry& e : entries) by_name.emplace(e.name, &e);
    const std::set<std::string> folders = FoldersOf(entries);

    // Only what is on the disk is checked: a listed file that has since been deleted is no
    // objection.
    for (const Found& f : found) {
        if (f.kind == Found::Kind::kUnreadable) return f.name + ", which cannot be read";
        // Without a valid list any entry is foreign, so only an empty folder passes.
        if (!listed) return f.name;
        if (f.kind == Found::Kind::kFolder) {
            if (!folders.count(f.name)) return f.name + "/";
            continue;
        }
        if (f.name == kManifestName) continue;
        const auto entry = by_name.find(f.name);
        if (f.kind != Found::Kind::kFile || entry == by_name.end()) return f.name;
        // The size first: a file of another size is told at once, however
        // large (or sparse) it is.
        struct stat st;
        if (lstat((dir / f.name).c_str(), &st) == 0 && uint64_t(st.st_size) != entry->second->size)
            return f.name + ", changed since zindo-album wrote it";
        uint64_t size = 0, hash = 0;
        if (!HashFile(dir / f.name, size, hash)) return f.name + ", which cannot be read";
        // The size is compared again because the file may have changed between lstat and the read.
        if (size != entry->second->size || hash != entry->second->hash)
            return f.name + ", changed since zindo-album wrote it";
        earlier.files.push_back(f.name);
        earlier.listed.push_back(*entry->second);
    }
    for (const Found& f : found)
        if (f.kind == Found::Kind::kFolder) earlier.folders.push_back(f.name);
    // Deepest first: a folder goes once what it holds has gone.
    std::sort(earlier.folders.begin(), earlier.folders.end(), std::greater<>());
    return "";
}
