// The two decoders of the 256-colour PCX pictures (ZSoft run-length
// encoding, 8 bits a pixel, one plane). The 128-byte header is skipped
// unread: the callers know each picture's size from the tables.
// Neither decoder looks at a byte past the part of the file it was given;
// a file that ends early leaves drawn what was decoded before its end.
#include "resources/pcx.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#endif

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "machine/machine.h"
#include "display/pixel_path.h"

namespace {

// The loops that write every pixel are built once for any processor and,
// where the compiler can build a function for an instruction set the build
// does not assume (x86-64 ELF), once for AVX2 and once for AVX-512; the
// processor's quickest is taken at run time (display/pixel_path.h). All
// write the same bytes.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define X86_PATHS 1
#define AVX2_LOOP __attribute__((target("avx2")))
#define AVX512_LOOP __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
#endif

inline constexpr uint32_t kHeaderBytes = 128;
inline constexpr uint32_t kPaletteBytes = 768;
inline constexpr uint8_t kRunCode = 0xC0;        // both top bits set: a run
inline constexpr uint8_t kRunLengthMask = 0x3F;
inline constexpr uint32_t kLinesPerBank = 64;
inline constexpr uint8_t kLastBank = machine::kVideoMemoryBytes / machine::kWindowBytes - 1;
inline constexpr uint32_t kLinearPixels = 64000;  // 320x200

// The shared block of the screen decoder: one decode runs at a time. A run
// may pass the end of a line into the rest of this buffer, where the excess
// is dropped; the longest line the pictures use (962 bytes) plus a run of 63
// still fits. What a line leaves past its end stays for the next: a picture
// drawn wider than its lines shows it.
//
// The block is kept twice: the quick line decoder writes the next line into
// the copy not in use, where its fixed-size stores may run past the line's
// end, and then only the stretch where the two copies may differ is brought
// over from the old one, so the block holds exactly what the codes alone
// leave there. The slack past each copy takes those stores; nothing reads it.
inline constexpr uint32_t kStoreBytes = 64;  // the longest run, 63, in one store
// The quick stores reach this far past a line's end: a store may start up
// to a run's excess past it (see DecodeListed).
inline constexpr uint32_t kPastLineEnd = 2 * kStoreBytes;
uint8_t LineBuffers[2][kLineBytes + kPastLineEnd];
unsigned current = 0;
// The two copies hold the same bytes from here to kLineBytes.
uint32_t copiesAgreeFrom = 0;

// One code of the encoded data: a run code (192..255) with its length in the
// low six bits and the pixel value in the next byte, or a single pixel
// (0..191). False when the data ends before the code is complete.
bool TakeCode(const uint8_t* data, uint32_t available, uint32_t& read, unsigned& length, uint8_t& value) {
    if (read >= available) return false;
    const uint8_t code = data[read++];
    if ((code & kRunCode) != kRunCode) {
        length = 1;
        value = code;
        return true;
    }
    if (read >= available) return false;
    length = code & kRunLengthMask;
    value = data[read++];
    return true;
}

#if defined(X86_PATHS)
// Where the processor has AVX2, pictures of short runs are decoded 64 bytes
// of data at a time. Code by code, the test of each code decides where the
// next one starts, and on short runs of mixed colours that test is
// mispredicted about every other code.
//
// Seen byte by byte, the codes put each byte of the data on the screen some
// number of times: a single pixel once, a run code none, a run's colour as
// often as the run code before it says. Those counts are worked out for the
// whole block at once; where none is above 3, each four bytes become their
// pixels by one byte shuffle chosen by their four counts. A block with a
// longer run leaves the rest of the line to the code-by-code decoder, whose
// branch is mostly predicted on long runs.
inline constexpr uint32_t kBlockBytes = 64;
inline constexpr uint32_t kQuads = kBlockBytes / 4;
// A block reads from the byte before it (the run code of a colour that is
// its first byte) to the 16 bytes taken for the shuffle of its last quad.
inline constexpr uint32_t kBlockReach = kBlockBytes - 4 + 16;
// After a line whose first block has a longer run, the next lines go code
// by code at once: a picture of long runs would otherwise pay for a block
// on every line that it does not use.
inline constexpr unsigned kLinesCodeByCode = 16;
#endif

// Where the AVX-512 decoder's list of codes stands (see ListCodes): the
// codes of the file from `from` to `after`, of which next is the next to
// decode.
struct ListedCodes {
    bool active;
    uint32_t from, after, next, count;
    uint32_t pixelsLeft;  // of the codes from next on
};

// What the quick decoder keeps from line to line of a picture.
struct QuickLines {
    unsigned linesCodeByCode = 0;  // lines still to decode code by code
    ListedCodes listed = {};
};
#if defined(X86_PATHS)

// The run codes among the bytes of a block that starts at a code: bit k of
// high is set where byte k has both top bits set. A byte below 192 always
// ends a code (a single pixel, or a run's value), so the byte after it starts
// one; inside an unbroken stretch of high bytes the roles alternate from its
// first byte on: run code, value, run code, value. The run codes are thus the
// high bytes an even distance from the start of their stretch: adding each
// stretch's first bit carries through the stretches that begin on an even
// bit and marks them, all stretches at once.
inline uint64_t RunCodes(uint64_t high) {
    constexpr uint64_t kEvenBits = 0x5555555555555555;
    const uint64_t stretchStarts = high & ~(high << 1);
    const uint64_t fromEvenBit = ((high + (stretchStarts & kEvenBits)) ^ high) & high;
    return high & ~(fromEvenBit ^ kEvenBits);
}

// Four bytes whose counts are at most 3 each give at most 12 pixels: the
// byte shuffle for each four counts (two bits each, the first lowest).
struct QuadShuffles {
    uint8_t shuffle[256][16];
};

constexpr QuadShuffles MakeQuadShuffles() {
    QuadShuffles table{};
    for (unsigned counts = 0; counts < 256; ++counts) {
        unsigned out = 0;
        for (unsigned byte = 0; byte < 4; ++byte)
            for (unsigned n = (counts >> (2 * byte)) & 3; n > 0; --n) table.shuffle[counts][out++] = uint8_t(byte);
    }
    return table;
}

alignas(64) constexpr QuadShuffles kQuadShuffles = MakeQuadShuffles();

// Byte k of the 32 all ones where bit k of bits is set.
__attribute__((target("avx2"))) inline __m256i BitsToBytes(uint32_t bits) {
    const __m256i spread = _mm256_shuffle_epi8(
        _mm256_set1_epi32(static_cast<int>(bits)),
        _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
}

// A block of data worked out: how often each byte is put on the screen.
struct BlockCodes {
    __m256i counts[2];
    uint64_t runs;    // bit k: byte k is a run code
    uint64_t values;  // bit k: byte k is a run's colour
    // For blocks of counts 0..3: each quad's shuffle and pixel count, a
    // byte each, four quads to a group: their four shuffles, then their
    // four counts.
    uint64_t groups[4];
    uint32_t pixels;  // all the block's
};

// bytes: the block, whose first byte is the colour of the run code before
// it where carry is 1.
__attribute__((target("avx2"), always_inline)) inline BlockCodes ReadBlock(const uint8_t* bytes, uint64_t carry) {
    const __m256i runCode = _mm256_set1_epi8(static_cast<char>(kRunCode));
    const __m256i lengthMask = _mm256_set1_epi8(kRunLengthMask);
    const __m256i one = _mm256_set1_epi8(1);
    BlockCodes block;
    uint64_t high = 0;
    for (unsigned half = 0; half < 2; ++half) {
        const __m256i these = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * half));
        const __m256i isHigh = _mm256_cmpeq_epi8(_mm256_max_epu8(these, runCode), these);
        high |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(isHigh))} << (32 * half);
        block.counts[half] = isHigh;
    }
    block.runs = RunCodes(high & ~carry);
    block.values = (block.runs << 1) | carry;
    for (unsigned half = 0; half < 2; ++half) {
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * half - 1));
        const __m256i isValue = BitsToBytes(static_cast<uint32_t>(block.values >> (32 * half)));
        const __m256i isSingle = _mm256_andnot_si256(_mm256_or_si256(block.counts[half], isValue), one);
        block.counts[half] =
            _mm256_or_si256(_mm256_and_si256(isValue, _mm256_and_si256(before, lengthMask)), isSingle);
    }
    const __m256i weights = _mm256_set1_epi16(0x0401);
    const __m256i pairWeights = _mm256_set1_epi32(0x00100001);
    const __m256i pairOnes = _mm256_set1_epi16(1);
    __m256i halves[2];
    for (unsigned half = 0; half < 2; ++half) {
        const __m256i keys = _mm256_madd_epi16(_mm256_maddubs_epi16(block.counts[half], weights), pairWeights);
        const __m256i pixels = _mm256_madd_epi16(_mm256_maddubs_epi16(block.counts[half], one), pairOnes);
        halves[half] = _mm256_packus_epi32(keys, pixels);
    }
    const __m256i packed = _mm256_packus_epi16(halves[0], halves[1]);
    block.groups[0] = static_cast<uint64_t>(_mm256_extract_epi64(packed, 0));
    block.groups[1] = static_cast<uint64_t>(_mm256_extract_epi64(packed, 2));
    block.groups[2] = static_cast<uint64_t>(_mm256_extract_epi64(packed, 1));
    block.groups[3] = static_cast<uint64_t>(_mm256_extract_epi64(packed, 3));
    const __m256i octets = _mm256_add_epi64(_mm256_sad_epu8(block.counts[0], _mm256_setzero_si256()),
                                            _mm256_sad_epu8(block.counts[1], _mm256_setzero_si256()));
    const __m128i quarters = _mm_add_epi64(_mm256_castsi256_si128(octets), _mm256_extracti128_si256(octets, 1));
    block.pixels = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(quarters, _mm_unpackhi_epi64(quarters, quarters))));
    return block;
}

