// The whole reader on arbitrary input: a script of key, mouse and close
// events, and arbitrary bytes over the pictures and the music of the
// sample issue's archive, run in process on a fresh headless machine from
// the first line of start-up to the exit. Beyond the sanitizers: the run
// ends with one of the documented exit codes (or as the time limit does),
// the only files it writes are exports under the issue's export names, and
// the archive and the player file are as they were.
//
// Input: a byte of machine faults (bit 0 no mouse, bits 1..3 a VESA fault,
// bit 4 a player that refuses); a count of events, 4 bytes each: the kind
// (low 3 bits: key, key press, type, mouse with bits 4 and 5 the buttons,
// close with bit 7, else a pause), the delay since the previous event in
// 10 ms steps, two arguments (a key: below 80h one of the keys the reader
// knows, else the make code in the low 7 bits, with the second argument's
// bit 0 down and bit 1 a grey key; a mouse: x and y in 256ths of the
// screen); then a count of patches, each a region, an offset and a length
// (16 bits each, little-endian) and the bytes that overwrite the region
// there. fuzz/make_seeds.py writes the project's replay scripts so.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/article_export.h"
#include "app/browser_state.h"
#include "app/startup.h"
#include "fuzz_support.h"
#include "input/keyboard.h"
#include "resources/archive.h"
#include "resources/issue_lookups.h"
#include "resources/issue_tables.h"
#include "sound/player_interface.h"

