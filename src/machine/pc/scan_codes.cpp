// One table of the keys the reader and its scripts know, in set 1.
#include "machine/pc/scan_codes.h"

#include <cctype>
#include <iterator>

namespace machine {
namespace {

// Both lookups scan this table from the top and stop at the first match: KeyByName goes from a
// name to a whole row, ConsoleCharacterOfMakeCode from a make code to a row's character. The grey
// cursor keys repeat the plain ones' codes and differ in the extended flag, so a code alone does
// not identify a row. Keypad codes are answered from a string of their own before the table is
// asked.
constexpr KeyName kKeys[] = {
    {"Esc", 0x01, false, 27},   {"1", 0x02, false, '1'},    {"2", 0x03, false, '2'},
    {"3", 0x04, false, '3'},    {"4", 0x05, false, '4'},    {"5", 0x06, false, '5'},
    {"6", 0x07, false, '6'},    {"7", 0x08, false, '7'},    {"8", 0x09, false, '8'},
    {"9", 0x0A, false, '9'},    {"0", 0x0B, false, '0'},    {"Q", 0x10, false, 'q'},
    {"W", 0x11, false, 'w'},    {"E", 0x12, false, 'e'},    {"R", 0x13, false, 'r'},
    {"T", 0x14, false, 't'},    {"Y", 0x15, false, 'y'},    {"U", 0x16, false, 'u'},
    {"I", 0x17, false, 'i'},    {"O", 0x18, false, 'o'},    {"P", 0x19, false, 'p'},
    {"Enter", 0x1C, false, 13}, {"A", 0x1E, false, 'a'},    {"S", 0x1F, false, 's'},
    {"D", 0x20, false, 'd'},    {"F", 0x21, false, 'f'},    {"G", 0x22, false, 'g'},
    {"H", 0x23, false, 'h'},    {"J", 0x24, false, 'j'},    {"K", 0x25, false, 'k'},
    {"L", 0x26, false, 'l'},    {"Z", 0x2C, false, 'z'},    {"X", 0x2D, false, 'x'},
    {"C", 0x2E, false, 'c'},    {"V", 0x2F, false, 'v'},    {"B", 0x30, false, 'b'},
    {"N", 0x31, false, 'n'},    {"M", 0x32, false, 'm'},    {"Space", 0x39, false, ' '},
    {"F1", 0x3B, false, 0},     {"F2", 0x3C, false, 0},     {"F3", 0x3D, false, 0},
    {"Up", 0x48, false, 0},     {"Left", 0x4B, false, 0},   {"Right", 0x4D, false, 0},
    {"Down", 0x50, false, 0},   {"GreyUp", 0x48, true, 0},  {"GreyLeft", 0x4B, true, 0},
    {"GreyRight", 0x4D, true, 0}, {"GreyDown", 0x50, true, 0},
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the casts on a char that
        // may be signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// key is written only on a match; after false it still holds what the caller had there.
bool KeyByName(std::string_view name, KeyName& key) {
    for (const KeyName& k : kKeys) {
        if (SameName(k.name, name)) {
            key = k;
            return true;
        }
    }
    return false;
}

namespace {

// The keypad's keys 47h..53h, as the BIOS reads them with Num Lock on (as
// it turns it on at start): digits, the point and the signs.
constexpr char kKeypadWithNumLock[] = "789-456+1230.";
constexpr uint8_t kKeypadFirst = 0x47;

}  // namespace

uint8_t ConsoleCharacterOfMakeCode(uint8_t code) {
    // The - 1 leaves out the string's closing zero, so 53h (index 12, the point) is the last code
    // taken here. 48h gives index 1, '8', although the Up row holds 0.
    if (code >= kKeypadFirst && code < kKeypadFirst + sizeof kKeypadWithNumLock - 1) {
        return uint8_t(kKeypadWithNumLock[code - kKeypadFirst]);
    }
    for (const KeyName& k : kKeys) {
        if (!k.extended && k.code == code) return k.character;
    }
    // Break codes end here too: bit 7 puts them above every code in the table.
    return 0;
}

}  // namespace machine