// Stores the pixels of a block of counts 0..3 from position on, a quad of
// bytes at a time by its shuffle. With toLineEnd, stops before the first
// quad whose pixels reach the line's end and returns its number; every
// store then starts before the line's end.
template <bool toLineEnd>
__attribute__((target("avx2"), always_inline)) inline unsigned StoreQuads(uint8_t* line, uint32_t& position,
                                                                         const uint8_t* bytes,
                                                                         const BlockCodes& block,
                                                                         uint32_t bytesPerLine) {
#pragma GCC unroll 16
    for (unsigned quad = 0; quad < kQuads; ++quad) {
        const uint64_t group = block.groups[quad / 4] >> (8 * (quad % 4));
        const uint32_t pixels = static_cast<uint32_t>(group >> 32) & 0xFF;
        if (toLineEnd && position + pixels >= bytesPerLine) return quad;
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 4 * quad));
        const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kQuadShuffles.shuffle[group & 0xFF]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + position), _mm_shuffle_epi8(source, order));
        position += pixels;
    }
    return kQuads;
}

// Decodes whole blocks from atCode on, moving atCode and reached on, while
// the file holds all a block reads, the line does not end and no count is
// above 3; atCode is then left at a code. Every store starts at the
// position reached, before the line's end, and writes 16 bytes, as the
// code-by-code decoder expects. True where a longer run stopped it.
__attribute__((target("avx2"))) bool DecodeBlocks(uint8_t* line, const uint8_t* data, uint32_t available,
                                                 uint32_t& atCode, uint32_t& reached, uint32_t bytesPerLine) {
    // Kept in registers: the stores into the line could otherwise change them.
    uint32_t at = atCode;
    uint32_t position = reached;
    // The next block is read before this one's pixels are stored: the place
    // of each store waits for its block's counts, and that wait is hidden
    // behind the stores of the block before.
    if (at + kBlockReach > available) return false;
    BlockCodes next = ReadBlock(data + at, 0);
    for (;;) {
        const uint8_t* const bytes = data + at;
        const BlockCodes block = next;
        const bool more = at + kBlockBytes + kBlockReach <= available;
        if (more) next = ReadBlock(bytes + kBlockBytes, block.runs >> 63);
        if (!_mm256_testz_si256(_mm256_or_si256(block.counts[0], block.counts[1]),
                                _mm256_set1_epi8(static_cast<char>(~3)))) {
            // A longer run: the rest of the line goes code by code.
            atCode = at - static_cast<uint32_t>(block.values & 1);
            reached = position;
            return true;
        }
        if (position + block.pixels < bytesPerLine) {
            StoreQuads<false>(line, position, bytes, block, bytesPerLine);
        } else {
            // The line ends in this block: its last codes go code by code.
            const unsigned quad = StoreQuads<true>(line, position, bytes, block, bytesPerLine);
            if (quad < kQuads) {
                atCode = at + 4 * quad - static_cast<uint32_t>((block.values >> (4 * quad)) & 1);
                reached = position;
                return false;
            }
        }
        at += kBlockBytes;
        if (!more) {
            // A run code that ended the last block is left to the
            // code-by-code decoder with its colour.
            atCode = at - static_cast<uint32_t>(block.runs >> 63);
            reached = position;
            return false;
        }
    }
}
#endif

