#include "machine/sdl/host_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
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
    std::ifstream in(ConfigFolder() + "/user-dirs.dirs");
    std::ostringstream text;
    if (in) text << in.rdbuf();
    const std::string folder = UserFolderIn(text.str(), kind, home);
    // The home folder itself is what the desktop means by "no such folder".
    return !folder.empty() && IsFolder(folder) ? folder : home;
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string exe(path, size_t(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    const std::string base = cwd;
    if (path.empty() || path == ".") return base;
    return (base == "/" ? "" : base) + "/" + path;
}

}  // namespace machine::sdl
