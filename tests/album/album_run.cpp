/*
 * Gives the album tests a process to run, its input, and sorted listings of what is on disk
 * afterwards. The functions share no state, but the sample has to be copied before a run that is
 * to read it.
 */
#include "album_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace albumtest {

ProcessRun RunAlbum(const std::string& folder, const std::vector<std::string>& args) {
    std::vector<std::string> all = {ZINDO_ALBUM_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::RunProcess(folder, all);
}

void CopySampleIssue(const testsupport::TempDir& dir) {
    for (const char* name : {"zelkofru.n", "frunzelk.o"}) {
        // Throws when the source is missing or dir already holds a file of that name.
        std::filesystem::copy_file(std::filesystem::path(ZINDO_BIN_DIR) / name, dir.path() / name);
    }
}

std::vector<std::string> FilesUnder(const std::string& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Folders are walked into but not listed, so an empty one leaves no trace in the result.
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> EntriesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace albumtest