// Decodes the codes of one line from at on into the line buffer, from
// position on, every run in one store of 64 bytes whatever its length: the
// store may pass the run's end, where the next code overwrites it. After
// the line's last code up to 63 bytes past its end are left written, which
// the caller puts back. The test of each code is a branch rather than a
// select on purpose: the next code's place is then predicted, not waited
// for. Stops at the line's end or where the file has less than a whole run
// code left, and returns the position reached. With kHalfStores a run of up
// to 32 takes one store of 32 bytes instead, for the AVX-512 path: there a
// store that crosses into the next cache line costs two, and most runs of a
// picture are short.
template <bool kHalfStores>
__attribute__((always_inline)) inline uint32_t DecodeCodeByCodeBody(uint8_t* line, const uint8_t* data,
                                                                   uint32_t available, uint32_t& read,
                                                                   uint32_t position, uint32_t bytesPerLine) {
    uint32_t at = read;
    while (position < bytesPerLine && at + 1 < available) {
        const uint8_t code = data[at];
        if ((code & kRunCode) != kRunCode) {
            line[position++] = code;
            ++at;
            continue;
        }
        const unsigned length = code & kRunLengthMask;
        if (kHalfStores && length <= kStoreBytes / 2)
            std::memset(line + position, data[at + 1], kStoreBytes / 2);
        else
            std::memset(line + position, data[at + 1], kStoreBytes);
        position += length;
        at += 2;
    }
    read = at;
    return position;
}

#if defined(X86_PATHS)
// The AVX-512 line decoder.

// RunCodes of a block whose first byte is the colour of the run code
// before it where carry is 1. The carry is taken by a branch, not as the
// compare's mask: the next block's compare and RunCodes then start at once,
// on the carry as predicted, instead of waiting for this block's RunCodes.
inline uint64_t RunCodesAfter(uint64_t high, uint64_t carry) {
    if (carry != 0) {
        // Kept a branch: the compiler would otherwise select without one.
        __asm__ volatile("");
        high &= ~uint64_t{1};
    }
    return RunCodes(high);
}

// Code by code as DecodeCodeByCode, runs of up to 32 in stores of 32 bytes.
AVX512_LOOP uint32_t DecodeCodeByCodeAvx512(uint8_t* line, const uint8_t* data, uint32_t available,
                                            uint32_t& read, uint32_t position, uint32_t bytesPerLine) {
    return DecodeCodeByCodeBody<true>(line, data, available, read, position, bytesPerLine);
}

