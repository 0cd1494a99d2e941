// The fixed tables of this issue: where each article starts, where the
// pictures lie in the archive and which pages carry them.
#include "resources/issue_tables.h"

const uint16_t ArticlePageStart[43] = {
    0,   2,   5,   8,   10,  14,  17,  19,  21,  33,  36,  43,  52,  57,  61,
    76,  80,  117, 127, 147, 164, 172, 175, 193, 202, 228, 252, 254, 256, 258,
    260, 263, 265, 270, 276, 280, 285, 287, 289, 293, 296, 297, 303,
};

const PictureEntry PictureDirectory[3] = {
    {43394, 34781, 320, 200, 320},
    {78175, 52730, 320, 200, 320},
    {130905, 56655, 320, 200, 320},
};

const PicturePlacement PlacementTable[3] = {
    {42, 3, 0, 320, 60, 0, 0, 96, 255, 64},
    {42, 4, 1, 320, 60, 0, 0, 96, 255, 64},
    {42, 5, 2, 320, 55, 0, 0, 96, 255, 64},
};
