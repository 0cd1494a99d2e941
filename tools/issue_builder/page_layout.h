// The rules that keep the pages straight on screen: a right
// margin of two columns, as on the left, heading rules that end at one
// column so they stand still as the pages turn, boxes whose corners and
// sides line up, and no word cut by the screen's edge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The last column (1-based) that prose, charts and rules may reach; a
// heading rule ends exactly there. A page marked wide may run to 80.
inline constexpr int kRightMargin = 78;

// One page as the screen shows it: 20 lines of 80 glyph codes.
struct PageGlyphs {
    const uint8_t* record;  // a TextPage record: line r's glyphs at 82 * r + 2
    bool wide = false;      // the source allows this page the full width
};

// Every layout fault of the page, each message starting with where (such
// as "article 41, page 1") and the line as the reader counts it.
std::vector<std::string> PageLayoutFaults(const PageGlyphs& page, const std::string& where);
