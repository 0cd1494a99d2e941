// Where the program's file names lead. The program opens its files by the
// names it always used ("zelkofru.n", "frunzelk.o", the export names), as
// DOS found them in the current directory; a machine may send reads to the
// issue's folder and new files to a save folder instead.
#pragma once

#include <string>
#include <vector>

namespace machine::files {

// Folders for DosOpenForReading and DosCreate; an empty one is the current
// directory (as after start, and always on the headless machine).
void SetFolders(const std::string& read_folder, const std::string& create_folder);

// The path a name opened for reading or created leads to.
std::string ReadPath(const char* name);
std::string CreatePath(const char* name);

// Each name whose open for reading failed, with the error, once each in
// the order they failed: what the machine can tell a person about a fatal
// end the program reports only as "Fatal system error.".
struct FailedRead {
    std::string path;
    int error = 0;
};
const std::vector<FailedRead>& FailedReads();

}  // namespace machine::files