// Blocks of 64 bytes whose counts (as in BlockCodes) are at most 3. Each
// byte of the block is written twice over, 128 bytes in two registers, and
// of each byte's two copies as many are kept as it puts on the screen (a
// compress by the kept copies' mask), so the block's pixels come out in two
// pieces whatever its mix of codes, without a table or a chain of stores
// per code. Two copies a byte suffice because a run's pixels are shared
// out between its run code, which puts on two of them in the colour that
// follows it, and its colour, which puts on the third.
struct KeptCopies {
    uint8_t copies[2][64];  // [register][byte]: the block's byte it is a copy of
    uint8_t ranks[2][64];   // [register][byte]: which of that byte's copies
};

constexpr KeptCopies MakeKeptCopies() {
    KeptCopies kept{};
    for (unsigned copy = 0; copy < 128; ++copy) {
        kept.copies[copy / 64][copy % 64] = static_cast<uint8_t>(copy / 2);
        kept.ranks[copy / 64][copy % 64] = static_cast<uint8_t>(copy % 2);
    }
    return kept;
}

alignas(64) constexpr KeptCopies kKeptCopies = MakeKeptCopies();

// As DecodeBlocks, but the line's end is found inside the block: the codes
// up to the one that makes the line's last pixel are stored and atCode is
// left at the next. True where a longer run stopped it, with atCode at a
// code. A block reads from the byte before it (the run code of a colour
// that is its first byte, never before the header's end) to the byte after
// it (the colour of a run code that is its last).
AVX512_LOOP bool DecodeBlocksAvx512(uint8_t* line, const uint8_t* data, uint32_t available, uint32_t& atCode,
                                    uint32_t& reached, uint32_t bytesPerLine) {
    const __m512i runCode = _mm512_set1_epi8(static_cast<char>(kRunCode));
    const __m512i lengthMask = _mm512_set1_epi8(kRunLengthMask);
    __m512i one = _mm512_set1_epi8(1);
    __m512i two = _mm512_set1_epi8(2);
    __m512i runOfTwo = _mm512_set1_epi8(static_cast<char>(kRunCode | 2));
    const __m512i copies[2] = {_mm512_load_si512(kKeptCopies.copies[0]), _mm512_load_si512(kKeptCopies.copies[1])};
    const __m512i ranks[2] = {_mm512_load_si512(kKeptCopies.ranks[0]), _mm512_load_si512(kKeptCopies.ranks[1])};
    // Kept in registers: rebuilt from a byte by the compiler, each would
    // cost the shuffle unit once a block.
    __asm__("" : "+v"(one), "+v"(two), "+v"(runOfTwo));
    uint32_t at = atCode;
    uint32_t position = reached;
    uint64_t carry = 0;
    // The pixels a run code that ended the last block put on, worked out
    // only where the loop stops, to keep the loop short.
    const auto carried = [&] {
        return carry != 0 ? std::min<uint32_t>(data[at - 1] & kRunLengthMask, 2) : 0;
    };
    while (at + kBlockBytes + 1 <= available) {
        const uint8_t* const bytes = data + at;
        const __m512i these = _mm512_loadu_si512(bytes);
        const __m512i before = _mm512_loadu_si512(bytes - 1);
        const __m512i after = _mm512_loadu_si512(bytes + 1);
        const uint64_t runs = RunCodesAfter(_mm512_cmpge_epu8_mask(these, runCode), carry);
        const uint64_t values = (runs << 1) | carry;
        if (values & _mm512_test_epi8_mask(before, _mm512_set1_epi8(kRunLengthMask & ~3))) {
            atCode = at - static_cast<uint32_t>(carry);
            reached = position - carried();
            return true;
        }
        // What each byte puts on: a run code up to two pixels of the colour
        // after it, a colour the rest of its run, a single pixel itself.
        const __m512i shown = _mm512_mask_mov_epi8(these, runs, after);
        // Bytes of no run count one; a colour's run code before it is
        // 192 + length, so less 194 it leaves what the run code did not.
        __m512i count = _mm512_mask_min_epu8(one, runs, _mm512_and_si512(these, lengthMask), two);
        count = _mm512_mask_subs_epu8(count, values, before, runOfTwo);
        uint64_t kept[2];
        uint32_t counts[2];
        __m512i pieces[2];
        for (unsigned word = 0; word < 2; ++word) {
            kept[word] = _mm512_cmpgt_epu8_mask(_mm512_maskz_permutexvar_epi8(~__mmask64{0}, copies[word], count),
                                                ranks[word]);
            counts[word] = static_cast<uint32_t>(_mm_popcnt_u64(kept[word]));
            pieces[word] = _mm512_maskz_compress_epi8(
                kept[word], _mm512_maskz_permutexvar_epi8(~__mmask64{0}, copies[word], shown));
        }
        const uint32_t made = counts[0] + counts[1];
        if (position + made < bytesPerLine) {
            // The first piece's store past its end is overwritten by the second.
            _mm512_storeu_si512(line + position, pieces[0]);
            _mm512_storeu_si512(line + position + counts[0], pieces[1]);
            position += made;
            carry = runs >> 63;
            at += kBlockBytes;
            continue;
        }
        // The line ends in this block, with the code that makes its last
        // pixel: all of that code's pixels are the line's, the colour of a
        // run code that ends the block included.
        uint32_t pixel = bytesPerLine - position - 1;  // the line's last, counted in the block
        const unsigned word = pixel >= counts[0] ? 1 : 0;
        if (word == 1) pixel -= counts[0];
        const uint32_t byte = (64 * word + static_cast<uint32_t>(_tzcnt_u64(_pdep_u64(uint64_t{1} << pixel, kept[word])))) / 2;
        const uint32_t lastByte = byte + static_cast<uint32_t>((runs >> byte) & 1);
        const uint32_t copiesTaken = std::min<uint32_t>(2 * lastByte + 2, 128);
        const uint32_t first = static_cast<uint32_t>(_mm_popcnt_u64(_bzhi_u64(kept[0], std::min<uint32_t>(copiesTaken, 64))));
        const uint32_t second = copiesTaken > 64 ? static_cast<uint32_t>(_mm_popcnt_u64(_bzhi_u64(kept[1], copiesTaken - 64))) : 0;
        _mm512_mask_storeu_epi8(line + position, _bzhi_u64(~uint64_t{0}, first), pieces[0]);
        if (second > 0) _mm512_mask_storeu_epi8(line + position + first, _bzhi_u64(~uint64_t{0}, second), pieces[1]);
        uint32_t end = position + first + second;
        if (lastByte == kBlockBytes) {
            // The run code that ends the block put on at most two of its
            // pixels; the rest of its run, of any length, is the line's too.
            const uint32_t length = bytes[63] & kRunLengthMask;
            const uint32_t rest = length > 2 ? length - 2 : 0;
            _mm512_mask_storeu_epi8(line + end, _bzhi_u64(~uint64_t{0}, rest),
                                    _mm512_set1_epi8(static_cast<char>(bytes[64])));
            end += rest;
        }
        atCode = at + lastByte + 1;
        reached = end;
        return false;
    }
    // Too little data left for a block: a run code that ended the last one
    // is left, with the pixels it put on, to the code-by-code decoder.
    atCode = at - static_cast<uint32_t>(carry);
    reached = position - carried();
    return false;
}

