// zindo-album against what its user fears: an earlier album holding files
// a person added, a stop part way, a kill in the middle of replacing an
// album, a full disk. Nothing of theirs is lost, nothing half made stays.
// The kills and the faults of single calls are put in by strace; the full
// disks and the mount point are tmpfs mounts in a mount namespace of the
// test's own (skipped where no namespace can be made).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "album_manifest.h"
#include "album_run.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace {

using albumtest::EntriesIn;
using albumtest::FilesUnder;
using albumtest::ProcessRun;
using albumtest::RunAlbum;
using testsupport::TempDir;

namespace fs = std::filesystem;

const std::vector<std::string> kIssueOnly = {"frunzelk.o", "zelkofru.n"};
const std::vector<std::string> kIssueAndAlbum = {"album", "frunzelk.o", "zelkofru.n"};

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// An album every file of which its own list vouches for, as written.
::testing::AssertionResult IsWholeAlbum(const fs::path& dir) {
    if (!fs::is_regular_file(dir / "index.html")) return ::testing::AssertionFailure() << dir << ": no index.html";
    EarlierAlbum album;
    const std::string foreign = FirstForeignEntry(dir, album);
    if (!foreign.empty()) return ::testing::AssertionFailure() << dir << " holds " << foreign;
    if (album.files.size() + 1 != FilesUnder(dir.string()).size())
        return ::testing::AssertionFailure() << dir << ": " << album.files.size() << " files listed";
    return ::testing::AssertionSuccess();
}

ProcessRun RunAlbumUnderStrace(const TempDir& dir, const std::vector<std::string>& strace,
                               const std::string& album) {
    // LeakSanitizer cannot look for leaks under ptrace: the sanitizer
    // build would end every traced run with its fatal error.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> args = {"strace", "-f", "-qq", "-o", "/dev/null", "-E",
                                     "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
    args.insert(args.end(), strace.begin(), strace.end());
    args.push_back(ZINDO_ALBUM_PATH);
    args.push_back(album);
    return testsupport::RunProcess(dir.path().string(), args);
}

#define ASSERT_STRACE_RAN(run) \
    ASSERT_NE((run).exit_code, 127) << "strace (scripts/packages.d/album.txt): " << (run).err

// A shell in a mount namespace of its own, where it may mount a tmpfs; as
// root, or as the root of a user namespace of its own otherwise.
std::vector<std::string> OwnMountNamespace() {
    if (geteuid() == 0) return {"unshare", "-m"};
    return {"unshare", "-r", "-m"};
}

bool CanMountTmpfs() {
    TempDir probe;
    fs::create_directory(probe.path() / "m");
    std::vector<std::string> args = OwnMountNamespace();
    for (const char* a : {"sh", "-c", "mount -t tmpfs none m"}) args.push_back(a);
    return testsupport::RunProcess(probe.path().string(), args).exit_code == 0;
}

// script runs in dir with "$0" the album.
ProcessRun RunInOwnMounts(const TempDir& dir, const std::string& script) {
    std::vector<std::string> args = OwnMountNamespace();
    for (const std::string& a : {std::string("sh"), std::string("-c"), script, std::string(ZINDO_ALBUM_PATH)})
        args.push_back(a);
    return testsupport::RunProcess(dir.path().string(), args);
}

class AlbumFaults : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        delete made_;
        made_ = nullptr;
    }

    // A copy of one whole album of the sample issue as DIR, beside the
    // issue; the album is made once, when first asked for.
    static void ArrangeEarlierAlbum(const TempDir& dir) {
        if (made_ == nullptr) {
            made_ = new TempDir;
            albumtest::CopySampleIssue(*made_);
            const ProcessRun run = RunAlbum(made_->path().string(), {"album"});
            ASSERT_EQ(run.exit_code, 0) << run.err;
        }
        albumtest::CopySampleIssue(dir);
        fs::copy(made_->path() / "album", dir.path() / "album", fs::copy_options::recursive);
    }

    static TempDir* made_;
};

