// The nine screen buttons of the background picture, each standing for a key.
// The issue builder draws the buttons from this same table.
#include "input/hotspot_table.h"

// Bounds inclusive, in screen pixels: a column of three for F1..F3, a cross
// of four for the arrows, a tall one for Esc, and one pixel for S.
const Hotspot HotspotTable[9] = {
    {476, 385, 514, 422},  // 1 Left
    {554, 385, 592, 422},  // 2 Right
    {515, 347, 553, 384},  // 3 Up
    {515, 385, 553, 422},  // 4 Down
    {436, 347, 473, 384},  // 5 F1
    {436, 385, 473, 422},  // 6 F2
    {436, 423, 473, 460},  // 7 F3
    {595, 385, 634, 460},  // 8 Esc
    {630, 470, 630, 470},  // 9 S
};
