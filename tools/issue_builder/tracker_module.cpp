/*
 * Serializes a Module into the bytes of a four-channel tracker file and predicts that file's size
 * without building it. WriteModule appends header, order table, patterns and sample data strictly
 * in sequence, since nothing is patched afterwards. ModuleBytes must mirror that layout, and both
 * take their pattern count from PatternsReached.
 */
#include "tracker_module.h"

#include <algorithm>

namespace {

constexpr int kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// 1084 bytes: title, 31 sample headers of 30, song length plus one byte, order table, tag.
constexpr size_t kHeaderBytes = 20 + 31 * 30 + 2 + 128 + 4;
constexpr size_t kPatternBytes = 64 * 4 * 4;

void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void PutWordBE(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// Highest index in the order plus one, so unplayed patterns below it are still written and later
// ones dropped. An empty order gives 1, so patterns[0] must exist even then.
int PatternsReached(const Module& module) {
    int highest = 0;
    for (int p : module.order) highest = std::max(highest, p);
    return highest + 1;
}

}  // namespace

int NotePeriod(int note) { return kPeriods[std::clamp(note, 0, 35)]; }

size_t ModuleBytes(const Module& module) {
    size_t bytes = kHeaderBytes + kPatternBytes * PatternsReached(module);
    for (const ModSample& s : module.samples) bytes += s.data.size();
    return bytes;
}

std::vector<uint8_t> WriteModule(const Module& module) {
    std::vector<uint8_t> out;
    PutText(out, module.name, 20);
    for (size_t i = 0; i < 31; ++i) {
        ModSample none;
        const ModSample& s = i < module.samples.size() ? module.samples[i] : none;
        PutText(out, s.name, 22);
        // Lengths and loop points are stored in 16-bit words, hence the even-length rule: an odd
        // byte would be written but not counted, shifting later samples.
        PutWordBE(out, static_cast<int>(s.data.size() / 2));
        out.push_back(0);  // finetune
        out.push_back(static_cast<uint8_t>(s.volume));
        PutWordBE(out, s.loopLength > 0 ? s.loopStart / 2 : 0);
        // A length of one word means no loop.
        PutWordBE(out, s.loopLength > 0 ? s.loopLength / 2 : 1);
    }
    out.push_back(static_cast<uint8_t>(module.order.size()));
    out.push_back(127);
    for (size_t i = 0; i < 128; ++i) out.push_back(static_cast<uint8_t>(i < module.order.size() ? module.order[i] : 0));
    PutText(out, "M.K.", 4);
    for (int p = 0; p < PatternsReached(module); ++p) {
        const ModPattern& pattern = module.patterns[p];
        for (const auto& row : pattern.rows)
            for (const ModCell& c : row) {
                // The sample number is split across two bytes: sample 17 (0x11) with period 428
                // (0x1AC) gives 0x11, 0xAC, then 0x10 plus the effect.
                out.push_back(static_cast<uint8_t>((c.sample & 0xF0) | ((c.period >> 8) & 0x0F)));
                out.push_back(static_cast<uint8_t>(c.period & 0xFF));
                out.push_back(static_cast<uint8_t>(((c.sample & 0x0F) << 4) | (c.effect & 0x0F)));
                out.push_back(static_cast<uint8_t>(c.param & 0xFF));
            }
    }
    for (const ModSample& s : module.samples)
        for (int8_t v : s.data) out.push_back(static_cast<uint8_t>(v));
    return out;
}
