// Where the program's file names lead. The program opens its files by the
// names it always used ("zelkofru.n", "frunzelk.o", the export names), as
// DOS found them in the current directory; a machine may send reads to the
// issue's folder and new files to a save folder instead.
#pragma once

#include <string>
#include <vector>

#include "machine/host/file_replacement.h"

namespace machine::files {

// Folders for DosOpenForReading and DosCreate; an empty one is the current
// directory (as after start, and always on the headless machine).
void SetFolders(const std::string& read_folder, const std::string& create_folder);

// The path a name opened for reading or created leads to.
std::string ReadPath(const char* name);
std::string CreatePath(const char* name);

// Whether a create first makes its folder when it is missing (a folder of
// the machine's own; a folder a person named is never made).
void SetCreateFolder(bool make);

// How a create treats a file already at its name. Either way the new file
// is written beside it and renamed over the name once closed, so nothing
// of the earlier file is written into; by default the earlier file is
// then simply gone, as after a DOS create. A desktop keeps one of other
// bytes under a backup name (Replacement::keep_earlier).
void SetCreateRule(const host::Replacement& how);

// What became of the last create, once it was closed or refused.
struct SaveOutcome {
    std::string path;      // empty: no create since the last TakeLastSave
    bool written = false;  // the file is at path with all the program wrote
    bool same = false;     // an earlier file already held exactly those bytes
    std::string kept_as;   // the earlier file's backup name, if one was made
    std::string error;     // why it failed, naming the file; empty when written
};
SaveOutcome TakeLastSave();

// Each name whose open for reading failed, with the error, once each in
// the order they failed: what the machine can tell a person about a fatal
// end the program reports only as "Fatal system error.".
struct FailedRead {
    std::string path;
    int error = 0;
};
const std::vector<FailedRead>& FailedReads();

}  // namespace machine::files
