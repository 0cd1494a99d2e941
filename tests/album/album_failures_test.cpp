// zindo-album's command line and its refusals: a clear message, a non-zero
// exit, and nothing left that looks like an album.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "album_run.h"
#include "support/temp_dir.h"

namespace {

using albumtest::FilesUnder;
using albumtest::ProcessRun;
using albumtest::RunAlbum;
using testsupport::TempDir;

namespace fs = std::filesystem;

// Nothing beside DIR either: no hidden work folder stays behind.
std::vector<std::string> Entries(const TempDir& dir) {
    // The iterator yields only direct children, dot names included but never "." and "..", in no
    // set order. Sorting makes the result the same for the same folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AlbumCommandLine, HelpAndVersion) {
    TempDir dir;
    const ProcessRun help = RunAlbum(dir.path().string(), {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    // rfind with start position 0 can match only at the very beginning, so this is a starts-with
    // test: the rest of the help text may change freely, while the version below is compared
    // whole.
    EXPECT_EQ(help.out.rfind("usage: zindo-album DIR\n", 0), 0u) << help.out;
    const ProcessRun version = RunAlbum(dir.path().string(), {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "zindo-album " ZINDO_TEST_VERSION "\n");
    EXPECT_TRUE(Entries(dir).empty());
}

TEST(AlbumCommandLine, UsageErrorsExitWithTwo) {
    TempDir dir;
    // No argument, an option in place of DIR, and two folders where the usage line takes one.
    const std::vector<std::vector<std::string>> cases = {{}, {"--frames"}, {"a", "b"}};
    for (const auto& args : cases) {
        const ProcessRun run = RunAlbum(dir.path().string(), args);
        EXPECT_EQ(run.exit_code, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.err.rfind("zindo-album: ", 0), 0u) << run.err;
    }
    EXPECT_TRUE(Entries(dir).empty());
}

// One row of the refusal table: arrange fills a fresh folder, the program runs there with dir as
// its only argument, and message need only occur somewhere in its error output.
struct Refusal {
    const char* what;
    void (*arrange)(const TempDir& dir);  // the issue's folder
    const char* dir;                      // the album's DIR, within it
    const char* message;
};

void NoArchive(const TempDir&) {}
void ArchiveIsAFolder(const TempDir& dir) { fs::create_directory(dir.path() / "zelkofru.n"); }
// Opening a FIFO for reading blocks until a writer comes, so a program that opened it first and
// looked later could hang the test here.
void ArchiveIsAFifo(const TempDir& dir) { mkfifo((dir.path() / "zelkofru.n").c_str(), 0600); }
void ArchiveIsDevZero(const TempDir& dir) { fs::create_symlink("/dev/zero", dir.path() / "zelkofru.n"); }
// The size reappears in the expected message ("1000 bytes where..."), so the two change together.
void ShortArchive(const TempDir& dir) { dir.WriteFile("zelkofru.n", std::string(1000, 'x')); }
void ParentIsAFile(const TempDir& dir) {
    // A good archive is put in place first, so that only DIR can be the cause of the refusal.
    // "notes" is then a file, and no folder can be made under it.
    albumtest::CopySampleIssue(dir);
    dir.WriteFile("notes", "not a folder");
}
void SomeoneElsesFolder(const TempDir& dir) {
    albumtest::CopySampleIssue(dir);
    fs::create_directory(dir.path() / "photos");
    dir.WriteFile("photos/index.html", "<html>my own page</html>");
}

TEST(AlbumRefusals, ClearMessageNonZeroExitNothingWritten) {
    const Refusal refusals[] = {
        {"missing archive", NoArchive, "album", "zelkofru.n: No such file or directory"},
        {"archive that is a folder", ArchiveIsAFolder, "album", "zelkofru.n: not a regular file"},
        // Neither holds the album: a FIFO nobody writes to, a device without end.
        {"archive that is a FIFO", ArchiveIsAFifo, "album", "zelkofru.n: not a regular file"},
        {"archive that is /dev/zero", ArchiveIsDevZero, "album", "zelkofru.n: not a regular file"},
        {"short archive", ShortArchive, "album", "zelkofru.n: 1000 bytes where the issue's archive holds 1139016"},
        {"DIR that cannot be made", ParentIsAFile, "notes/album", "cannot write beside"},
        {"DIR holding other files", SomeoneElsesFolder, "photos", "holds files that are no album"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        r.arrange(dir);
        // Taken after arrange, so the planted files count as the state that the run must leave
        // untouched.
        const std::vector<std::string> before = FilesUnder(dir.path().string());
        const ProcessRun run = RunAlbum(dir.path().string(), {r.dir});
        // 1 is a refusal; 2 is kept for a wrong command line.
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("no album written"), std::string::npos) << run.err;
        EXPECT_EQ(FilesUnder(dir.path().string()), before);
        for (const std::string& name : Entries(dir)) EXPECT_NE(name[0], '.') << name;
    }
}

}  // namespace