TempDir* AlbumFaults::made_ = nullptr;

// ---- an earlier album ----

struct Foreign {
    const char* what;
    void (*plant)(const fs::path& album);
    const char* first;  // what the refusal names
};

void AddedNote(const fs::path& a) { std::ofstream(a / "notes.txt") << "x\n"; }
void AddedPicture(const fs::path& a) { std::ofstream(a / "pictures" / "mine.png") << "mine"; }
void ChangedPage(const fs::path& a) { std::ofstream(a / "index.html", std::ios::app) << "<!-- mine -->"; }
void OwnFolder(const fs::path& a) { fs::create_directory(a / "drafts"); }
void OwnLink(const fs::path& a) { fs::create_symlink("../zelkofru.n", a / "issue"); }
void NoListOfFiles(const fs::path& a) { fs::remove(a / kManifestName); }

TEST_F(AlbumFaults, AnEarlierAlbumWithAnythingOfSomeoneElsesIsRefusedAndKeptWhole) {
    const Foreign cases[] = {
        {"a file a person added", AddedNote, "notes.txt"},
        {"a file added in a subfolder", AddedPicture, "pictures/mine.png"},
        {"a page changed", ChangedPage, "index.html, changed since zindo-album wrote it"},
        {"a folder of one's own", OwnFolder, "drafts/"},
        {"a link", OwnLink, "issue"},
        // Its index.html says zindo-album made it, which anyone's page may say.
        {"no list of its files", NoListOfFiles, "article-01.html"},
    };
    for (const Foreign& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(ArrangeEarlierAlbum(dir));
        c.plant(dir.path() / "album");
        const std::vector<std::string> before = FilesUnder(dir.path().string());
        const ProcessRun run = RunAlbum(dir.path().string(), {"album"});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find("holds files that are no album of zindo-album: not replaced (the first: " +
                               std::string(c.first) + ")"),
                  std::string::npos)
            << run.err;
        // Refused before the work starts, and nothing deleted.
        EXPECT_EQ(run.err.find("zindo-album: the title"), std::string::npos) << run.err;
        EXPECT_EQ(FilesUnder(dir.path().string()), before);
        EXPECT_EQ(EntriesIn(dir.path().string()), kIssueAndAlbum);
    }
}

TEST_F(AlbumFaults, ReplacesAnEarlierAlbumWithFoldersAndFilesAsTheUmaskSays) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(ArrangeEarlierAlbum(dir));
    const testsupport::StartedProcess started = testsupport::StartProcess(
        dir.path().string(), {ZINDO_ALBUM_PATH, "album"}, [] { umask(027); });
    const ProcessRun run = testsupport::FinishProcess(started);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(IsWholeAlbum(dir.path() / "album"));
    EXPECT_EQ(EntriesIn(dir.path().string()), kIssueAndAlbum);
    const auto mode = [&](const std::string& name) {
        struct stat s = {};
        stat((dir.path() / name).c_str(), &s);
        return s.st_mode & 07777;
    };
    EXPECT_EQ(mode("album"), 0750u);
    for (const char* sub : {"album/pictures", "album/text", "album/raw"}) EXPECT_EQ(mode(sub), 0750u) << sub;
    EXPECT_EQ(mode("album/index.html"), 0640u);
    EXPECT_EQ(mode("album/pictures/title.png"), 0640u);
}

// ---- stopped part way ----

// The hidden work folder beside DIR, once it holds a picture of the menu.
bool WorkFolderHasMenuPicture(const TempDir& dir) {
    for (const std::string& name : EntriesIn(dir.path().string()))
        if (name.rfind(".album.partial-", 0) == 0 && fs::exists(dir.path() / name / "pictures" / "menu-1.png"))
            return true;
    return false;
}