// Pictures of longer runs, code by code but without the branch per code:
// on a picture whose runs are broken now and then by a single pixel, the
// test of each code is mispredicted at every single pixel, and that costs
// more than the stores. The codes of kListBlocks blocks of data are first
// listed, colour and length each, 64 bytes of data at a time (where each
// code starts follows from the run codes as in RunCodes); the list is then
// stored run by run and goes on from line to line: where each code starts
// does not depend on the lines. The list's pixels are counted, so the
// store loop has one test a run: the line's end where the line ends among
// the codes listed, else the list's end.
inline constexpr uint32_t kListBlocks = 16;
// Room for the codes of the blocks, and slack for whole-register stores.
inline constexpr uint32_t kListRoom = kListBlocks * kBlockBytes + kBlockBytes;
struct CodeList {
    // The colours, then from kListRoom on the lengths: one array, so that
    // the store loop reaches both from one address.
    alignas(64) uint8_t codes[2 * kListRoom];
    uint64_t starts[kListBlocks];     // bit k: a code starts at byte k of the block
    uint32_t first[kListBlocks + 1];  // the block's first code in the list
};
CodeList codeList;

// Lists the codes of the kListBlocks blocks from atCode on, fewer where the
// file holds too little (a block reads its 64 bytes and the one after, a
// last run code's colour). Returns the codes listed and their pixels;
// atCode is left past them.
AVX512_LOOP uint32_t ListCodes(const uint8_t* data, uint32_t available, uint32_t& atCode, uint32_t& pixels) {
    const __m512i runCode = _mm512_set1_epi8(static_cast<char>(kRunCode));
    const __m512i lengthMask = _mm512_set1_epi8(kRunLengthMask);
    const __m512i one = _mm512_set1_epi8(1);
    uint32_t at = atCode;
    uint64_t carry = 0;
    uint32_t listed = 0;
    __m512i sums = _mm512_setzero_si512();
    codeList.first[0] = 0;
    for (uint32_t block = 0; block < kListBlocks && at + kBlockBytes + 1 <= available; ++block) {
        const __m512i these = _mm512_loadu_si512(data + at);
        const __m512i next = _mm512_loadu_si512(data + at + 1);
        const uint64_t runs = RunCodesAfter(_mm512_cmpge_epu8_mask(these, runCode), carry);
        const uint64_t starts = ~((runs << 1) | carry);
        const __m512i colours = _mm512_mask_mov_epi8(these, runs, next);
        const __m512i lengths = _mm512_mask_mov_epi8(one, runs, _mm512_and_si512(these, lengthMask));
        _mm512_storeu_si512(codeList.codes + listed, _mm512_maskz_compress_epi8(starts, colours));
        _mm512_storeu_si512(codeList.codes + kListRoom + listed, _mm512_maskz_compress_epi8(starts, lengths));
        sums = _mm512_add_epi64(sums, _mm512_sad_epu8(_mm512_maskz_mov_epi8(starts, lengths), _mm512_setzero_si512()));
        listed += static_cast<uint32_t>(_mm_popcnt_u64(starts));
        codeList.starts[block] = starts;
        codeList.first[block + 1] = listed;
        carry = runs >> 63;
        at += kBlockBytes;
    }
    atCode = at + static_cast<uint32_t>(carry);
    alignas(64) uint64_t lanes[8];
    _mm512_store_si512(lanes, sums);
    pixels = 0;
    for (const uint64_t lane : lanes) pixels += static_cast<uint32_t>(lane);
    return listed;
}

