// The arena is filled in whole chunks, so a module arrives followed by
// whatever lay behind it in the archive. A loader that sizes the module
// from the space it is given takes those bytes for part of it: a
// ProTracker-style module whose order table lists patterns past the song's
// end would then be read with patterns that are not its own. Its header
// says exactly how long it is, so the player hands over only that much.
#include "machine/player/module_length.h"

#include <cstring>

namespace machine::player {
namespace {

constexpr size_t kSampleHeaders = 31;
constexpr size_t kSampleHeaderBytes = 30;
constexpr size_t kFirstSampleHeader = 20;     // after the song's 20-byte name
constexpr size_t kSampleLengthField = 22;     // big-endian, in 16-bit words
constexpr size_t kOrderTable = 952;
constexpr size_t kOrderEntries = 128;
constexpr size_t kSignature = 1080;
constexpr size_t kHeaderBytes = 1084;
constexpr size_t kRowsPerPattern = 64;
constexpr size_t kBytesPerNote = 4;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Channels the four signature bytes announce; 0 when they are no
// signature of the 31-sample family.
size_t ChannelsFromSignature(const uint8_t* s) {
    struct Known {
        char tag[5];
        size_t channels;
    };
    static constexpr Known kKnown[] = {
        {"M.K.", 4}, {"M!K!", 4}, {"M&K!", 4}, {"FLT4", 4}, {"EXO4", 4}, {"N.T.", 4},
        {"FLT8", 8}, {"EXO8", 8}, {"CD81", 8}, {"OKTA", 8}, {"OCTA", 8},
    };
    for (const Known& known : kKnown) {
        if (std::memcmp(s, known.tag, 4) == 0) return known.channels;
    }
    // "6CHN": one digit; "12CH": two digits.
    if (IsDigit(s[0]) && std::memcmp(s + 1, "CHN", 3) == 0) return size_t(s[0] - '0');
    if (IsDigit(s[0]) && IsDigit(s[1]) && s[2] == 'C' && s[3] == 'H') {
        return size_t(s[0] - '0') * 10 + size_t(s[1] - '0');
    }
    return 0;
}

}  // namespace

size_t ModuleOwnLength(const uint8_t* data, size_t bytes) {
    if (data == nullptr || bytes < kHeaderBytes) return bytes;
    const size_t channels = ChannelsFromSignature(data + kSignature);
    if (channels == 0) return bytes;

    // Every pattern the order table names is stored, also those that only
    // entries past the song's length name.
    size_t highest = 0;
    for (size_t i = 0; i < kOrderEntries; ++i) {
        if (data[kOrderTable + i] > highest) highest = data[kOrderTable + i];
    }
    size_t length = kHeaderBytes + (highest + 1) * kRowsPerPattern * channels * kBytesPerNote;
    for (size_t i = 0; i < kSampleHeaders; ++i) {
        const uint8_t* field = data + kFirstSampleHeader + i * kSampleHeaderBytes + kSampleLengthField;
        length += 2 * ((size_t{field[0]} << 8) | field[1]);
    }
    return length < bytes ? length : bytes;
}

}  // namespace machine::player