TEST_F(AlbumFaults, AStopSignalPartWayLeavesTheEarlierAlbumAndNothingElse) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(ArrangeEarlierAlbum(dir));
        const std::vector<std::string> before = FilesUnder(dir.path().string());
        const testsupport::StartedProcess started =
            testsupport::StartProcess(dir.path().string(), {ZINDO_ALBUM_PATH, "album"}, [] {
                const rlimit no_core = {0, 0};
                setrlimit(RLIMIT_CORE, &no_core);
            });
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!WorkFolderHasMenuPicture(dir) && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        kill(started.pid, sig);
        const ProcessRun run = testsupport::FinishProcess(started);
        EXPECT_EQ(run.signal, sig) << run.exit_code << "\n" << run.err;
        EXPECT_NE(run.err.find("zindo-album: stopped by signal " + std::to_string(sig)), std::string::npos)
            << run.err;
        EXPECT_EQ(EntriesIn(dir.path().string()), kIssueAndAlbum);
        EXPECT_EQ(FilesUnder(dir.path().string()), before);
    }
}

// The console comes back (its second dup2) once the reader has waited its
// last: the web pages and the commit are still to come.
TEST_F(AlbumFaults, ASignalAfterTheReadersLastWaitStillStopsIt) {
    TempDir dir;
    albumtest::CopySampleIssue(dir);
    const ProcessRun run =
        RunAlbumUnderStrace(dir, {"-e", "trace=dup2", "-e", "inject=dup2:signal=TERM:when=2"}, "album");
    ASSERT_STRACE_RAN(run);
    EXPECT_EQ(run.exit_code, 128 + SIGTERM) << run.err;
    EXPECT_NE(run.err.find("zindo-album: stopped by signal 15"), std::string::npos) << run.err;
    EXPECT_EQ(EntriesIn(dir.path().string()), kIssueOnly);
}

// ---- replacing an earlier album ----

struct ReplaceFault {
    const char* what;
    std::vector<std::string> strace;
    bool killed;  // the injection must have ended the run
};

TEST_F(AlbumFaults, AKillAtAnyStepOfAReplaceLeavesAWholeAlbumAtDir) {
    const std::string renames = "rename,renameat,renameat2", removals = "unlink,unlinkat,rmdir";
    const ReplaceFault cases[] = {
        {"a kill at the first rename", {"-e", "trace=" + renames, "-e", "inject=" + renames + ":signal=KILL:when=1"}, true},
        {"a kill at the second rename", {"-e", "trace=" + renames, "-e", "inject=" + renames + ":signal=KILL:when=2"}, false},
        {"a kill as the earlier album is removed", {"-e", "trace=" + removals, "-e", "inject=" + removals + ":signal=KILL:when=1"}, true},
        // NFS and some FUSE file systems cannot exchange two names.
        {"no exchange of names", {"-e", "trace=renameat2", "-e", "inject=renameat2:error=EINVAL:when=1"}, false},
    };
    for (const ReplaceFault& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(ArrangeEarlierAlbum(dir));
        const ProcessRun run = RunAlbumUnderStrace(dir, c.strace, "album");
        ASSERT_STRACE_RAN(run);
        EXPECT_EQ(run.exit_code, c.killed ? 128 + SIGKILL : 0) << run.err;
        EXPECT_TRUE(IsWholeAlbum(dir.path() / "album"));
        if (!c.killed) {
            EXPECT_EQ(EntriesIn(dir.path().string()), kIssueAndAlbum);
        }
    }
}

