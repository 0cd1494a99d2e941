// Runs zindo-album as its own process in a folder, and the sample issue
// copied into a fresh folder to run it in.
#pragma once

#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/temp_dir.h"

namespace albumtest {

using testsupport::ProcessRun;

ProcessRun RunAlbum(const std::string& folder, const std::vector<std::string>& args);

// The built sample issue (zelkofru.n and frunzelk.o) copied into dir.
void CopySampleIssue(const testsupport::TempDir& dir);

// Every file under root, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const std::string& root);

// The names in folder itself, hidden ones too, sorted.
std::vector<std::string> EntriesIn(const std::string& folder);

}  // namespace albumtest