// Stores the run of the listed code and moves on past it.
AVX512_LOOP __attribute__((always_inline)) inline void StoreListedRun(uint8_t*& out, const uint8_t*& code) {
    const __m256i colour = _mm256_set1_epi8(static_cast<char>(code[0]));
    const uint64_t length = code[kListRoom];
    ++code;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), colour);
    // Laid out of the loop's way: a run of up to 32 then goes through
    // without a taken branch.
    if (__builtin_expect(length > 32, 0)) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), colour);
    out += length;
}

// Where the listed code next lies in the file.
AVX512_LOOP uint32_t ListedCodeAt(const ListedCodes& listed) {
    uint32_t block = 0;
    while (codeList.first[block + 1] <= listed.next) ++block;
    const uint64_t nth = uint64_t{1} << (listed.next - codeList.first[block]);
    return listed.from + kBlockBytes * block + static_cast<uint32_t>(_tzcnt_u64(_pdep_u64(nth, codeList.starts[block])));
}

// Decodes from read on, or from the list's next code where the lines go on
// through a list, while the file holds whole blocks; the file's last bytes
// go code by code. read is behind while listed.active.
AVX512_LOOP uint32_t DecodeListed(uint8_t* line, const uint8_t* data, uint32_t available, uint32_t& read,
                                  uint32_t position, uint32_t bytesPerLine, ListedCodes& listed) {
    while (position < bytesPerLine) {
        if (!listed.active) {
            uint32_t after = read;
            uint32_t pixels = 0;
            const uint32_t codes = ListCodes(data, available, after, pixels);
            if (codes == 0) break;
            listed = {true, read, after, 0, codes, pixels};
        }
        // By pointers: the loads and stores then take plain addresses,
        // which the processor handles in fewer steps than indexed ones.
        const uint8_t* code = codeList.codes + listed.next;
        uint8_t* const from = line + position;
        uint8_t* out = from;
        if (listed.pixelsLeft >= bytesPerLine - position) {
            // Two runs a test: where the first already ended the line, the
            // second, which may lie past the list (in its slack) and whose
            // store starts less than a run past the line's end, is dropped.
            uint8_t* const lineEnd = line + bytesPerLine;
            for (;;) {
                StoreListedRun(out, code);
                uint8_t* const first = out;
                StoreListedRun(out, code);
                if (out >= lineEnd) {
                    // Which of the two ended it is as good as random.
                    const bool byFirst = first >= lineEnd;
                    out = byFirst ? first : out;
                    code -= byFirst;
                    break;
                }
            }
        } else {
            const uint8_t* const end = codeList.codes + listed.count;
            while (code < end) StoreListedRun(out, code);
        }
        position = static_cast<uint32_t>(out - line);
        listed.pixelsLeft -= static_cast<uint32_t>(out - from);
        listed.next = static_cast<uint32_t>(code - codeList.codes);
        if (listed.next == listed.count) {
            listed.active = false;
            read = listed.after;
        }
    }
    if (listed.active) return position;
    return DecodeCodeByCodeAvx512(line, data, available, read, position, bytesPerLine);
}

AVX512_LOOP uint32_t DecodeLineAvx512(uint8_t* line, const uint8_t* data, uint32_t available, uint32_t& read,
                                      uint32_t bytesPerLine, QuickLines& quick) {
    uint32_t position = 0;
    if (quick.linesCodeByCode > 0) {
        --quick.linesCodeByCode;
    } else {
        if (quick.listed.active) {
            read = ListedCodeAt(quick.listed);
            quick.listed.active = false;
        }
        if (bytesPerLine > 0 && DecodeBlocksAvx512(line, data, available, read, position, bytesPerLine) &&
            position == 0)
            quick.linesCodeByCode = kLinesCodeByCode;
    }
    return DecodeListed(line, data, available, read, position, bytesPerLine, quick.listed);
}
#endif

uint32_t DecodeCodeByCode(uint8_t* line, const uint8_t* data, uint32_t available, uint32_t& read,
                          uint32_t position, uint32_t bytesPerLine) {
    return DecodeCodeByCodeBody<false>(line, data, available, read, position, bytesPerLine);
}

#if defined(X86_PATHS)
AVX2_LOOP uint32_t DecodeCodeByCodeAvx2(uint8_t* line, const uint8_t* data, uint32_t available, uint32_t& read,
                                        uint32_t position, uint32_t bytesPerLine) {
    return DecodeCodeByCodeBody<false>(line, data, available, read, position, bytesPerLine);
}
#endif

// The quick decoder of one line: blocks where they pay, then code by code.
// quick: kept by the caller from line to line; read is behind while
// quick.listed.active.
uint32_t DecodeLineQuickly(PixelPath path, uint8_t* line, const uint8_t* data, uint32_t available, uint32_t& read,
                           uint32_t bytesPerLine, QuickLines& quick) {
#if defined(X86_PATHS)
    if (path == PixelPath::kAvx512) return DecodeLineAvx512(line, data, available, read, bytesPerLine, quick);
    if (path == PixelPath::kAvx2) {
        uint32_t position = 0;
        if (quick.linesCodeByCode > 0) {
            --quick.linesCodeByCode;
        } else if (bytesPerLine > 0 && DecodeBlocks(line, data, available, read, position, bytesPerLine) &&
                   position == 0) {
            quick.linesCodeByCode = kLinesCodeByCode;
        }
        return DecodeCodeByCodeAvx2(line, data, available, read, position, bytesPerLine);
    }
#else
    (void)path;
    (void)quick;
#endif
    return DecodeCodeByCode(line, data, available, read, 0, bytesPerLine);
}

