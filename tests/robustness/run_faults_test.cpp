// Faults met during a run of zindo-replay on the fixture issue: the
// archive taken away under the menu, exports that cannot be written, a
// player file that is not there, input that ends under the dialog, and the
// signals that end a run. Each case is a row of the fault table in docs/faults.md.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <ostream>
#include <string>

#include "robustness/fault_run.h"
#include "support/browse_script.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using robustness::Fault;
using robustness::FaultRun;
using robustness::RunWithFault;
using testsupport::BrowseScript;
using testsupport::EventOf;
using testsupport::ReplayRun;
using testsupport::TempDir;

// Sound Blaster, 44 KHz, IRQ 7, port 220h: the player is called.
const char kSound[] = "1942";

// Article 1 is the first line of menu page 1 that links (row 8).
BrowseScript& OpenArticle1(BrowseScript& script) { return script.Click(300, 16 * 8 + 8, 30, 600); }

// Article 17 is on menu page 3, row 2: 37 pages.
BrowseScript& OpenArticle17(BrowseScript& script) {
    return script.Press("Right").Press("Right").Click(300, 16 * 2 + 8, 30, 600);
}

// With sound, held at its pause once the menu has shown for 300 ms (while
// the test acts from outside), then 300 ms on in the menu.
BrowseScript HeldInTheMenu() {
    BrowseScript script(kSound);
    script.Wait(300);
    robustness::Pause(script);
    script.Wait(300);
    return script;
}

// Index of the first trace line at or after from whose event starts with prefix; -1 when none.
long Find(const ReplayRun& run, const std::string& prefix, long from = 0) {
    for (size_t i = size_t(from); i < run.trace.size(); ++i)
        if (EventOf(run.trace[i]).rfind(prefix, 0) == 0) return long(i);
    return -1;
}

// ---------------------------------------------------- the archive goes ----

// A named fault done to a file of the run's folder.
struct FileFault {
    const char* name;
    std::function<void(const TempDir&)> fault;
};

void PrintTo(const FileFault& p, std::ostream* out) { *out << p.name; }

class ArchiveGoneUnderTheMenu : public ::testing::TestWithParam<FileFault> {};

