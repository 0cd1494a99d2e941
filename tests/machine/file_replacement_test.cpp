// Files put in place of a name: what an earlier file at that name becomes,
// a link planted there, and a write that fails half-way.
#include "machine/host/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "machine/host/png_writer.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using machine::host::Replacement;
using testsupport::TempDir;

std::vector<std::string> Entries(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr Replacement kDesktop = {.keep_earlier = true, .sync = true};
constexpr Replacement kDos = {};

struct EarlierCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> before;  // name, bytes
    Replacement how;
    std::vector<std::pair<const char*, const char*>> after;
    const char* kept_as;
};

// The earlier file is kept under the first free backup name as cp's
// numbered backups name them, unless it already held the same bytes; the
// DOS rule replaces it and makes no other file.
TEST(FileReplacement, AnEarlierFileIsKeptUnderTheBackupNameOrReplaced) {
    const EarlierCase cases[] = {
        {"no earlier file", {}, kDesktop, {{"a.txt", "new"}}, ""},
        {"the same bytes", {{"a.txt", "new"}}, kDesktop, {{"a.txt", "new"}}, ""},
        {"other bytes", {{"a.txt", "mine"}}, kDesktop, {{"a.txt", "new"}, {"a.txt~", "mine"}}, "a.txt~"},
        {"~ taken", {{"a.txt", "mine"}, {"a.txt~", "older"}}, kDesktop,
         {{"a.txt", "new"}, {"a.txt.~1~", "mine"}, {"a.txt~", "older"}}, "a.txt.~1~"},
        {"numbered ones there", {{"a.txt", "mine"}, {"a.txt.~2~", "two"}, {"a.txt.~10~", "ten"}}, kDesktop,
         {{"a.txt", "new"}, {"a.txt.~10~", "ten"}, {"a.txt.~11~", "mine"}, {"a.txt.~2~", "two"}}, "a.txt.~11~"},
        {"a longer name's backups are not counted", {{"a.txt", "mine"}, {"a.txt.~x~", "?"}, {"ba.txt.~5~", "b"}},
         kDesktop, {{"a.txt", "new"}, {"a.txt.~x~", "?"}, {"a.txt~", "mine"}, {"ba.txt.~5~", "b"}}, "a.txt~"},
        {"the DOS rule", {{"a.txt", "mine"}}, kDos, {{"a.txt", "new"}}, ""},
    };
    for (const EarlierCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const auto& [name, bytes] : c.before) dir.WriteFile(name, bytes);
        std::string error;
        machine::host::FileReplacement file;
        ASSERT_TRUE(file.Open(dir.Path("a.txt"), c.how)) << file.Error();
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Commit()) << file.Error();
        std::vector<std::string> want;
        for (const auto& [name, bytes] : c.after) {
            want.push_back(name);
            EXPECT_EQ(dir.ReadFile(name), bytes) << name;
        }
        EXPECT_EQ(Entries(dir), want);
        EXPECT_EQ(file.KeptAs(), *c.kept_as ? dir.Path(c.kept_as) : "");
    }
}

// A hard link at the name is a second name of someone's file: that file
// keeps its bytes under its other name whatever the rule.
TEST(FileReplacement, AHardLinkAtTheNameKeepsItsOtherNameWhole) {
    for (const Replacement& how : {kDos, kDesktop}) {
        TempDir dir;
        dir.WriteFile("archive", "the archive's bytes");
        ASSERT_EQ(link(dir.Path("archive").c_str(), dir.Path("a.txt").c_str()), 0);
        std::string error;
        ASSERT_TRUE(machine::host::ReplaceFile(dir.Path("a.txt"), "new", how, error)) << error;
        EXPECT_EQ(dir.ReadFile("archive"), "the archive's bytes");
        EXPECT_EQ(dir.ReadFile("a.txt"), "new");
    }
}

