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

inline constexpr uint32_t kHeaderBytes = 128;
inline constexpr uint32_t kPaletteBytes = 768;
inline constexpr uint8_t kRunCode = 0xC0;        // both top bits set: a run
inline constexpr uint8_t kRunLengthMask = 0x3F;
inline constexpr uint32_t kLinesPerBank = 64;
inline constexpr uint8_t kLastBank = machine::kVideoMemoryBytes / machine::kWindowBytes - 1;
inline constexpr uint32_t kLinearPixels = 64000;  // 320x200

// The screen decoder's line block, shared by every decode (one runs at a
// time). What passes its end is dropped; what a line leaves past its own
// end stays for the next line, and the next picture: a picture drawn wider
// than its lines shows it.
uint8_t LineBlock[kLineBytes];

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

// Decodes one line's codes into the line block. The position is a 16-bit
// count compared signed with the line's length; a run that passes the end
// finishes the line. False when the file ends first.
bool DecodeLine(const uint8_t* data, uint32_t available, uint32_t& read, uint16_t bytesPerLine,
                uint16_t& position) {
    position = 0;
    // Where the line leaves its last run room to end inside the block, the
    // codes whose two bytes are both at hand are taken as they come.
    if (bytesPerLine <= kLineBytes - kRunLengthMask + 1) {
        while (position < bytesPerLine && read + 1 < available) {
            const uint8_t code = data[read];
            if ((code & kRunCode) != kRunCode) {
                LineBlock[position++] = code;
                read += 1;
            } else {
                std::memset(LineBlock + position, data[read + 1], code & kRunLengthMask);
                position = static_cast<uint16_t>(position + (code & kRunLengthMask));
                read += 2;
            }
        }
    }
    while (static_cast<int16_t>(position) < static_cast<int16_t>(bytesPerLine)) {
        unsigned length;
        uint8_t value;
        if (!TakeCode(data, available, read, length, value)) return false;
        if (position < kLineBytes)
            std::memset(LineBlock + position, value, std::min<uint32_t>(length, kLineBytes - position));
        position = static_cast<uint16_t>(position + length);
    }
    return true;
}

// Sixteen pixels as one value of the compiler's vector extension, which
// GCC and Clang turn into the machine's vector instructions (or plain code
// where it has none) whatever the optimisation level.
typedef uint8_t Pixels16 __attribute__((vector_size(16)));

// Draws the first count bytes of the line block from window offset
// destination on: each pixel the decoded colour plus the offset, unless it
// is the transparent one, which leaves the screen's pixel. Every offset is
// a 16-bit sum inside the window, as the segment arithmetic of the card's
// window keeps it; a line that lies in the window whole is drawn 16 pixels
// at a time.
void DrawLine(uint8_t* window, uint16_t destination, uint32_t count, bool doubleAcross, bool doubleDown,
              uint8_t colourOffset, uint8_t transparentColour) {
    count = std::min(count, kLineBytes);
    if (!doubleAcross && !doubleDown && destination + count <= machine::kWindowBytes) {
        uint8_t* out = window + destination;
        const Pixels16 transparent = Pixels16{} + transparentColour;
        const Pixels16 offset = Pixels16{} + colourOffset;
        uint32_t i = 0;
        for (; i + sizeof(Pixels16) <= count; i += sizeof(Pixels16)) {
            Pixels16 decoded, screen;
            std::memcpy(&decoded, LineBlock + i, sizeof decoded);
            std::memcpy(&screen, out + i, sizeof screen);
            const Pixels16 shown = reinterpret_cast<Pixels16>(decoded != transparent);
            const Pixels16 drawn = ((decoded + offset) & shown) | (screen & ~shown);
            std::memcpy(out + i, &drawn, sizeof drawn);
        }
        for (; i < count; ++i)
            if (LineBlock[i] != transparentColour) out[i] = static_cast<uint8_t>(LineBlock[i] + colourOffset);
        return;
    }
    const uint16_t advance = doubleAcross ? 2 : 1;
    for (uint32_t i = 0; i < count; ++i, destination = static_cast<uint16_t>(destination + advance)) {
        const uint8_t v = LineBlock[i];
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
        uint16_t position;
        const bool complete = DecodeLine(buffer, available, read, bytesPerLine, position);
        // A line cut short by the file's end is drawn as far as it got.
        const uint32_t drawn = complete ? width : std::min<uint32_t>(width, position);
        DrawLine(window, static_cast<uint16_t>(lineAddress + x), drawn, doubleAcross, doubleDown, colourOffset,
                 transparentColour);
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