// The menu needs nothing from the archive; the next article load finds it
// gone and ends the run through the fatal exit: keyboard handler removed,
// text mode, the message, the music stopped, exit code 10.
TEST_P(ArchiveGoneUnderTheMenu, NextArticleLoadEndsWithExit10) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    BrowseScript script = HeldInTheMenu();
    OpenArticle1(script).Press("Esc").Press("Esc");
    Fault fault;
    fault.at_pause = [&](pid_t) { GetParam().fault(dir); };
    const FaultRun result = RunWithFault(dir, script.Text(), {}, fault);
    const ReplayRun& run = result.run;
    ASSERT_TRUE(result.paused);
    EXPECT_EQ(run.exit_code, 10);
    const std::string message = "Fatal system error.\n\a\n";
    ASSERT_GE(run.out.size(), message.size());
    EXPECT_EQ(run.out.substr(run.out.size() - message.size()), message);

    // After the failed load of article 1's two pages, in this order.
    const long load = Find(run, "load 32768 3280 0");
    ASSERT_GE(load, 0);
    const long removed = Find(run, "keyboard remove", load);
    const long text = Find(run, "mode 3", load);
    const long stopped = Find(run, "player 0003", load);
    const long exit = Find(run, "exit 10", load);
    EXPECT_GT(removed, load);
    EXPECT_GT(text, removed);
    EXPECT_GT(stopped, text);
    EXPECT_EQ(exit, long(run.trace.size()) - 1);
    EXPECT_GT(exit, stopped);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ArchiveGoneUnderTheMenu,
    ::testing::Values(
        FileFault{"Removed", [](const TempDir& d) { fs::remove(d.Path("zelkofru.n")); }},
        // Root reads through any mode bits: a directory of the same name
        // opens but cannot be read, a symlink loop cannot be opened at all.
        FileFault{"ReplacedByADirectory",
                    [](const TempDir& d) {
                        fs::remove(d.Path("zelkofru.n"));
                        fs::create_directory(d.Path("zelkofru.n"));
                    }},
        FileFault{"ReplacedBySymlinkLoop",
                    [](const TempDir& d) {
                        fs::remove(d.Path("zelkofru.n"));
                        fs::create_symlink("zelkofru.n", d.Path("zelkofru.n"));
                    }},
        // A FIFO with no writer would hold an open for good; it is not waited for.
        FileFault{"ReplacedByAFifo",
                    [](const TempDir& d) {
                        fs::remove(d.Path("zelkofru.n"));
                        mkfifo(d.Path("zelkofru.n").c_str(), 0600);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------ refused exports ----

// What the reader does after S when the export cannot be written: nothing
// shows, it turns the page and leaves as always.
ReplayRun ExportAndGoOn(const TempDir& dir, std::vector<std::string> flags = {}) {
    BrowseScript script;
    OpenArticle1(script).Press("S").Press("Right").Shot("after.png").Press("Esc").Press("Esc");
    return testsupport::RunReplay(dir, script.Text(), flags);
}

struct RefusedExport {
    const char* name;
    std::function<void(const TempDir&, const std::string&)> fault;
};

void PrintTo(const RefusedExport& p, std::ostream* out) { *out << p.name; }

class ExportRefused : public ::testing::TestWithParam<RefusedExport> {};

// A refused export says nothing, writes nothing (the trace's "export 0")
// and leaves the reader where it was: the next page still turns.
void ExpectSilentRefusal(const ReplayRun& run, const TempDir& dir) {
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.Events("export").size(), 1u);
    EXPECT_EQ(EventOf(run.Events("export")[0]), "export 0");
    EXPECT_EQ(testsupport::IndicatorText(dir.Path("after.png")), "Page/art : 02/02");
}

TEST_P(ExportRefused, IsSilentAndTheReaderGoesOn) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    const std::string name = robustness::ExportNameOf(1);
    GetParam().fault(dir, name);
    const ReplayRun run = ExportAndGoOn(dir);
    ExpectSilentRefusal(run, dir);
    EXPECT_FALSE(fs::is_regular_file(dir.Path(name)));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ExportRefused,
    ::testing::Values(
        RefusedExport{"NameIsADirectory",
                      [](const TempDir& d, const std::string& n) { fs::create_directory(d.Path(n)); }},
        // A directory in the path replaced by a plain file.
        RefusedExport{"PathThroughAFile",
                      [](const TempDir& d, const std::string& n) {
                          d.WriteFile("plain", "x");
                          fs::create_symlink("plain/" + n, d.Path(n));
                      }},
        RefusedExport{"NameIsADanglingLinkIntoNowhere",
                      [](const TempDir& d, const std::string& n) {
                          fs::create_symlink("gone/" + n, d.Path(n));
                      }},
        RefusedExport{"NameIsAFifoWithNoReader",
                      [](const TempDir& d, const std::string& n) { mkfifo(d.Path(n).c_str(), 0600); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A symbolic link standing at an export's name, planted there to have the
// export written somewhere else: at the archive itself, at a file outside
// the folder, or dangling into a folder where it would create a file. The
// link is not followed: the export is refused as any refused export is
// (nothing shown, `export 0`), the reader goes on, and neither the link nor
// what it points at changes.
struct PlantedLink {
    const char* name;
    // Where the link points, given the run's folder and a folder beside it.
    std::function<std::string(const TempDir& run, const TempDir& elsewhere)> target;
};

void PrintTo(const PlantedLink& p, std::ostream* out) { *out << p.name; }

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ExportThroughALink : public ::testing::TestWithParam<PlantedLink> {};

TEST_P(ExportThroughALink, IsRefusedAndNothingItPointsAtChanges) {
    TempDir dir;
    TempDir elsewhere;
    testsupport::WriteFixtureIssue(dir);
    elsewhere.WriteFile("notes.txt", "a person's own notes\n");
    const std::string archive_before = dir.ReadFile("zelkofru.n");
    const std::string name = robustness::ExportNameOf(1);
    const std::string target = GetParam().target(dir, elsewhere);
    const bool target_existed = fs::exists(dir.path() / target);
    const std::string target_before = target_existed ? Contents(dir.path() / target) : "";
    fs::create_symlink(target, dir.Path(name));

    const ReplayRun run = ExportAndGoOn(dir);
    ExpectSilentRefusal(run, dir);

    EXPECT_TRUE(fs::is_symlink(dir.Path(name)));
    EXPECT_EQ(fs::read_symlink(dir.Path(name)).string(), target);
    EXPECT_EQ(fs::exists(dir.path() / target), target_existed);
    if (target_existed) {
        EXPECT_TRUE(Contents(dir.path() / target) == target_before) << target << " was rewritten";
    }
    EXPECT_TRUE(dir.ReadFile("zelkofru.n") == archive_before) << "the archive was rewritten";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ExportThroughALink,
    ::testing::Values(
        PlantedLink{"AtTheArchive", [](const TempDir&, const TempDir&) { return std::string("zelkofru.n"); }},
        PlantedLink{"AtAFileElsewhere",
                    [](const TempDir&, const TempDir& e) { return e.Path("notes.txt"); }},
        PlantedLink{"DanglingIntoAFolderElsewhere",
                    [](const TempDir&, const TempDir& e) { return e.Path("new.txt"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file size limit stands for a full disk: the write that passes it
// fails (no SIGXFSZ ends the run), what fitted stays, the reader goes on.
TEST(FullDisk, ExportStopsAtTheLimitAndTheReaderGoesOn) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    BrowseScript script;
    OpenArticle17(script).Press("S");
    const uint64_t exported = script.NowMs();
    script.Press("Right").Press("Esc").Press("Esc");
    Fault fault;
    fault.file_size_limit = 1000;  // article 17 needs 2405 bytes
    const FaultRun result = RunWithFault(dir, script.Text(), {}, fault);
    const ReplayRun& run = result.run;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string name = robustness::ExportNameOf(17);
    EXPECT_EQ(fs::file_size(dir.Path(name)), 1000u);
    ASSERT_EQ(run.Events("export").size(), 1u);
    EXPECT_EQ(EventOf(run.Events("export")[0]), "export 1000");
    // The page turn after it was drawn.
    EXPECT_FALSE(testsupport::EventsBetween(run, exported * 1000, (exported + 600) * 1000, "upload 0 256").empty());
}

// Root writes through any mode bits: the file is made immutable instead
// (as a read-only medium would keep it); without root, its mode is 0444.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : path_(path) {
        if (geteuid() != 0) {
            ok_ = chmod(path.c_str(), 0444) == 0;
            return;
        }
        const int fd = open(path.c_str(), O_RDONLY);
        int flags = 0;
        ok_ = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags |= FS_IMMUTABLE_FL;
        ok_ = ok_ && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        immutable_ = ok_;
        if (fd >= 0) close(fd);
    }
    ~ReadOnlyFile() {
        if (!immutable_) return;
        const int fd = open(path_.c_str(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) close(fd);
    }
    bool ok() const { return ok_; }

private:
    std::string path_;
    bool ok_ = false;
    bool immutable_ = false;
};

TEST(ReadOnlyExistingFile, StaysAsItWasAndTheReaderGoesOn) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    const std::string name = robustness::ExportNameOf(1);
    dir.WriteFile(name, "the old file\r\n");
    ReadOnlyFile read_only(dir.Path(name));
    if (!read_only.ok()) GTEST_SKIP() << "this file system cannot make a file read-only for root";
    const ReplayRun run = ExportAndGoOn(dir);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(EventOf(run.Events("export").at(0)), "export 0");
    EXPECT_EQ(dir.ReadFile(name), "the old file\r\n");
    EXPECT_EQ(testsupport::IndicatorText(dir.Path("after.png")), "Page/art : 02/02");
}

// A hard link planted at the export's name, to the archive itself: the
// export replaces that one name, the archive keeps every byte, and no
// other file is made (no backup on this machine, nothing left behind).
TEST(HardLinkAtTheExportName, LeavesTheArchiveWhole) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    const std::string archive = dir.ReadFile("zelkofru.n");
    const std::string name = robustness::ExportNameOf(1);
    ASSERT_EQ(link(dir.Path("zelkofru.n").c_str(), dir.Path(name).c_str()), 0);
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(dir.path())) before.push_back(entry.path().filename());
    const ReplayRun run = ExportAndGoOn(dir);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(dir.ReadFile("zelkofru.n"), archive);
    const std::string exported = dir.ReadFile(name);
    EXPECT_EQ(EventOf(run.Events("export").at(0)), "export " + std::to_string(exported.size()));
    EXPECT_NE(exported, archive);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(dir.path())) after.push_back(entry.path().filename());
    for (const char* made : {"after.png", "script.txt", "trace.txt"}) before.push_back(made);  // the run's own
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// ------------------------------------------------------ the player file ----

class PlayerFileUnusable : public ::testing::TestWithParam<FileFault> {};

// The block is never entered: no player call at all, no message, and the
// run goes on to the menu and its end as with sound.
TEST_P(PlayerFileUnusable, IsSilentAndThePlayerIsNeverCalled) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    fs::remove(dir.Path("frunzelk.o"));
    GetParam().fault(dir);
    BrowseScript script(kSound);
    const ReplayRun run = testsupport::RunReplay(dir, script.Press("Esc").Text());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.Events("player").empty());
    EXPECT_NE(run.out.find("Soundcard I/O"), std::string::npos);
    EXPECT_EQ(run.out.find("Cannot initialize player"), std::string::npos);
    EXPECT_EQ(run.Events("module").size(), 2u);  // the title music and track 1 still load
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlayerFileUnusable,
    ::testing::Values(
        FileFault{"Missing", [](const TempDir&) {}},
        FileFault{"Short", [](const TempDir& d) { d.WriteFile("frunzelk.o", std::string(16383, '\xCB')); }},
        FileFault{"Empty", [](const TempDir& d) { d.WriteFile("frunzelk.o", ""); }},
        FileFault{"ADirectory", [](const TempDir& d) { fs::create_directory(d.Path("frunzelk.o")); }},
        FileFault{"SymlinkLoop", [](const TempDir& d) { fs::create_symlink("frunzelk.o", d.Path("frunzelk.o")); }},
        FileFault{"AFifo", [](const TempDir& d) { mkfifo(d.Path("frunzelk.o").c_str(), 0600); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------- input ends at the dialog ----

// The headless console's keys are the script's: when it has none left for
// a question, the run ends as under the time limit, before any mode set
// and without a player call.
TEST(ConsoleInputEnds, UnderTheDialogTheRunEndsWithExit3) {
    for (const char* typed : {"", "1", "194"}) {
        TempDir dir;
        testsupport::WriteFixtureIssue(dir);
        const std::string script = *typed ? std::string("0 type ") + typed + "\n" : "";
        const ReplayRun run = testsupport::RunReplay(dir, script);
        EXPECT_EQ(run.exit_code, 3) << typed;
        EXPECT_EQ(run.err, "replay: time limit reached\n") << typed;
        EXPECT_NE(run.out.find("Choose sound device"), std::string::npos);
        EXPECT_TRUE(run.Events("mode").empty()) << typed;
        EXPECT_TRUE(run.Events("player").empty()) << typed;
    }
}

// ------------------------------------------------------------- signals ----

struct EndingSignal {
    const char* name;
    std::function<void(BrowseScript&)> to_phase;  // the script up to the phase
    const char* signal;                            // TERM or HUP
    int number;
    bool keyboard_installed;                       // the phase has the program's handler
};

void PrintTo(const EndingSignal& p, std::ostream* out) { *out << p.name; }

class SignalInPhase : public ::testing::TestWithParam<EndingSignal> {};

// The run ends by the signal at the next wait: trace and audio file
// written out, the program's keyboard handler removed, no exit line.
TEST_P(SignalInPhase, EndsTheRunCleanlyByTheSignal) {
    const EndingSignal& p = GetParam();
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    BrowseScript script(kSound);
    p.to_phase(script);
    std::string text = script.Text();
    if (std::string(p.name) == "Setup") text = "0 signal TERM\n";
    if (std::string(p.name) == "Title") text = "0 type " + std::string(kSound) + "\n2000 signal TERM\n";
    if (!text.ends_with(std::string("signal ") + p.signal + "\n")) text += std::to_string(script.NowMs()) + " signal " + p.signal + "\n";
    const ReplayRun run = testsupport::RunReplay(dir, text, {"--audio", dir.Path("music.wav")});
    EXPECT_EQ(run.exit_code, 128 + p.number);
    ASSERT_FALSE(run.trace.empty());
    const long signalled = Find(run, "signal " + std::to_string(p.number));
    ASSERT_GE(signalled, 0);
    EXPECT_EQ(Find(run, "exit"), -1);
    if (p.keyboard_installed) {
        EXPECT_EQ(Find(run, "keyboard remove", signalled), signalled + 1);
        EXPECT_EQ(signalled + 2, long(run.trace.size()));
    } else {
        EXPECT_EQ(signalled + 1, long(run.trace.size()));
    }
    // The recording is complete: its RIFF size is the file's less 8 bytes.
    const std::string wav = dir.ReadFile("music.wav");
    ASSERT_GE(wav.size(), 44u);
    const uint32_t riff = uint8_t(wav[4]) | uint8_t(wav[5]) << 8 | uint8_t(wav[6]) << 16 | uint32_t(uint8_t(wav[7])) << 24;
    EXPECT_EQ(riff, wav.size() - 8);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SignalInPhase,
    ::testing::Values(
        EndingSignal{"Setup", [](BrowseScript&) {}, "TERM", SIGTERM, false},
        EndingSignal{"Title", [](BrowseScript&) {}, "TERM", SIGTERM, false},
        EndingSignal{"Menu", [](BrowseScript& s) { s.Wait(300); }, "TERM", SIGTERM, true},
        EndingSignal{"Reader", [](BrowseScript& s) { OpenArticle1(s); }, "TERM", SIGTERM, true},
        EndingSignal{"AfterExport", [](BrowseScript& s) { OpenArticle1(s).Press("S"); }, "TERM", SIGTERM, true},
        EndingSignal{"HangUpInTheMenu", [](BrowseScript& s) { s.Wait(300); }, "HUP", SIGHUP, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A real SIGTERM from outside, while the run is held in the menu.
TEST(SignalFromOutside, EndsTheRunWithItsTraceWritten) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    BrowseScript script = HeldInTheMenu();
    script.Press("Esc");
    Fault fault;
    fault.at_pause = [](pid_t pid) { kill(pid, SIGTERM); };
    const FaultRun result = RunWithFault(dir, script.Text(), {}, fault);
    const ReplayRun& run = result.run;
    ASSERT_TRUE(result.paused);
    EXPECT_EQ(run.exit_code, 128 + SIGTERM);
    const long signalled = Find(run, "signal 15");
    ASSERT_GE(signalled, 0);
    EXPECT_GT(Find(run, "keyboard install"), 0);
    EXPECT_EQ(Find(run, "keyboard remove", signalled), signalled + 1);
    EXPECT_EQ(Find(run, "exit"), -1);
}

}  // namespace
