// The bytes a key named as a replay script names it sends when pressed,
// for the tests that hold each backend's own key names (the desktop's SDL
// scan codes, the page's browser codes) against the scripts' keys.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/pc/scan_codes.h"

namespace testsupport {

// The make code, after the grey keys' prefix; empty for a name no script
// knows.
inline std::vector<uint8_t> PressBytesOfScriptKey(std::string_view name) {
    machine::KeyName key;
    if (!machine::KeyByName(name, key)) return {};
    std::vector<uint8_t> bytes;
    if (key.extended) bytes.push_back(machine::kScanPrefixExtended);
    bytes.push_back(key.code);
    return bytes;
}

}  // namespace testsupport