// Palette components are 8-bit in the file and 6-bit in the DAC.
uint8_t DacComponent(uint8_t fileComponent) { return fileComponent >> 2; }

// Entries 0..count - 1 of the palette at the file's end go to colours
// colourOffset and up; a count of 0 takes all 256. Entries that lie past
// the bytes at hand keep their colours.
void TakeEndPalette(const uint8_t* file, uint16_t fileSize, uint8_t colourOffset, uint8_t paletteCount,
                    uint32_t available) {
    const unsigned last = static_cast<uint8_t>(paletteCount - 1);
    const int32_t paletteStart = int32_t{fileSize} - int32_t{kPaletteBytes};
    for (unsigned i = 0; i <= last && colourOffset + i < 256; ++i) {
        for (unsigned k = 0; k < 3; ++k) {
            const int32_t at = paletteStart + int32_t(3 * i + k);
            if (at >= 0 && uint32_t(at) < available)
                PaletteBuffer[(colourOffset + i) * 3 + k] = DacComponent(file[at]);
        }
    }
}

// Fills the line buffer from position on; what would pass its end is dropped.
void PutRun(uint8_t* line, uint32_t position, uint8_t value, unsigned length) {
    if (position >= kLineBytes) return;
    std::memset(line + position, value, std::min<uint32_t>(length, kLineBytes - position));
}

// Thirty-two pixels as one value of the compiler's vector extension, which
// GCC and Clang turn into the machine's vector instructions (or plain code
// where it has none) whatever the optimisation level.
typedef uint8_t Pixels32 __attribute__((vector_size(32)));

// The common case, one screen byte per decoded byte: thirty-two pixels at a
// time, each taking the decoded colour plus the offset unless it is the
// transparent one, which leaves the screen's pixel.
__attribute__((always_inline)) inline void DrawPlainBody(uint8_t* out, const uint8_t* in, uint32_t count,
                                                        uint8_t colourOffset, uint8_t transparentColour) {
    uint32_t i = 0;
    for (; i + sizeof(Pixels32) <= count; i += sizeof(Pixels32)) {
        Pixels32 decoded, screen;
        std::memcpy(&decoded, in + i, sizeof decoded);
        std::memcpy(&screen, out + i, sizeof screen);
        const Pixels32 shown = reinterpret_cast<Pixels32>(decoded != transparentColour);
        const Pixels32 blended = ((decoded + colourOffset) & shown) | (screen & ~shown);
        std::memcpy(out + i, &blended, sizeof blended);
    }
    for (; i < count; ++i)
        out[i] = in[i] != transparentColour ? static_cast<uint8_t>(in[i] + colourOffset) : out[i];
}

void DrawPlain(uint8_t* out, const uint8_t* in, uint32_t count, uint8_t colourOffset, uint8_t transparentColour) {
    DrawPlainBody(out, in, count, colourOffset, transparentColour);
}

#if defined(X86_PATHS)
AVX2_LOOP void DrawPlainAvx2(uint8_t* out, const uint8_t* in, uint32_t count, uint8_t colourOffset,
                             uint8_t transparentColour) {
    DrawPlainBody(out, in, count, colourOffset, transparentColour);
}

// Sixty-four pixels a store, the transparent ones masked out of it: the
// screen is never read.
AVX512_LOOP void DrawPlainAvx512(uint8_t* out, const uint8_t* in, uint32_t count, uint8_t colourOffset,
                                 uint8_t transparentColour) {
    const __m512i offset = _mm512_set1_epi8(static_cast<char>(colourOffset));
    const __m512i transparent = _mm512_set1_epi8(static_cast<char>(transparentColour));
    uint32_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i decoded = _mm512_loadu_si512(in + i);
        const __mmask64 shown = _mm512_cmpneq_epi8_mask(decoded, transparent);
        _mm512_mask_storeu_epi8(out + i, shown, _mm512_add_epi8(decoded, offset));
    }
    if (i < count) {
        const __mmask64 inside = _bzhi_u64(~uint64_t{0}, count - i);
        const __m512i decoded = _mm512_maskz_loadu_epi8(inside, in + i);
        const __mmask64 shown = _mm512_mask_cmpneq_epi8_mask(inside, decoded, transparent);
        _mm512_mask_storeu_epi8(out + i, shown, _mm512_add_epi8(decoded, offset));
    }
}
#endif

// Draws the first count bytes of the line buffer from window offset
// destination on. Every offset is a 16-bit sum inside the window, as the
// segment arithmetic of the card's window keeps it.
void DrawLine(PixelPath path, const uint8_t* line, uint8_t* window, uint16_t destination, uint32_t count,
              bool doubleAcross, bool doubleDown, uint8_t colourOffset, uint8_t transparentColour) {
    count = std::min(count, kLineBytes);
    if (!doubleAcross && !doubleDown && destination + count <= machine::kWindowBytes) {
#if defined(X86_PATHS)
        if (path == PixelPath::kAvx512) return DrawPlainAvx512(window + destination, line, count, colourOffset, transparentColour);
        if (path == PixelPath::kAvx2) return DrawPlainAvx2(window + destination, line, count, colourOffset, transparentColour);
#else
        (void)path;
#endif
        DrawPlain(window + destination, line, count, colourOffset, transparentColour);
        return;
    }
    const uint16_t advance = doubleAcross ? 2 : 1;
    for (uint32_t i = 0; i < count; ++i, destination = static_cast<uint16_t>(destination + advance)) {
        const uint8_t v = line[i];
        if (v == transparentColour) continue;
        const uint8_t c = static_cast<uint8_t>(v + colourOffset);
        window[destination] = c;
        if (doubleAcross) window[static_cast<uint16_t>(destination + 1)] = c;
        if (doubleDown) {
            // The same columns of the screen line below.
            const uint16_t below = static_cast<uint16_t>(destination + kLineBytes);
            window[below] = c;
            if (doubleAcross) window[static_cast<uint16_t>(below + 1)] = c;
        }
    }
}

}  // namespace

