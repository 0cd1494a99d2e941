/*
 * Works out where the user's folders lie from environment variables, the password database and a
 * user-dirs.dirs file, and tests, creates or completes paths for callers. Each lookup falls back
 * in steps: UserFolder tries its variable, then the text UserFolderIn parses, then HomeFolder,
 * which itself ends at "/". The functions keep no state between calls and ask the system afresh
 * each time.
 */
#include "machine/sdl/host_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace machine::sdl {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const struct passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/";
}

std::string ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative path.
    if (config && config[0] == '/') return config;
    return HomeFolder() + "/.config";
}

// A line that is indented still counts, but one that is commented out, unquoted or relative is
// skipped and leaves an earlier match standing. With home "/home/ann", the value "$HOME/Music"
// loses its first five characters and becomes "/home/ann/Music".
std::string UserFolderIn(std::string_view text, std::string_view kind, const std::string& home) {
    const std::string key = "XDG_" + std::string(kind) + "_DIR=";
    std::string found;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"') continue;
        const size_t close = value.find('"', 1);
        if (close == std::string::npos) continue;
        value = value.substr(1, close - 1);
        if (value.starts_with("$HOME")) {
            value = home + value.substr(5);
        } else if (value.empty() || value.front() != '/') {
            continue;
        }
        found = value;  // the last line naming it counts, as in a shell
    }
    return found;
}

std::string UserFolder(std::string_view kind) {
    const std::string home = HomeFolder();
    const char* named = std::getenv(("XDG_" + std::string(kind) + "_DIR").c_str());
    if (named && named[0] == '/' && IsFolder(named)) return named;
    // Read as a regular file of a sensible size, never waiting on a FIFO.
    std::string text;
    // A failed open leaves the text empty, so the parse finds nothing and the result is the home
    // folder.
    const int fd = open((ConfigFolder() + "/user-dirs.dirs").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= 64 * 1024) {
        char buffer[64 * 1024];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0 && text.size() < sizeof buffer) text.append(buffer, size_t(got));
    }
    if (fd >= 0) close(fd);
    const std::string folder = UserFolderIn(text, kind, home);
    // The home folder itself is what the desktop means by "no such folder".
    return !folder.empty() && IsFolder(folder) ? folder : home;
}

bool MakeFolders(const std::string& path, std::string& error) {
    // The search starts at 1 to pass over a leading slash: "/a/b" makes "/a", then "/a/b" when no
    // slash is left.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = part + ": " + std::strerror(errno);
            return false;
        }
        if (at == std::string::npos) break;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the end result is
    // checked here; an empty path fails here too.
    if (!IsFolder(path)) {
        error = path + ": not a folder";
        return false;
    }
    return true;
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string exe(path, size_t(n));
    const size_t slash = exe.rfind('/');
    // A program directly in the root keeps the slash, giving "/" rather than an empty string.
    return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Anything that exists and is not a folder passes, devices and pipes included; links are followed.
bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// An empty path means the current directory. Parts such as ".." stay as written, and the path
// comes back unchanged when the current directory cannot be read.
std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    const std::string base = cwd;
    if (path.empty() || path == ".") return base;
    return (base == "/" ? "" : base) + "/" + path;
}

}  // namespace machine::sdl
