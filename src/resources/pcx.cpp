// The two decoders of the 256-colour PCX pictures (ZSoft run-length
// encoding, 8 bits a pixel, one plane). The 128-byte header is skipped
// unread: the callers know each picture's size from the tables.
// Neither decoder looks at a byte past the part of the file it was given;
// a file that ends early leaves drawn what was decoded before its end.
#include "resources/pcx.h"

#include <algorithm>
#include <cstring>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "machine/machine.h"

namespace {

// The two loops that write every pixel are built twice where the loader can
// choose a function's code by the processor (x86-64 ELF): once for any
// x86-64, once for AVX2, whose 32-byte stores halve the stores of a run and
// of the blend. Both write the same bytes.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define PIXEL_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define PIXEL_LOOP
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
uint8_t LineBuffers[2][kLineBytes + kStoreBytes];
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

// Decodes the codes of one line from read on into the line buffer, every
// run in one store of 64 bytes whatever its length: the store may pass the
// run's end, where the next code overwrites it. After the line's last code
// up to 63 bytes past its end are left written, which the caller puts back.
// The test of each code is a branch rather than a select on purpose: the
// next code's place is then predicted, not waited for. Stops at the line's
// end or where the file has less than a whole run code left, and returns
// the position reached.
PIXEL_LOOP uint32_t DecodeLineQuickly(uint8_t* line, const uint8_t* data, uint32_t available,
                                      uint32_t& read, uint32_t bytesPerLine) {
    uint32_t position = 0;
    uint32_t at = read;
    while (position < bytesPerLine && at + 1 < available) {
        const uint8_t code = data[at];
        if ((code & kRunCode) != kRunCode) {
            line[position++] = code;
            ++at;
            continue;
        }
        std::memset(line + position, data[at + 1], kStoreBytes);
        position += code & kRunLengthMask;
        at += 2;
    }
    read = at;
    return position;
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
PIXEL_LOOP void DrawPlain(uint8_t* out, const uint8_t* in, uint32_t count, uint8_t colourOffset,
                          uint8_t transparentColour) {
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

// Draws the first count bytes of the line buffer from window offset
// destination on. Every offset is a 16-bit sum inside the window, as the
// segment arithmetic of the card's window keeps it.
void DrawLine(const uint8_t* line, uint8_t* window, uint16_t destination, uint32_t count, bool doubleAcross, bool doubleDown,
              uint8_t colourOffset, uint8_t transparentColour) {
    count = std::min(count, kLineBytes);
    if (!doubleAcross && !doubleDown && destination + count <= machine::kWindowBytes) {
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

    for (uint16_t line = 0; line < lines; ++line) {
        // The position is a 16-bit count compared signed with the line's
        // length; a run that passes the end finishes the line.
        uint16_t position = 0;
        bool complete = true;
        // Lines that fit the block take the quick decoder, into the other copy.
        const bool quick = bytesPerLine <= kLineBytes;
        uint8_t* const decoded = LineBuffers[quick ? 1 - current : current];
        if (quick) position = static_cast<uint16_t>(DecodeLineQuickly(decoded, buffer, available, read, bytesPerLine));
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
            // The quick stores all start before the line's end, so the new
            // copy was written no further than 64 bytes past it; before this
            // line it differed from the old one where they did not agree.
            const uint32_t written = std::min<uint32_t>(uint32_t{bytesPerLine} + kStoreBytes, kLineBytes);
            const uint32_t differ = std::max(copiesAgreeFrom, written);
            if (reached < differ) std::memcpy(decoded + reached, LineBuffers[current] + reached, differ - reached);
            current = 1 - current;
            copiesAgreeFrom = reached;
        } else {
            copiesAgreeFrom = std::max(copiesAgreeFrom, reached);
        }
        // A line cut short by the file's end is drawn as far as it got.
        const uint32_t drawn = complete ? width : std::min<uint32_t>(width, position);
        DrawLine(decoded, window, static_cast<uint16_t>(lineAddress + x), drawn, doubleAcross, doubleDown,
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