void DecodePcxToScreen(uint16_t horizontalDoubling, uint16_t verticalDoubling, uint8_t colourOffset,
                       uint8_t transparentColour, uint16_t x, uint16_t y, uint16_t width, uint16_t lines,
                       uint16_t bytesPerLine, const uint8_t* buffer, uint16_t fileSize, uint8_t paletteCount,
                       uint32_t available) {
    TakeEndPalette(buffer, fileSize, colourOffset, paletteCount, available);

    const bool doubleAcross = horizontalDoubling == 1;
    const bool doubleDown = verticalDoubling == 1;
    // The line step is 1024 shifted by the vertical doubling value, a 16-bit
    // quantity: 1024 or 2048 for the values in use.
    const uint16_t lineStep = verticalDoubling < 16 ? static_cast<uint16_t>(kLineBytes << verticalDoubling) : 0;

    uint8_t bank = static_cast<uint8_t>(y / kLinesPerBank);
    SetBank(bank);
    uint8_t* window = machine::VideoWindow();
    uint16_t lineAddress = static_cast<uint16_t>((y % kLinesPerBank) * kLineBytes);
    uint32_t read = kHeaderBytes;
    QuickLines quickLines;
    const PixelPath path = CurrentPixelPath();

    for (uint16_t line = 0; line < lines; ++line) {
        // The position is a 16-bit count compared signed with the line's
        // length; a run that passes the end finishes the line.
        uint16_t position = 0;
        bool complete = true;
        // Lines that fit the block take the quick decoder, into the other copy.
        const bool quick = bytesPerLine <= kLineBytes;
        uint8_t* const decoded = LineBuffers[quick ? 1 - current : current];
        if (quick)
            position = static_cast<uint16_t>(
                DecodeLineQuickly(path, decoded, buffer, available, read, bytesPerLine, quickLines));
        while (static_cast<int16_t>(position) < static_cast<int16_t>(bytesPerLine)) {
            unsigned length;
            uint8_t value;
            if (!TakeCode(buffer, available, read, length, value)) {
                complete = false;
                break;
            }
            if (length == 1 && position < kLineBytes) {
                decoded[position] = value;
            } else {
                PutRun(decoded, position, value, length);
            }
            position = static_cast<uint16_t>(position + length);
        }
        const uint32_t reached = std::min<uint32_t>(position, kLineBytes);
        if (quick) {
            // The quick stores start before the line's end or less than a
            // run past it, so the new copy was written no further than
            // kPastLineEnd past it; before this line it differed from the
            // old one where they did not agree.
            const uint32_t written = std::min<uint32_t>(uint32_t{bytesPerLine} + kPastLineEnd, kLineBytes);
            const uint32_t differ = std::max(copiesAgreeFrom, written);
            if (reached < differ) std::memcpy(decoded + reached, LineBuffers[current] + reached, differ - reached);
            current = 1 - current;
            copiesAgreeFrom = reached;
        } else {
            copiesAgreeFrom = std::max(copiesAgreeFrom, reached);
        }
        // A line cut short by the file's end is drawn as far as it got.
        const uint32_t drawn = complete ? width : std::min<uint32_t>(width, position);
        DrawLine(path, decoded, window, static_cast<uint16_t>(lineAddress + x), drawn, doubleAcross, doubleDown,
                 colourOffset, transparentColour);
        if (!complete) return;

        const uint32_t next = uint32_t{lineAddress} + lineStep;
        if (next > 0xFFFF) {
            // Past the last bank there is no video memory left to draw in.
            if (bank == kLastBank) return;
            SetBank(++bank);
            window = machine::VideoWindow();
        }
        lineAddress = static_cast<uint16_t>(next);
    }
}

void DecodePcxLinear(const uint8_t* source, uint32_t available, uint8_t* destination, uint8_t withPalette) {
    // One stream of 64000 pixels, no lines. The last run may end up to 62
    // bytes past the image: still inside the 64 KB destination.
    uint32_t read = kHeaderBytes;
    uint32_t output = 0;
    while (output < kLinearPixels) {
        unsigned length;
        uint8_t value;
        // Without the whole image the palette's place is unknown: none is taken.
        if (!TakeCode(source, available, read, length, value)) return;
        std::memset(destination + output, value, length);
        output += length;
    }
    if (withPalette == 0) return;
    // One separator byte after the image data, then the 768 components.
    const uint32_t paletteStart = read + 1;
    for (uint32_t i = 0; i < kPaletteBytes && paletteStart + i < available; ++i)
        PaletteBuffer[i] = DacComponent(source[paletteStart + i]);
}
