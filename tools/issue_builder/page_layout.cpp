#include "page_layout.h"

#include <algorithm>

namespace {

constexpr int kLines = 20;
constexpr int kColumns = 80;

// Code page 437 glyphs by the part they play in a drawing.
bool IsBlank(uint8_t g) { return g == 0x00 || g == ' ' || g == 0xFF; }
bool IsLetterOrDigit(uint8_t g) {
    return (g >= '0' && g <= '9') || (g >= 'A' && g <= 'Z') || (g >= 'a' && g <= 'z') || (g >= 0x80 && g <= 0xA5);
}
// Glyphs a heading rule is drawn with: lines, shades and the suits the
// menu's bands use.
bool IsRuleGlyph(uint8_t g) {
    return g == 0xC4 || g == 0xCD || g == 0xB0 || g == 0xB1 || g == 0xB2 || g == 0xDB || g == 0x04 ||
           g == 0x05;
}
bool IsTopLeft(uint8_t g) { return g == 0xDA || g == 0xC9 || g == 0xD5 || g == 0xD6; }
bool IsTopRight(uint8_t g) { return g == 0xBF || g == 0xBB || g == 0xB8 || g == 0xB7; }
bool IsBottomLeft(uint8_t g) { return g == 0xC0 || g == 0xC8 || g == 0xD4 || g == 0xD3; }
bool IsBottomRight(uint8_t g) { return g == 0xD9 || g == 0xBC || g == 0xBE || g == 0xBD; }
bool IsVertical(uint8_t g) { return g == 0xB3 || g == 0xBA; }
// Where a box joins a wider one below it, its sides go on through
// crossings and it ends on the wider box's junctions.
bool IsCrossing(uint8_t g) { return g == 0xC5 || g == 0xD8 || g == 0xD7 || g == 0xCE; }
bool IsBottomJoin(uint8_t g) { return g == 0xC1 || g == 0xCF || g == 0xD0 || g == 0xCA; }
bool IsLeftSide(uint8_t g) { return IsVertical(g) || IsCrossing(g) || g == 0xC3 || g == 0xCC || g == 0xC7 || g == 0xC6; }
bool IsRightSide(uint8_t g) { return IsVertical(g) || IsCrossing(g) || g == 0xB4 || g == 0xB9 || g == 0xB6 || g == 0xB5; }

struct Line {
    const uint8_t* glyphs;
    int end;  // the last column (1-based) holding a visible glyph, 0 for an empty line
};

Line LineOf(const uint8_t* record, int r) {
    const uint8_t* g = record + 82 * r + 2;
    int end = kColumns;
    while (end > 0 && IsBlank(g[end - 1])) --end;
    return {g, end};
}

// A heading rule is a line opened by a rule or a square bullet, with a
// heading in it, that ends in a run of one rule glyph ("══ TITLE ════");
// a plain rule is nothing but one unbroken run of a line or shade. Table
// underlines ("────  ───"), bars and text art are neither.
bool IsRule(const Line& line) {
    if (line.end == 0) return false;
    int first = 0;
    while (IsBlank(line.glyphs[first])) ++first;
    uint8_t last = line.glyphs[line.end - 1];
    if (!IsRuleGlyph(last)) return false;
    int run = 0;
    while (run < line.end && line.glyphs[line.end - 1 - run] == last) ++run;
    bool plain = first == line.end - run && run >= 20 && last != 0xDB;
    if (plain) return true;
    bool opened = IsRuleGlyph(line.glyphs[first]) || line.glyphs[first] == 0xFE;
    bool heading = std::any_of(line.glyphs + first, line.glyphs + line.end, IsLetterOrDigit);
    return opened && heading && run >= 3;
}

std::string At(const std::string& where, int r) { return where + ", line " + std::to_string(r + 1) + ": "; }

// Follows a box down from its top corners (0-based columns left and right
// of line top) to its bottom corners.
void CheckBox(const uint8_t* record, int top, int left, int right, const std::string& where,
              std::vector<std::string>& faults) {
    const std::string corners =
        "the box whose top corners are in columns " + std::to_string(left + 1) + " and " + std::to_string(right + 1);
    for (int r = top + 1; r < kLines; ++r) {
        const uint8_t* g = record + 82 * r + 2;
        bool bottomLeft = IsBottomLeft(g[left]) || IsBottomJoin(g[left]);
        bool bottomRight = IsBottomRight(g[right]) || IsBottomJoin(g[right]);
        if (bottomLeft && bottomRight) return;
        if (bottomLeft || bottomRight) {
            faults.push_back(At(where, r) + corners + " has its bottom " + (bottomLeft ? "right" : "left") +
                             " corner out of line");
            return;
        }
        bool leftOk = IsLeftSide(g[left]), rightOk = IsRightSide(g[right]);
        if (leftOk && rightOk) continue;
        if (IsBlank(g[left]) && IsBlank(g[right])) break;  // the box just stops
        // Say where the side went, when it is only a step off.
        for (int side = 0; side < 2; ++side) {
            if (side == 0 ? leftOk : rightOk) continue;
            int column = side == 0 ? left : right;
            std::string found;
            for (int d = 1; d <= 2 && found.empty(); ++d)
                for (int c : {column - d, column + d})
                    if (c >= 0 && c < kColumns &&
                        (side == 0 ? IsLeftSide(g[c]) || IsBottomLeft(g[c]) : IsRightSide(g[c]) || IsBottomRight(g[c])))
                        found = ", it is in column " + std::to_string(c + 1);
            faults.push_back(At(where, r) + corners + " has its " + (side == 0 ? "left" : "right") +
                             " side out of line" + found);
        }
        return;
    }
    faults.push_back(At(where, top) + corners + " is not closed on the page");
}

}  // namespace

std::vector<std::string> PageLayoutFaults(const PageGlyphs& page, const std::string& where) {
    std::vector<std::string> faults;
    for (int r = 0; r < kLines; ++r) {
        Line line = LineOf(page.record, r);
        if (IsRule(line)) {
            if (line.end != kRightMargin)
                faults.push_back(At(where, r) + "the rule ends in column " + std::to_string(line.end) +
                                 ", rules end in column " + std::to_string(kRightMargin));
        } else if (line.end > kRightMargin && !page.wide) {
            faults.push_back(At(where, r) + "the text runs to column " + std::to_string(line.end) +
                             ", past the right margin at column " + std::to_string(kRightMargin) +
                             " (a page that must fill the width is marked @wide)");
        }
        // A word that goes on at the start of the next line was broken by
        // the screen's edge, not by the writer.
        if (r + 1 < kLines && line.end == kColumns && IsLetterOrDigit(line.glyphs[kColumns - 1])) {
            Line next = LineOf(page.record, r + 1);
            if (IsLetterOrDigit(next.glyphs[0]))
                faults.push_back(At(where, r) + "a word is cut by the right edge and goes on in the next line");
        }
        for (int left = 0; left < kColumns; ++left) {
            if (!IsTopLeft(line.glyphs[left])) continue;
            int right = left + 1;
            while (right < kColumns && !IsTopRight(line.glyphs[right]) && !IsTopLeft(line.glyphs[right])) ++right;
            if (right < kColumns && IsTopRight(line.glyphs[right])) CheckBox(page.record, r, left, right, where, faults);
        }
    }
    return faults;
}