// DIR changed by someone between the album's last look at it and the
// exchange of names: the exchange is held back two seconds (strace's
// delay at the first renameat2, once the work folder is opened up), and
// meanwhile a person writes their own index.html into DIR and swaps its
// pictures folder for a link to a folder elsewhere holding the same
// pictures. The earlier album is then removed only as far as its list
// still vouches for it, through folders opened without following links:
// the person's file is kept (and named), nothing outside DIR is removed.
TEST_F(AlbumFaults, WhatChangesAfterTheCheckIsKeptAndNothingOutsideDirGoes) {
    TempDir dir, outside;
    ASSERT_NO_FATAL_FAILURE(ArrangeEarlierAlbum(dir));
    const char* asan = std::getenv("ASAN_OPTIONS");
    const testsupport::StartedProcess started = testsupport::StartProcess(
        dir.path().string(),
        {"strace", "-f", "-qq", "-o", "/dev/null", "-E", "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0",
         "-e", "trace=renameat2", "-e", "inject=renameat2:delay_enter=2000000:when=1", ZINDO_ALBUM_PATH, "album"});
    // The work folder is opened up (0700 no more) just before the exchange.
    const auto opened_up = [&] {
        for (const std::string& name : EntriesIn(dir.path().string())) {
            struct stat st;
            if (name.rfind(".album.partial-", 0) == 0 && stat((dir.path() / name).c_str(), &st) == 0 &&
                (st.st_mode & 0777) != 0700)
                return true;
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!opened_up() && std::chrono::steady_clock::now() < deadline && kill(started.pid, 0) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(opened_up()) << "the album never came to its exchange";
    std::ofstream(dir.path() / "album" / "index.html") << "<html>my own page</html>";
    fs::rename(dir.path() / "album" / "pictures", outside.path() / "pictures");
    fs::create_directory_symlink(outside.path() / "pictures", dir.path() / "album" / "pictures");
    const std::vector<std::string> outside_before = FilesUnder(outside.path().string());
    const ProcessRun run = testsupport::FinishProcess(started);
    ASSERT_STRACE_RAN(run);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(IsWholeAlbum(dir.path() / "album"));
    EXPECT_EQ(FilesUnder(outside.path().string()), outside_before) << "files outside DIR were removed";
    EXPECT_FALSE(outside_before.empty());
    // The earlier album's folder stays where the exchange put it, with the
    // person's page in it, and is named.
    std::string kept;
    for (const std::string& name : EntriesIn(dir.path().string()))
        if (name.rfind(".album.partial-", 0) == 0) kept = name;
    ASSERT_FALSE(kept.empty()) << run.err;
    EXPECT_EQ(dir.ReadFile(kept + "/index.html"), "<html>my own page</html>");
    EXPECT_NE(run.err.find("kept as " + (dir.path() / kept).string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("index.html (changed since it was checked)"), std::string::npos) << run.err;
}

// Work folders that runs killed part way (kill -9) left beside DIR: the
// next run into DIR removes one that holds nothing but files it wrote
// too, byte for byte, and names one that holds anything else, which stays.
TEST_F(AlbumFaults, WorkFoldersOfKilledRunsAreFoundAndNamed) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(ArrangeEarlierAlbum(dir));
    for (const char* left : {".album.partial-OnlyOurs", ".album.partial-Theirs"}) {
        fs::create_directories(dir.path() / left / "pictures");
        fs::copy_file(dir.path() / "album" / "pictures" / "title.png", dir.path() / left / "pictures" / "title.png");
        fs::copy_file(dir.path() / "album" / "index.html", dir.path() / left / "index.html");
    }
    std::ofstream(dir.path() / ".album.partial-Theirs" / "notes.txt") << "mine\n";
    const ProcessRun run = RunAlbum(dir.path().string(), {"album"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(IsWholeAlbum(dir.path() / "album"));
    std::vector<std::string> want = kIssueAndAlbum;
    want.insert(want.begin(), ".album.partial-Theirs");
    EXPECT_EQ(EntriesIn(dir.path().string()), want);
    EXPECT_EQ(dir.ReadFile(".album.partial-Theirs/notes.txt"), "mine\n");
    EXPECT_NE(run.err.find((dir.path() / ".album.partial-Theirs").string() +
                           ", left by an earlier run that was stopped, is kept as it is: it holds notes.txt"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("OnlyOurs"), std::string::npos) << run.err;
}

// ---- errors said as they are ----

TEST_F(AlbumFaults, AFileSizeLimitIsSaidOnceAndLeavesNothing) {
    TempDir dir;
    albumtest::CopySampleIssue(dir);
    // The title picture is the first file written, and bigger than this.
    const testsupport::StartedProcess started =
        testsupport::StartProcess(dir.path().string(), {ZINDO_ALBUM_PATH, "album"}, [] {
            const rlimit small = {3000, 3000};
            setrlimit(RLIMIT_FSIZE, &small);
        });
    const ProcessRun run = testsupport::FinishProcess(started);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(Count(run.err, "File too large"), 1u) << run.err;
    EXPECT_NE(run.err.find("pictures/title.png: File too large"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("libpng"), std::string::npos) << run.err;
    EXPECT_EQ(EntriesIn(dir.path().string()), kIssueOnly);
}

TEST_F(AlbumFaults, AReaderThatStopsIsSaidWithoutItsDialog) {
    TempDir dir;
    albumtest::CopySampleIssue(dir);
    // The album's own look at the archive passes; the reader's font load
    // then finds it gone.
    ProcessRun run = RunAlbumUnderStrace(
        dir, {"-P", "zelkofru.n", "-e", "trace=openat", "-e", "inject=openat:error=ENOENT:when=2"}, "album");
    ASSERT_STRACE_RAN(run);
    EXPECT_EQ(run.exit_code, 1);
    // strace's own word on the path goes first.
    if (run.err.rfind("strace: ", 0) == 0) run.err.erase(0, run.err.find('\n') + 1);
    EXPECT_EQ(run.err,
              "zindo-album: the reader stopped with exit code 10 (zelkofru.n could not be read)\n"
              "zindo-album: no album written\n");
    EXPECT_EQ(EntriesIn(dir.path().string()), kIssueOnly);
}

TEST_F(AlbumFaults, AFullDiskIsSaidAsSuch) {
    if (!CanMountTmpfs()) GTEST_SKIP() << "no tmpfs can be mounted in a mount namespace here";
    // A disk that fills among the pictures, and disks whose last free inode
    // goes around the first export (the reader's own, which says nothing
    // of its failure). The pictures are encoded by the pool beside the
    // reader, but their files are made in the reader's order, so the same
    // inode count always fails the same file; the range is kept wide, so
    // that the reader may make a few files more or fewer before its export.
    std::vector<std::string> options = {"size=2m"};
    for (int inodes = 14; inodes <= 40; ++inodes) options.push_back("nr_inodes=" + std::to_string(inodes));
    int exports = 0;
    for (const std::string& option : options) {
        SCOPED_TRACE(option);
        TempDir dir;
        albumtest::CopySampleIssue(dir);
        fs::create_directory(dir.path() / "disk");
        const ProcessRun run = RunInOwnMounts(
            dir, "mount -t tmpfs -o " + option + " none disk && taskset -c 0 \"$0\" disk/album; rc=$?; ls -A disk; exit $rc");
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_EQ(Count(run.err, "No space left on device"), 1u) << run.err;
        EXPECT_EQ(run.err.find("does not hold its pages"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("libpng"), std::string::npos) << run.err;
        exports += run.err.find("(the export of article 1): No space left on device") != std::string::npos;
        EXPECT_EQ(run.out, "") << "left on the disk";
    }
    EXPECT_GE(exports, 1);
}

TEST_F(AlbumFaults, AnEmptyMountPointAsDirIsRefusedBeforeTheWork) {
    if (!CanMountTmpfs()) GTEST_SKIP() << "no tmpfs can be mounted in a mount namespace here";
    TempDir dir;
    albumtest::CopySampleIssue(dir);
    fs::create_directory(dir.path() / "album");
    const ProcessRun run =
        RunInOwnMounts(dir, "mount -t tmpfs none album && \"$0\" album; rc=$?; ls -A album; exit $rc");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("album is a mount point"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("zindo-album: the title"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(EntriesIn(dir.path().string()), kIssueAndAlbum);
}

}  // namespace
