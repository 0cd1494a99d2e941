#include "pcx_writer.h"

#include <algorithm>

#include "build_error.h"

namespace {

constexpr int kLongestRun = 63;
constexpr uint8_t kRunCode = 0xC0;

struct Run {
    uint8_t value;
    int length;
    size_t cost;  // bytes chosen for this run
};

int Chunks(int pixels) { return (pixels + kLongestRun - 1) / kLongestRun; }

// A value of 192 or more cannot stand alone (it would read as a run code).
bool NeedsRunCode(uint8_t value) { return value >= kRunCode; }

// Run codes for p of the pixels, the rest as single bytes.
size_t ShortestCost(const Run& run) {
    if (NeedsRunCode(run.value)) return 2 * static_cast<size_t>(Chunks(run.length));
    size_t best = static_cast<size_t>(run.length);
    for (int p = 1; p <= run.length; ++p)
        best = std::min(best, static_cast<size_t>(2 * Chunks(p) + run.length - p));
    return best;
}

size_t LongestCost(const Run& run) { return 2 * static_cast<size_t>(run.length); }

std::vector<std::vector<Run>> LineRuns(const IndexedPicture& picture) {
    std::vector<std::vector<Run>> lines(picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
        for (int x = 0; x < picture.width;) {
            int end = x;
            while (end < picture.width && row[end] == row[x]) ++end;
            Run run{row[x], end - x, 0};
            run.cost = ShortestCost(run);
            lines[y].push_back(run);
            x = end;
        }
    }
    return lines;
}

void PutRun(std::vector<uint8_t>& out, uint8_t value, int length) {
    out.push_back(static_cast<uint8_t>(kRunCode | length));
    out.push_back(value);
}

// Writes the run in exactly run.cost bytes.
void PutEncoded(std::vector<uint8_t>& out, const Run& run) {
    const int cost = static_cast<int>(run.cost);
    if (NeedsRunCode(run.value)) {
        int codes = cost / 2;
        for (int i = 0; i < codes; ++i) {
            int length = run.length / codes + (i < run.length % codes ? 1 : 0);
            PutRun(out, run.value, length);
        }
        return;
    }
    // p pixels as long runs, then b pixels as runs of one, a as single bytes.
    for (int p = 0; p <= run.length; ++p) {
        int rest = run.length - p;
        int runBytes = 2 * Chunks(p);
        if (cost < runBytes + rest || cost > runBytes + 2 * rest) continue;
        int b = cost - runBytes - rest;
        int a = rest - b;
        for (int left = p; left > 0; left -= kLongestRun) PutRun(out, run.value, std::min(left, kLongestRun));
        for (int i = 0; i < b; ++i) PutRun(out, run.value, 1);
        for (int i = 0; i < a; ++i) out.push_back(run.value);
        return;
    }
}

void PutWord(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

std::vector<uint8_t> Header(const IndexedPicture& picture) {
    std::vector<uint8_t> header(kPcxHeaderBytes, 0);
    header[0] = 0x0A;  // ZSoft
    header[1] = 5;     // version 3.0 and later: 256-colour palette at the end
    header[2] = 1;     // run-length encoding
    header[3] = 8;     // bits per pixel and plane
    PutWord(header, 4, 0);
    PutWord(header, 6, 0);
    PutWord(header, 8, picture.width - 1);
    PutWord(header, 10, picture.height - 1);
    PutWord(header, 12, 72);
    PutWord(header, 14, 72);
    header[65] = 1;    // one plane
    PutWord(header, 66, picture.width);  // bytes per line
    PutWord(header, 68, 1);              // colour palette
    PutWord(header, 70, picture.width);
    PutWord(header, 72, picture.height);
    return header;
}

}  // namespace

size_t PcxShortestFile(const IndexedPicture& picture) {
    size_t bytes = kPcxHeaderBytes + kPcxPaletteBytes;
    for (const auto& line : LineRuns(picture))
        for (const Run& run : line) bytes += run.cost;
    return bytes;
}

size_t PcxLongestFile(const IndexedPicture& picture) {
    return kPcxHeaderBytes + kPcxPaletteBytes + 2 * picture.pixels.size();
}

std::vector<uint8_t> EncodePcx(const IndexedPicture& picture, size_t fileBytes, const std::string& region) {
    std::vector<std::vector<Run>> lines = LineRuns(picture);
    size_t shortest = PcxShortestFile(picture);
    if (fileBytes < shortest)
        throw BuildError(region + ": the picture needs at least " + std::to_string(shortest) +
                         " bytes, the region holds " + std::to_string(fileBytes));

    // Spread the growth over the runs: even amounts first on the runs that
    // can only grow by whole run codes, then any amount on the others.
    size_t extra = fileBytes - shortest;
    for (int pass = 0; pass < 2 && extra > 0; ++pass) {
        for (auto& line : lines) {
            for (Run& run : line) {
                if (extra == 0) break;
                if (NeedsRunCode(run.value) != (pass == 0)) continue;
                size_t room = LongestCost(run) - run.cost;
                if (pass == 0) room &= ~static_cast<size_t>(1);
                size_t take = std::min(room, pass == 0 ? extra & ~static_cast<size_t>(1) : extra);
                run.cost += take;
                extra -= take;
            }
        }
    }
    if (extra > 0)
        throw BuildError(region + ": the picture cannot be encoded in exactly " + std::to_string(fileBytes) +
                         " bytes");

    std::vector<uint8_t> file = Header(picture);
    for (const auto& line : lines)
        for (const Run& run : line) PutEncoded(file, run);
    file.push_back(0x0C);
    file.insert(file.end(), picture.palette.begin(), picture.palette.end());
    if (file.size() != fileBytes)
        throw BuildError(region + ": internal error, the encoding came out at " + std::to_string(file.size()) +
                         " bytes instead of " + std::to_string(fileBytes));
    return file;
}