// Something at the name that is not a file of its own is refused at the
// open and left as it is; a FIFO is refused at once, with nobody reading.
TEST(FileReplacement, ANameHeldByAnythingButAFileIsRefusedAndLeftAlone) {
    const struct {
        const char* what;
        void (*make)(const TempDir&);
    } cases[] = {
        {"a symbolic link", [](const TempDir& d) { fs::create_symlink(d.Path("target"), d.Path("a.txt")); }},
        {"a dangling link", [](const TempDir& d) { fs::create_symlink(d.Path("nowhere"), d.Path("a.txt")); }},
        {"a folder", [](const TempDir& d) { fs::create_directory(d.Path("a.txt")); }},
        {"a FIFO", [](const TempDir& d) { mkfifo(d.Path("a.txt").c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        for (const Replacement& how : {kDos, kDesktop}) {
            SCOPED_TRACE(c.what);
            TempDir dir;
            dir.WriteFile("target", "someone's");
            c.make(dir);
            const auto before = Entries(dir);
            std::string error;
            EXPECT_FALSE(machine::host::ReplaceFile(dir.Path("a.txt"), "new", how, error));
            EXPECT_NE(error.find(dir.Path("a.txt")), std::string::npos) << error;
            EXPECT_EQ(Entries(dir), before);
            EXPECT_EQ(dir.ReadFile("target"), "someone's");
        }
    }
}

// A write cut short (here by a file size limit, as a full disk would)
// leaves the earlier file as it was and nothing else: not the picture's
// first kilobyte under its name, not the hidden file it was written to.
TEST(FileReplacement, AFailedPictureLeavesTheEarlierFileAndNoPartOfTheNewOne) {
    for (const bool earlier : {false, true}) {
        TempDir dir;
        if (earlier) dir.WriteFile("shot.png", "the earlier shot");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1024, 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            // Noise compresses badly: far more than the limit.
            std::vector<uint8_t> rgb(640 * 480 * 3);
            uint32_t x = 1;
            for (uint8_t& b : rgb) b = uint8_t((x = x * 1103515245 + 12345) >> 16);
            std::string error;
            const bool written = machine::WritePngRgb(dir.Path("shot.png"), 640, 480, rgb.data(), error, kDesktop);
            _exit(written ? 1 : error.find("shot.png") != std::string::npos ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (earlier) {
            EXPECT_EQ(Entries(dir), std::vector<std::string>{"shot.png"});
            EXPECT_EQ(dir.ReadFile("shot.png"), "the earlier shot");
        } else {
            EXPECT_TRUE(Entries(dir).empty());
        }
    }
}

// A stream over the new file: a write cut short by the file size limit
// commits what was written where the DOS rule asks for that, and with
// earlier files kept leaves the earlier file where it was, untouched.
TEST(FileReplacement, AStreamCutShortCommitsOnlyUnderTheDosRule) {
    for (const bool dos : {true, false}) {
        SCOPED_TRACE(dos ? "the DOS rule" : "earlier files kept");
        TempDir dir;
        dir.WriteFile("a.txt", "a person's file");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{100, 100};
            setrlimit(RLIMIT_FSIZE, &limit);
            auto file = std::make_unique<machine::host::FileReplacement>();
            if (!file->Open(dir.Path("a.txt"), dos ? kDos : kDesktop)) _exit(3);
            std::FILE* stream = machine::host::StreamOver(std::move(file), dos);
            std::setvbuf(stream, nullptr, _IONBF, 0);
            const std::string bytes(300, 'x');
            const size_t put = std::fwrite(bytes.data(), 1, bytes.size(), stream);
            std::fclose(stream);
            _exit(put == 100 ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (dos) {
            EXPECT_EQ(dir.ReadFile("a.txt"), std::string(100, 'x'));
            EXPECT_EQ(Entries(dir), std::vector<std::string>{"a.txt"});
        } else {
            EXPECT_EQ(dir.ReadFile("a.txt"), "a person's file");
            EXPECT_EQ(Entries(dir), std::vector<std::string>{"a.txt"});
        }
    }
}

}  // namespace