namespace {

constexpr char kPlayerFile[] = "frunzelk.o";
constexpr uint32_t kMostEvents = 96;
constexpr uint32_t kMostPatches = 4;
// After the last event the reader rests at a menu or a page until the
// limit: long enough for a fade and a page drawn, short enough to keep
// inputs fast.
constexpr uint64_t kRestAfterLastEventMs = 1500;
constexpr uint64_t kPressMs = 30;  // how long a key press holds the key
// The exit codes the program and the machine document (0, 10, 50, 52,
// 53, 250), and the runner's time limit, which also ends a run that
// waits for a key after its last event.
const std::set<int> kDocumentedCodes = {0, 10, 50, 52, 53, 250, machine::headless::kReplayTimeLimit};

struct Region {
    int32_t position;
    uint32_t bytes;
};
std::vector<Region> regions;

std::vector<uint8_t> issue_archive;   // the sample issue's archive as built
std::vector<uint8_t> player_file;
std::set<std::string> export_names;

// Whole files in one call each: a megabyte goes both ways on every input.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat file;
    if (fd < 0 || fstat(fd, &file) != 0) fuzz::Broken("a file of the issue cannot be read");
    bytes.resize(size_t(file.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    bytes.resize(got);
    return bytes;
}

void WriteAll(const char* name, const std::vector<uint8_t>& bytes) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    if (fd >= 0) close(fd);
    if (!written) fuzz::Broken("the run's folder cannot be written");
}

// Scan codes the reader acts on, most of the time; any other make code
// some of the time.
constexpr uint8_t kUsefulKeys[] = {0x01, 0x1C, 0x1F, 0x3B, 0x3C, 0x3D, 0x48, 0x50, 0x4B, 0x4D, 0x39, 0x06};
constexpr const char* kGreyKeys[] = {"GreyUp", "GreyDown", "GreyLeft", "GreyRight"};
// A typed space would be taken for the end of the line; Space is a key.
constexpr char kTyped[] = "0123456789abcdefghijklmnopqrstuvwxyzq";

// A raw code in hex: a lone digit would name the digit's key.
std::string KeyName(uint8_t a, uint8_t b) {
    if (b & 2) return kGreyKeys[a % 4];
    const uint8_t code = a < 0x80 ? kUsefulKeys[a % std::size(kUsefulKeys)] : uint8_t(a & 0x7F);
    char name[8];
    std::snprintf(name, sizeof name, "0x%02X", code);
    return name;
}

// The events as lines of a replay script; the time of the last one.
uint64_t BuildScript(fuzz::Input& in, std::string& script) {
    uint64_t now_ms = 0;
    const uint32_t events = std::min<uint32_t>(in.Byte(), kMostEvents);
    for (uint32_t i = 0; i < events; ++i) {
        const uint8_t kind = in.Byte();
        now_ms += uint64_t{in.Byte()} * 10;
        const uint8_t a = in.Byte();
        const uint8_t b = in.Byte();
        const std::string at = std::to_string(now_ms) + " ";
        switch (kind & 7) {
            case 0:
                script += at + "key " + KeyName(a, b) + ((b & 1) ? " down\n" : " up\n");
                break;
            case 1:  // a press: down, and up a moment later
                script += at + "key " + KeyName(a, b) + " down\n";
                now_ms += kPressMs;
                script += std::to_string(now_ms) + " key " + KeyName(a, b) + " up\n";
                break;
            case 2:
                script += at + "type " + kTyped[a % (sizeof kTyped - 1)] + "\n";
                break;
            case 3:
                script += at + "mouse " + std::to_string(a * 640 / 256) + " " + std::to_string(b * 480 / 256) +
                          ((kind & 0x10) ? " left" : "") + ((kind & 0x20) ? " right" : "") + "\n";
                break;
            case 4:
                // A close now and then; most inputs should get to browse.
                if (kind & 0x80) script += at + "close\n";
                break;
            default:  // a pause: time passes
                break;
        }
    }
    return now_ms;
}

// The archive of this run: the issue with the input's bytes over its
// pictures and modules.
std::vector<uint8_t> PatchedArchive(fuzz::Input& in) {
    std::vector<uint8_t> archive = issue_archive;
    const uint32_t patches = std::min<uint32_t>(in.Byte(), kMostPatches);
    for (uint32_t i = 0; i < patches; ++i) {
        const Region& region = regions[in.Byte() % regions.size()];
        const uint32_t offset = in.Below(region.bytes, in.Word());
        const uint32_t length = std::min<uint32_t>({in.Word(), region.bytes - offset, uint32_t(in.RestSize())});
        std::memcpy(archive.data() + region.position + offset, in.Rest(), length);
        in.Skip(length);
    }
    return archive;
}

// What a run that ended part way leaves in the program's hands, given
// back as its own shutdown would, so the next input starts as a fresh
// process does.
void ReleaseProgram() {
    if (KeyboardHandlerInstalled()) RemoveKeyboard();
    FreeBuffers();
    PlayerRelease();
}

void CheckFolder(const std::vector<uint8_t>& archive) {
    for (const std::string& name : fuzz::FolderEntries()) {
        if (name != kArchiveName && name != kPlayerFile && export_names.count(name) == 0)
            fuzz::Broken("a file other than an export was written");
    }
    if (ReadAll(kArchiveName) != archive) fuzz::Broken("the archive was changed");
    if (ReadAll(kPlayerFile) != player_file) fuzz::Broken("the player file was changed");
    for (const std::string& name : export_names) unlink(name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    issue_archive = ReadAll(ZINDO_FUZZ_ISSUE_DIR "/zelkofru.n");
    player_file = ReadAll(ZINDO_FUZZ_ISSUE_DIR "/frunzelk.o");
    if (issue_archive.size() != kArchiveBytes) fuzz::Broken("the sample issue's archive is not whole");
    fuzz::KeepReportChannel();
    fuzz::EnterScratchFolder();
    WriteAll(kPlayerFile, player_file);
    regions = {{kBackgroundPosition, kBackgroundBytes}, {kTitlePicturePosition, kTitlePictureBytes},
               {kTrack1Position, uint32_t(kTrack1Length)}, {kTrack2Position, uint32_t(kTrack2Length)},
               {kTitleMusicPosition, uint32_t(kTitleMusicLength)}};
    for (const PictureEntry& picture : PictureDirectory)
        regions.push_back({kPictureAreaPosition + picture.offset, picture.size});
    for (uint8_t a = 1; a <= kArticleCount; ++a) {
        char name[kExportFileNameBytes];
        ExportFileName(ExportNameRecord(a), name);
        export_names.insert(name);
    }
    // The dialog and every message of the program go to standard output,
    // run after run: nobody reads them here.
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) fuzz::Broken("no /dev/null");
    close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t setup = in.Byte();
    machine::headless::Options options;
    options.trace_kept = false;
    options.mouse = (setup & 1) == 0;
    // The faults now and then: most inputs should get past the VESA start.
    const uint8_t vesa = (setup >> 1) & 7;
    options.vesa = vesa == 1   ? machine::headless::VesaFault::kPresence
                   : vesa == 2 ? machine::headless::VesaFault::kMode
                   : vesa == 3 ? machine::headless::VesaFault::kInfo
                   : vesa == 4 ? machine::headless::VesaFault::kLineLength
                               : machine::headless::VesaFault::kNone;
    options.player_refuses = (setup & 0x10) != 0;

    std::string script;
    const uint64_t last_ms = BuildScript(in, script);
    options.limit_ms = last_ms + kRestAfterLastEventMs;
    const std::vector<uint8_t> archive = PatchedArchive(in);
    WriteAll(kArchiveName, archive);

    try {
        testsupport::FreshMachine(options, script);
    } catch (const std::runtime_error& e) {
        dprintf(fuzz::ReportFd(), "fuzz: %s\n", e.what());
        fuzz::Broken("the harness wrote a script that does not parse");
    }
    const int code = testsupport::RunUntilExit(ProgramMain);
    machine::headless::SetExitHook(nullptr);
    ReleaseProgram();
    if (kDocumentedCodes.count(code) == 0) fuzz::Broken("the run ended with an undocumented exit code");
    CheckFolder(archive);
    return 0;
}
